// LoadingRotate: turns its own object clockwise at 180 degrees per second.
//
// Placed by the screens on a spinner; acts from its start and every frame.
#pragma once

#include "engine/core/Component.h"

namespace quenzo {

class LoadingRotate : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 180.0f;

protected:
    void onStart() override { turn(); }
    void update() override { turn(); }

private:
    void turn();
};

}  // namespace quenzo
