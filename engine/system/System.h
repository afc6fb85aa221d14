// System: what the game asks of the device and the desktop around it.
//
// Opening an address (store pages, mail, web pages), device and product information, network
// reachability, helper programs, the persistent data folder and the folder of shipped files. One
// per run, provided by the app as a service (components: service<System>()); the app names the
// product and sets the run mode, the data folder (--data-dir) and the asset folder before the
// first scene loads, the script player the reachability override. What differs per device goes
// through the run's Platform (the desktop's or the browser's).
//
// Opening an address always writes a `url` trace line; a window run then hands the address to the
// device's handler (the desktop's xdg-open, as its one argument, never through a shell), while a
// headless run stops at the trace line. Reachability is what the run reports unless the script
// overrode it: a headless run counts as connected so its runs stay the same on every machine.
//
// Threading: every query may come from any thread; the setters belong to the runner's set-up and
// the script player on the main thread.
#pragma once

#include "engine/system/Platform.h"
#include "engine/system/Product.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

enum class RunMode { Window, Headless };

class Trace;

class System {
public:
    // `url` lines go to `trace`, which must outlive the system.
    System(Trace& trace, Product product, std::unique_ptr<Platform> platform = makePlatform());
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // ---- Run set-up ---------------------------------------------------------------------------
    void setRunMode(RunMode mode) { mode_ = mode; }
    RunMode runMode() const { return mode_; }
    // Where persistent files live; created on first use. Default: the product's folder in the
    // user's data folder (on a desktop $XDG_DATA_HOME/<folder>, or ~/.local/share/<folder>).
    void setDataFolder(std::filesystem::path folder);
    std::filesystem::path dataFolder() const;
    // Where the files shipped with the game live (the default promotion video, ...). The app
    // sets it to the `assets` folder beside its executable; until then, `assets` in the current
    // folder.
    void setAssetFolder(std::filesystem::path folder);
    std::filesystem::path assetFolder() const;

    // ---- Addresses ----------------------------------------------------------------------------
    // Traces the address and, in a window run, asks the desktop to open it. False when it was
    // refused (empty, starting with '-', which the handler would read as an option, or with a
    // scheme other than https, http, mailto and market) or the handler could not be started.
    bool openAddress(std::string_view address);

    // ---- Device and product -------------------------------------------------------------------
    // The machine's maker and model as the firmware names them, put in the form "Maker Model"
    // (DeviceText::model).
    std::string deviceModel() const;
    // Kernel name and release with the distribution's name, e.g. "Linux 6.1.0 (Debian GNU Linux 12
    // (bookworm))", without a slash (DeviceText::system).
    std::string operatingSystem() const;
    const std::string& productName() const { return product_.name; }
    // The store id of this game (its Android application id).
    const std::string& applicationId() const { return product_.applicationId; }
    const std::string& productVersion() const { return product_.version; }

    // ---- Helper programs ----------------------------------------------------------------------
    // A desktop helper (notify-send): Platform::launch and Platform::isOnPath.
    bool launch(const std::vector<std::string>& argv, Platform::Failed failed = {});
    bool isOnPath(std::string_view program) const;
    // The path of the first of `names` installed in the device's font folders (FontFiles::find);
    // empty when none is.
    std::string findFont(std::span<const std::string_view> names) const;

    // ---- Network ------------------------------------------------------------------------------
    bool isNetworkReachable() const;
    // The script's `network on|off`; nullopt gives the question back to the system.
    void setNetworkOverride(std::optional<bool> reachable);

private:
    Trace& trace_;
    const Product product_;
    const std::unique_ptr<Platform> platform_;
    std::atomic<RunMode> mode_{RunMode::Window};
    // -1: no override, 0: off, 1: on.
    std::atomic<int> networkOverride_{-1};
    mutable std::mutex folderMutex_;
    std::filesystem::path dataFolder_;
    std::filesystem::path assetFolder_ = "assets";
};

}  // namespace quenzo::engine
