#include "engine/physics/PhysicsWorld.h"

namespace quenzo::engine {

namespace {
class EmptyPhysicsWorld final : public PhysicsWorld {
public:
    void step(float) override {}
    void applyRemovals() override {}
};
}  // namespace

std::unique_ptr<PhysicsWorld> createPhysicsWorld(Engine&) {
    return std::make_unique<EmptyPhysicsWorld>();
}

}  // namespace quenzo::engine
