/*
 * Looks the bridge up among the world's services and throws when there is none, so callers need no
 * null check.
 */
#include "platform/android/JavaBridgeAccess.h"

#include "engine/core/World.h"
#include "platform/JavaException.h"

namespace quenzo {

JavaBridge& javaBridge(engine::World& world) {
    JavaBridge* bridge = world.services().find<JavaBridge>();
    if (bridge == nullptr) {
        throw JavaException("no Java bridge in this run");
    }
    return *bridge;
}

}  // namespace quenzo
