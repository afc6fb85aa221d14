// TestAdCreative: the full-screen test creative of the simulated ad network.
//
// A canvas of its own above everything else (scene canvases and the toast), kept across scene
// loads and switched off while no ad is up. It shows the format, the unit, "Test ad" and a
// countdown of the seconds the ad still runs, over an opaque backdrop that also keeps the
// pointer from the buttons under it (and, as its canvas blocks the game's input, every press and
// key from the game), and a close button on the object named "AdClose" (the
// script's `click AdClose` presses it too). AdNetworkLocal builds it once and drives it; headless
// runs build it as well, so a script can close an ad there, but nothing draws it. Main thread
// only.
#pragma once

#include "engine/core/Component.h"
#include "platform/Ad.h"

#include <functional>
#include <string>

namespace quenzo::engine {
class World;
class Text;
}  // namespace quenzo::engine

namespace quenzo {

class TestAdCreative : public engine::Component {
public:
    static constexpr const char* kCloseButtonName = "AdClose";
    // Above the scenes' canvases and the host's toast.
    static constexpr int kSortingOrder = 2000;

    // Builds the creative, switched off; `onClose` runs when the close button is pressed.
    static TestAdCreative& create(engine::World& engine, std::function<void()> onClose);

    // Puts it up for an ad of this format and unit.
    void open(AdFormat format, const std::string& unitId);
    // The countdown: whole seconds the ad still runs; at zero, a rewarded ad's reward is earned.
    void showRemaining(AdFormat format, double seconds);
    void close();
    bool isOpen() const;

private:
    engine::Text* formatLabel_ = nullptr;
    engine::Text* unitLabel_ = nullptr;
    engine::Text* countdownLabel_ = nullptr;
    int shownSeconds_ = -1;
};

}  // namespace quenzo
