// WindowRunner: runs frames in a desktop window on the real clock.
//
// main creates it for a run without --headless, before Session::run, and hands the Session's
// engine an SDL audio device beside it. create() opens the window (540 x 960, resizable), the GL
// renderer and the window's event source, or says why it cannot. During run() the window's
// events come first in each frame, then the events of the source already installed (the script
// player), so a script can tap a window run too. Each frame takes the real time since the last;
// frames are paced to the display's refresh when vsync does not do it. The run ends when the
// window is closed, when `stopRequested` reads true, after --frames N or --seconds S (real
// time), or, without either, right after the last screenshot asked for by --screenshot FILE
// --at SECONDS... (real times since start) is saved. A shot the run ended before counts as one
// that could not be saved. With --speed X each frame hands the game X times its real time
// (the times of --at and --seconds are then the game's). With --frame-times FILE it keeps
// every frame's end and working time (its wait for the refresh left out) in memory (reserved up
// front) and writes them when the run ends. Main thread.
#pragma once

#include "app/Runner.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenzo {

namespace engine {
class RendererGL;
}  // namespace engine

class GameWindow;
struct Options;
class WallClock;

class WindowRunner : public Runner {
public:
    struct Created {
        std::unique_ptr<WindowRunner> runner;
        std::string error;
    };
    static Created create(const Options& options, WallClock& clock);

    ~WindowRunner() override;
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    void run(engine::Engine& engine, const std::function<bool()>& stopRequested) override;

    // For the set-up code: the UI source goes to the renderer.
    engine::RendererGL& renderer();

    // A screenshot was asked for and could not be saved (the run's exit status says so).
    bool screenshotFailed() const { return screenshotFailed_; }

private:
    WindowRunner(WallClock& clock, std::unique_ptr<GameWindow> window);

    WallClock& clock_;
    std::unique_ptr<GameWindow> window_;
    struct Shot {
        double atSeconds = 0.0;
        std::filesystem::path file;
    };
    static std::vector<Shot> shotsOf(const std::filesystem::path& file, std::vector<double> times);
    std::vector<Shot> shots_;  // by time
    std::size_t nextShot_ = 0;
    bool screenshotFailed_ = false;
    std::optional<uint64_t> frameLimit_;
    std::optional<double> secondsLimit_;
    double speed_ = 1.0;

    struct FrameTime {
        double endUnixSeconds;
        double workMilliseconds;
    };
    void writeFrameTimes() const;
    std::optional<std::filesystem::path> frameTimesFile_;
    std::vector<FrameTime> frameTimes_;
};

}  // namespace quenzo
