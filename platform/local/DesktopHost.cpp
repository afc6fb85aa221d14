/*
 * Keeps the flags and callbacks through which the game's host calls and the surrounding run learn
 * of each other.
 */
#include "platform/local/DesktopHost.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace quenzo {

void DesktopHost::homeKeyPressed() {
    if (listening_) {
        homeButtonPressed_ = true;
    }
}

void DesktopHost::showToast(const std::string& text, int length) {
    trace_.write("toast", {{"text", text}});
    engine::Log::info("[host] toast: {}", text);
    if (toastDrawer_) {
        toastDrawer_(text, length);
    }
}

void DesktopHost::requestExit() {
    if (exitRequested_) {
        return;
    }
    // Set before the handler runs, so a request made from inside the handler returns at once.
    exitRequested_ = true;
    engine::Log::info("[host] exit requested");
    if (exitHandler_) {
        exitHandler_();
    }
}

}  // namespace quenzo
