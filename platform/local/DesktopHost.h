// DesktopHost: what the studio's Android host activity and plug-ins do, done by a desktop run.
//
// JavaBridgeLocal forwards the host classes' calls here; the window and the runner tell it what
// happened outside (the Home key or minimising, the script's `home`) and learn from it what the
// game asked for (a toast to draw, the exit). Main thread only.
#pragma once

#include <functional>
#include <string>

namespace quenzo::engine {
class Trace;
}

namespace quenzo {

class DesktopHost {
public:
    // Toasts are traced in `trace`, which must outlive the host.
    explicit DesktopHost(engine::Trace& trace) : trace_(trace) {}

    // ---- The window and the runner --------------------------------------------------------
    // The player left with the Home key (or minimised the window); recorded while the listener
    // runs.
    void homeKeyPressed();
    // Draws a toast; empty until the UI provides one.
    void setToastDrawer(std::function<void(const std::string& text, int length)> drawer) {
        toastDrawer_ = std::move(drawer);
    }
    // Called once when the game asks to quit; the runner ends the run cleanly from it.
    void setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }
    bool exitRequested() const { return exitRequested_; }

    // ---- The host activity ----------------------------------------------------------------
    void startHomeButtonListener() { listening_ = true; }
    bool isListening() const { return listening_; }
    bool isHomeButtonPressed() const { return homeButtonPressed_; }
    void resetHomeButtonPressed() { homeButtonPressed_ = false; }
    // Resumes the game's player behind a full-screen ad; counted, nothing else to do on a desktop.
    void resumePlayer() { ++resumeCount_; }
    int resumeCount() const { return resumeCount_; }

    // ---- The plug-ins ---------------------------------------------------------------------
    // Traces `toast` {text} and hands the text to the drawer.
    void showToast(const std::string& text, int length);
    void requestExit();

private:
    engine::Trace& trace_;
    bool listening_ = false;
    bool homeButtonPressed_ = false;
    bool exitRequested_ = false;
    int resumeCount_ = 0;
    std::function<void(const std::string&, int)> toastDrawer_;
    std::function<void()> exitHandler_;
};

}  // namespace quenzo
