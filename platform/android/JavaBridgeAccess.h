// javaBridge(world): the run's Java bridge for the host wrappers; raises JavaException when the
// run provides none, as a missing class would. Main thread only.
#pragma once

#include "platform/JavaBridge.h"

namespace quenzo::engine {
class World;
}

namespace quenzo {

JavaBridge& javaBridge(engine::World& world);

}  // namespace quenzo
