// PlatformWeb: the browser's platform.
//
// An address opens in a new tab that cannot reach back to the game's page; a page starts no
// programs, so the desktop's helpers (notify-send) are simply absent. The browser says whether
// it is online; a page cannot list the interfaces. The device is described from what the
// browser's runtime reports (its uname), as far as it goes. The data folder is the one the page
// loads from the browser's storage ("/data"); there is no user settings folder; the fonts are
// the ones the build packs into /usr/share/fonts.
#pragma once

#include "engine/system/Platform.h"

namespace quenzo::engine {

class PlatformWeb final : public Platform {
public:
    bool openAddress(std::string_view address) override;
    bool launch(const std::vector<std::string>& argv, Failed failed) override;
    bool isOnPath(std::string_view program) const override;
    std::string deviceModel() const override;
    std::string operatingSystem() const override;
    bool networkReachable() const override;
    std::optional<std::filesystem::path> userFolder(UserFolder kind) const override;
    std::vector<std::filesystem::path> fontFolders() const override;
};

}  // namespace quenzo::engine
