#include "engine/system/System.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/core/Trace.h"
#include "engine/system/DeviceText.h"
#include "engine/system/PrivateFile.h"
#include "engine/system/ProcessLauncher.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>

namespace quenzo::engine {

namespace {

// The schemes of every address the game opens (web pages, mail, store pages). Anything else
// (file:, a desktop handler's own scheme, javascript:) is no business of the game's.
bool hasOpenableScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    std::string scheme(address.substr(0, colon));
    for (char& c : scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme == "https" || scheme == "http" || scheme == "mailto" || scheme == "market";
}

std::string firstLine(const std::filesystem::path& file) {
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
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string value = line.substr(12);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

std::filesystem::path defaultDataFolder() {
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        return std::filesystem::path(dataHome) / "quenzo";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "quenzo";
    }
    return std::filesystem::current_path() / "quenzo-data";
}

}  // namespace

System::System(Trace& trace) : trace_(trace) {
    // The limit then shows as a short write (EFBIG), which every writer already takes for a
    // failed one.
    std::signal(SIGXFSZ, SIG_IGN);
}

void System::setDataFolder(std::filesystem::path folder) {
    std::lock_guard lock(folderMutex_);
    dataFolder_ = std::move(folder);
}

std::filesystem::path System::dataFolder() const {
    std::filesystem::path folder;
    {
        std::lock_guard lock(folderMutex_);
        folder = dataFolder_.empty() ? defaultDataFolder() : dataFolder_;
    }
    std::error_code error;
    PrivateFile::createFolder(folder, error);
    if (error) {
        Log::error("[system] cannot create the data folder {}: {}", folder.string(),
                   error.message());
    }
    return folder;
}

void System::setAssetFolder(std::filesystem::path folder) {
    std::lock_guard lock(folderMutex_);
    assetFolder_ = std::move(folder);
}

std::filesystem::path System::assetFolder() const {
    std::lock_guard lock(folderMutex_);
    return assetFolder_;
}

bool System::openAddress(std::string_view address) {
    trace_.write("url", {{"address", std::string(address)}});
    if (address.empty() || address.front() == '-') {
        Log::error("[system] refused to open the address \"{}\"", OutsideText::escaped(address));
        return false;
    }
    if (!hasOpenableScheme(address)) {
        Log::error(
            "[system] refused to open the address \"{}\": only https, http, mailto and "
            "market addresses are opened",
            OutsideText::escaped(address));
        return false;
    }
    if (mode_ == RunMode::Headless) {
        return true;
    }
#ifdef __EMSCRIPTEN__
    // The page stays where it is: the address opens in a new tab, which cannot reach back.
    const std::string text(address);
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, text.c_str());
#else
    // One line for a link that cannot open (often: no browser set), whatever the handler says.
    auto failed = [shown = OutsideText::escaped(address)](int status) {
        Log::warning("[system] the desktop could not open {} (xdg-open exit status {})", shown,
                     status);
    };
    if (!ProcessLauncher::launch({"xdg-open", std::string(address)}, failed)) {
        Log::error("[system] could not start xdg-open for {}", OutsideText::escaped(address));
        return false;
    }
#endif
    return true;
}

std::string System::deviceModel() const {
    const std::filesystem::path dmi = "/sys/devices/virtual/dmi/id";
    return DeviceText::model(firstLine(dmi / "sys_vendor"), firstLine(dmi / "product_name"));
}

std::string System::operatingSystem() const {
    utsname names{};
    std::string description = "Unknown";
    if (uname(&names) == 0) {
        description = std::string(names.sysname) + " " + names.release;
    }
    return DeviceText::system(description, osReleaseName());
}

std::string System::productVersion() const {
    return QUENZO_VERSION;
}

bool System::isNetworkReachable() const {
    int forced = networkOverride_.load();
    if (forced >= 0) {
        return forced == 1;
    }
    if (mode_ == RunMode::Headless) {
        return true;
    }
    return systemReportsNetwork();
}

void System::setNetworkOverride(std::optional<bool> reachable) {
    networkOverride_ = reachable.has_value() ? (*reachable ? 1 : 0) : -1;
}

bool System::systemReportsNetwork() const {
#ifdef __EMSCRIPTEN__
    // The browser knows whether it is online; a page cannot list the interfaces.
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) == 1;
#else
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return false;
    }
    bool connected = false;
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        bool usable = entry->ifa_addr != nullptr && (entry->ifa_flags & IFF_UP) &&
                      (entry->ifa_flags & IFF_RUNNING) && !(entry->ifa_flags & IFF_LOOPBACK);
        if (usable) {
            connected = true;
            break;
        }
    }
    freeifaddrs(interfaces);
    return connected;
#endif
}

}  // namespace quenzo::engine
