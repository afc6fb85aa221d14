// ApplicationStateRelay: hands the application's pause notices to the simulated ad network.
//
// The engine tells components when the application is paused and resumed (the Home key and the
// return, minimising the window); the ad network turns those into its background and foreground
// notices. AdNetworkLocal puts one on an object of its own, kept across scene loads, and clears
// the target before it goes. Main thread only.
#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace quenzo {

class ApplicationStateRelay : public engine::Component {
public:
    void setTarget(std::function<void(bool paused)> target) { target_ = std::move(target); }

protected:
    void onPause(bool paused) override {
        if (target_) {
            target_(paused);
        }
    }

private:
    std::function<void(bool)> target_;
};

}  // namespace quenzo
