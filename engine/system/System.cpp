/*
 * Gives the game one entry point to the device: most calls pass straight to the platform object,
 * while addresses, folders and the network state get rules of their own first. In headless runs an
 * accepted address is not handed on, and the network counts as reachable unless overridden. The
 * folder paths are shared between threads under one mutex.
 */
#include "engine/system/System.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/core/Trace.h"
#include "engine/system/FontFiles.h"
#include "engine/system/PrivateFile.h"

#include <cctype>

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

}  // namespace

System::System(Trace& trace, Product product, std::unique_ptr<Platform> platform)
    : trace_(trace), product_(std::move(product)), platform_(std::move(platform)) {}

void System::setDataFolder(std::filesystem::path folder) {
    std::lock_guard lock(folderMutex_);
    dataFolder_ = std::move(folder);
}

std::filesystem::path System::dataFolder() const {
    std::filesystem::path folder;
    {
        // The lock covers only the copy, so the platform call and disk work below do not hold up
        // other threads.
        std::lock_guard lock(folderMutex_);
        folder = dataFolder_;
    }
    if (folder.empty()) {
        // Without a user folder, beside the program's current folder rather than nowhere.
        const std::optional<std::filesystem::path> user =
            platform_->userFolder(Platform::UserFolder::Data);
        // The derived path is not stored: each call works it out again until setDataFolder gives a
        // non-empty one.
        folder = user ? *user / product_.folderName
                      : std::filesystem::current_path() / (product_.folderName + "-data");
    }
    std::error_code error;
    PrivateFile::createFolder(folder, error);
    // A failure is only logged and the path is returned all the same, so callers still have to
    // handle failing file operations.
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
    // Written before any check, so refused addresses and headless runs appear in the trace as
    // well.
    trace_.write("url", {{"address", std::string(address)}});
    // A program handed the address as an argument could take a leading '-' for an option.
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
    // Comes after the checks, so a headless run refuses the same addresses as a normal one.
    if (mode_ == RunMode::Headless) {
        return true;
    }
    return platform_->openAddress(address);
}

std::string System::deviceModel() const {
    return platform_->deviceModel();
}

std::string System::operatingSystem() const {
    return platform_->operatingSystem();
}

bool System::launch(const std::vector<std::string>& argv, Platform::Failed failed) {
    return platform_->launch(argv, std::move(failed));
}

bool System::isOnPath(std::string_view program) const {
    return platform_->isOnPath(program);
}

std::string System::findFont(std::span<const std::string_view> names) const {
    return FontFiles::find(names, platform_->fontFolders());
}

bool System::isNetworkReachable() const {
    // Read once, so that both tests see the same value even if another thread changes the override
    // in between.
    int forced = networkOverride_.load();
    if (forced >= 0) {
        return forced == 1;
    }
    if (mode_ == RunMode::Headless) {
        return true;
    }
    return platform_->networkReachable();
}

void System::setNetworkOverride(std::optional<bool> reachable) {
    // Packs three states into one integer: 1 forces reachable, 0 forces unreachable, and -1 leaves
    // the answer to the run mode and the platform.
    networkOverride_ = reachable.has_value() ? (*reachable ? 1 : 0) : -1;
}

}  // namespace quenzo::engine
