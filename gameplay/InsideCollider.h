// InsideCollider: the trigger in a ring's hole; tells the controller the ring went around the
// stick. Reacts to the stick's collider (tag "stick") once per placement of its ring. Main thread.
#pragma once

#include "engine/core/Component.h"

namespace quenzo {

class InsideCollider : public engine::Component {
public:
    // This ring has already reported passing the stick.
    bool triggeredInside = false;

protected:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace quenzo
