// PlatformPosix: the desktop's platform (Linux and the like).
//
// Addresses go to the desktop's handler, xdg-open, as its one argument; helper programs start
// through ProcessLauncher. The device is described from the firmware's DMI names, uname and
// /etc/os-release; the network counts as reachable while an interface other than loopback is up
// and running. The user's folders follow the XDG base directory rules (a relative value is
// ignored, as the rules say): $XDG_DATA_HOME or ~/.local/share, $XDG_CONFIG_HOME or ~/.config;
// fonts in the user's data folder and ~/.fonts, then in each of $XDG_DATA_DIRS (else
// /usr/local/share and /usr/share). The environment is read at each call. Making one also sets
// the process up so that reaching a file size limit fails the write (as a full disk does)
// instead of ending the game with a signal.
#pragma once

#include "engine/system/Platform.h"

namespace quenzo::engine {

class PlatformPosix final : public Platform {
public:
    PlatformPosix();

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
