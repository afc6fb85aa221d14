/*
 * Answers the engine's questions about a Linux desktop from system files, environment variables
 * and system calls, and passes program starts on to ProcessLauncher. The object keeps no state, so
 * each query reads its source again. A source that cannot be read leads to an empty or default
 * value, not to an error for the caller. Firmware and kernel names pass through DeviceText before
 * they are returned, and fontFolders builds on userFolder, so both follow one XDG rule.
 */
#include "engine/system/posix/PlatformPosix.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/system/DeviceText.h"
#include "engine/system/posix/ProcessLauncher.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quenzo::engine {

namespace {

namespace fs = std::filesystem;

// A missing or unreadable file gives an empty string, because getline then leaves the line empty.
// Spaces and carriage returns at the end are cut.
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

std::string osReleaseName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 tests the start of the line only; 12 is the length
        // of "PRETTY_NAME=".
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string value = line.substr(12);
            // The size check keeps a lone quote from counting as both the opening and the closing
            // one. The value "Debian 12" in quotes comes back as Debian 12 without them.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

// The XDG rule: an absolute $variable, else $HOME/fallback; nullopt when neither is set.
std::optional<fs::path> xdgFolder(const char* variable, const char* fallback) {
    // An empty value is not absolute either, so it falls through to HOME just as an unset one
    // does.
    if (const char* value = std::getenv(variable);
        value != nullptr && fs::path(value).is_absolute()) {
        return fs::path(value);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / fallback;
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Platform> makePlatform() {
    return std::make_unique<PlatformPosix>();
}

PlatformPosix::PlatformPosix() {
    // The limit then shows as a short write (EFBIG), which every writer already takes for a
    // failed one.
    std::signal(SIGXFSZ, SIG_IGN);
}

// The callback holds its own escaped copy of the address, because it runs on the reaping thread,
// possibly after this call has returned and the caller's text is gone. The result tells only
// whether xdg-open started; its exit status arrives later, as the warning.
bool PlatformPosix::openAddress(std::string_view address) {
    // One line for a link that cannot open (often: no browser set), whatever the handler says.
    auto failed = [shown = OutsideText::escaped(address)](int status) {
        Log::warning("[system] the desktop could not open {} (xdg-open exit status {})", shown,
                     status);
    };
    if (!ProcessLauncher::launch({"xdg-open", std::string(address)}, failed)) {
        Log::error("[system] could not start xdg-open for {}", OutsideText::escaped(address));
        return false;
    }
    return true;
}

bool PlatformPosix::launch(const std::vector<std::string>& argv, Failed failed) {
    return ProcessLauncher::launch(argv, std::move(failed));
}

bool PlatformPosix::isOnPath(std::string_view program) const {
    return ProcessLauncher::isOnPath(program);
}

std::string PlatformPosix::deviceModel() const {
    const fs::path dmi = "/sys/devices/virtual/dmi/id";
    return DeviceText::model(firstLine(dmi / "sys_vendor"), firstLine(dmi / "product_name"));
}

std::string PlatformPosix::operatingSystem() const {
    utsname names{};
    std::string description = "Unknown";
    // When uname fails the description stays "Unknown", and the distribution's name is still
    // passed along.
    if (uname(&names) == 0) {
        description = std::string(names.sysname) + " " + names.release;
    }
    return DeviceText::system(description, osReleaseName());
}

bool PlatformPosix::networkReachable() const {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return false;
    }
    bool connected = false;
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr. IFF_UP alone would also accept an
        // interface that is switched on but has no link, hence the test for IFF_RUNNING.
        bool usable = entry->ifa_addr != nullptr && (entry->ifa_flags & IFF_UP) &&
                      (entry->ifa_flags & IFF_RUNNING) && !(entry->ifa_flags & IFF_LOOPBACK);
        if (usable) {
            connected = true;
            // Leaves the loop, not the function, so the list is freed on either outcome.
            break;
        }
    }
    freeifaddrs(interfaces);
    return connected;
}

std::optional<fs::path> PlatformPosix::userFolder(UserFolder kind) const {
    return kind == UserFolder::Data ? xdgFolder("XDG_DATA_HOME", ".local/share")
                                    : xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::vector<fs::path> PlatformPosix::fontFolders() const {
    std::vector<fs::path> folders;
    if (std::optional<fs::path> data = userFolder(UserFolder::Data)) {
        folders.push_back(*data / "fonts");
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.push_back(fs::path(home) / ".fonts");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream dirs(
        dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share");
    // Empty and relative entries are skipped: "/usr/share::fonts" adds only /usr/share/fonts.
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (fs::path(dir).is_absolute()) {
            folders.push_back(fs::path(dir) / "fonts");
        }
    }
    return folders;
}

}  // namespace quenzo::engine
