// ConstantWorldScale: keeps its object's world scale fixed whatever its parents' scale.
//
// The top-of-stick trigger rides on the stick, whose height scale grows with every landing; this
// keeps the trigger the same size so it stays a thin cap on the stick's top. Runs every frame,
// after the physics step in which the stick may have grown. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quenzo {

class ConstantWorldScale : public engine::Component {
public:
    engine::Vec3 worldScale = engine::Vec3::one();

protected:
    void onEnable() override { apply(); }
    void update() override { apply(); }

private:
    void apply();
};

}  // namespace quenzo
