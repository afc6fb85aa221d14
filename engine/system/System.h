// System: what the game asks of the device and the desktop around it.
//
// Opening an address (store pages, mail, web pages), device and product information, network
// reachability, the persistent data folder and the folder of shipped files. One per run, provided
// by the app as a service (components: service<System>()); the app sets the run mode, the data
// folder (--data-dir) and the asset folder before the first scene loads, the script player the
// reachability override.
//
// Opening an address always writes a `url` trace line; a window run then hands the address to the
// desktop's handler (xdg-open) as its one argument, never through a shell, while a headless run
// stops at the trace line. Reachability is what the run reports unless the script overrode it:
// a headless run counts as connected so its runs stay the same on every machine.
//
// Threading: every query may come from any thread; the setters belong to the runner's set-up and
// the script player on the main thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quenzo::engine {

enum class RunMode { Window, Headless };

class Trace;

class System {
public:
    // `url` lines go to `trace`, which must outlive the system. Making one also sets the process
    // up so that reaching a file size limit fails the write (as a full disk does) instead of
    // ending the game with a signal.
    explicit System(Trace& trace);
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // ---- Run set-up ---------------------------------------------------------------------------
    void setRunMode(RunMode mode) { mode_ = mode; }
    RunMode runMode() const { return mode_; }
    // Where persistent files live; created on first use. Default $XDG_DATA_HOME/quenzo (or
    // ~/.local/share/quenzo).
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
    static std::string productName() { return "Quenzo"; }
    // The store id of this game (its Android application id).
    static std::string applicationId() { return "com.velmor.quenzo"; }
    std::string productVersion() const;

    // ---- Network ------------------------------------------------------------------------------
    bool isNetworkReachable() const;
    // The script's `network on|off`; nullopt gives the question back to the system.
    void setNetworkOverride(std::optional<bool> reachable);

private:
    bool systemReportsNetwork() const;

    Trace& trace_;
    std::atomic<RunMode> mode_{RunMode::Window};
    // -1: no override, 0: off, 1: on.
    std::atomic<int> networkOverride_{-1};
    mutable std::mutex folderMutex_;
    std::filesystem::path dataFolder_;
    std::filesystem::path assetFolder_ = "assets";
};

}  // namespace quenzo::engine
