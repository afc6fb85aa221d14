// StickSpan: keeps the stick's collider, a cylinder of fixed length, at the top of the stick.
//
// The stick grows with every landing and stands on the ground, but rings only ever meet its top:
// the stack above the floor plane (at most twenty rings) and the air over it. So the collider
// the rings meet is as long as that span, on an object of its own that is not scaled with the
// stick, and only moves up as the stick grows: it is never rebuilt, and its size never depends
// on the score. Runs every frame, after the physics step in which the stick may have grown, so
// the next step meets it where the stick's top is. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

class StickSpan : public engine::Component {
public:
    // The marker at the stick's top.
    engine::Ref<engine::SceneObject> top;
    // The collider's length (world units); its top is the stick's.
    float length = 1.0f;

protected:
    void onStart() override { follow(); }
    void update() override { follow(); }

private:
    void follow();
};

}  // namespace quenzo
