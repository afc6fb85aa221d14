#include "platform/android/JavaBridgeAccess.h"

#include "platform/Platform.h"

namespace quenzo {

JavaBridge& javaBridge() {
    Platform* platform = Platform::current();
    if (platform == nullptr || platform->javaBridge() == nullptr) {
        throw JavaException("no Java bridge in this run");
    }
    return *platform->javaBridge();
}

}  // namespace quenzo
