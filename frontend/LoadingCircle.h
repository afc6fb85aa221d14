// LoadingCircle: turns a loading indicator clockwise at a steady rate.
//
// Placed by the screens on the indicator's object; acts from its start and every frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace quenzo {

class LoadingCircle : public engine::Component {
public:
    engine::RectTransform* rectComponent = nullptr;  // its own, found at start
    float rotateSpeed = 200.0f;                      // degrees per second

protected:
    void onStart() override;
    void update() override;
};

}  // namespace quenzo
