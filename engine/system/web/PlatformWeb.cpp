/*
 * Answers the platform's questions from inside a browser page: short JavaScript calls open
 * addresses and read the network state, and fixed answers stand where a page has nothing to ask.
 */
#include "engine/system/web/PlatformWeb.h"

#include "engine/system/DeviceText.h"

#include <emscripten.h>
#include <sys/utsname.h>

namespace quenzo::engine {

std::unique_ptr<Platform> makePlatform() {
    return std::make_unique<PlatformWeb>();
}

bool PlatformWeb::openAddress(std::string_view address) {
    // A string_view need not end in a zero byte, which UTF8ToString relies on to find the end.
    const std::string text(address);
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, text.c_str());
    // With noopener, window.open returns null even on success, so there is no result to check.
    return true;
}

bool PlatformWeb::launch(const std::vector<std::string>&, Failed) {
    // Nothing was started, so the failure callback is not called either.
    return false;
}

bool PlatformWeb::isOnPath(std::string_view) const {
    return false;
}

std::string PlatformWeb::deviceModel() const {
    return DeviceText::model({}, {});
}

std::string PlatformWeb::operatingSystem() const {
    utsname names{};
    std::string description = "Unknown";
    if (uname(&names) == 0) {
        description = std::string(names.sysname) + " " + names.release;
    }
    return DeviceText::system(description, {});
}

bool PlatformWeb::networkReachable() const {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) == 1;
}

std::optional<std::filesystem::path> PlatformWeb::userFolder(UserFolder kind) const {
    if (kind == UserFolder::Data) {
        return std::filesystem::path("/data");
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> PlatformWeb::fontFolders() const {
    return {"/usr/share/fonts"};
}

}  // namespace quenzo::engine
