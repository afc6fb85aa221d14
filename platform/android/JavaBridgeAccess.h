// javaBridge(): the run's Java bridge for the host wrappers; raises JavaException when the run
// has none, as a missing class would. Main thread only.
#pragma once

#include "platform/JavaBridge.h"

namespace quenzo {

JavaBridge& javaBridge();

}  // namespace quenzo
