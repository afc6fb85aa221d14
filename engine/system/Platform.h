// Platform: what differs between the machines the game runs on, and nothing else.
//
// The desktop (PlatformPosix, in posix/) and the browser (PlatformWeb, in web/) each give one;
// the build picks the folder, and makePlatform() makes this build's own. System reaches the
// device through it, so the game never calls the operating system itself; a test can hand
// System a platform of its own. Files are the same POSIX calls on every machine the game runs on
// (a desktop, Android, the browser's file system), so the file helpers beside this
// (OutsideFile, WholeFile, StateFile, PrivateFile) are shared rather than part of it.
//
// Threading: every call may come from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

class Platform {
public:
    // Called, on a thread of the platform's, with the exit status of a helper program that
    // failed (a status other than 0, or -1 when it was killed by a signal).
    using Failed = std::function<void(int status)>;

    // The user's folders the game keeps its own sub-folder in.
    enum class UserFolder {
        Data,    // persistent files (the desktop's $XDG_DATA_HOME)
        Config,  // settings the player writes (the desktop's $XDG_CONFIG_HOME)
    };

    virtual ~Platform() = default;

    // Hands a checked address (System::openAddress) to the handler the device has for it; false
    // when none could be asked. What the handler then does is its own business: a failure it
    // reports later is one warning line.
    virtual bool openAddress(std::string_view address) = 0;

    // Starts a helper program (argv[0] looked up on the program path) with the rest as its
    // arguments, one each and never through a shell, its output discarded; does not wait for it.
    // False when it could not be started (always, where programs cannot be started).
    virtual bool launch(const std::vector<std::string>& argv, Failed failed) = 0;
    // True when `program` (a bare name) can be started.
    virtual bool isOnPath(std::string_view program) const = 0;

    // The maker and model, and the system's name, in DeviceText's forms.
    virtual std::string deviceModel() const = 0;
    virtual std::string operatingSystem() const = 0;
    // Whether the device reports a usable network connection.
    virtual bool networkReachable() const = 0;

    // The user's folder of that kind; nullopt when the device names none.
    virtual std::optional<std::filesystem::path> userFolder(UserFolder kind) const = 0;
    // The folders installed fonts live in, the user's first (FontFiles searches them).
    virtual std::vector<std::filesystem::path> fontFolders() const = 0;
};

// This build's platform: the desktop's, or the browser's.
std::unique_ptr<Platform> makePlatform();

}  // namespace quenzo::engine
