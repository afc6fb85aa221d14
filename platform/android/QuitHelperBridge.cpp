/*
 * Looks up the helper class, gets its object from the static Instance method and calls AN_Exit on
 * that object, each step needing the result of the one before.
 */
#include "platform/android/QuitHelperBridge.h"

#include "platform/JavaRef.h"
#include "platform/android/JavaBridgeAccess.h"

namespace quenzo {

void QuitHelperBridge::AN_Exit(engine::World& world) {
    JavaBridge& bridge = javaBridge(world);
    JavaRef helperClass(bridge, bridge.findClass("com.morvik.quit_helper.AN_QuitHelper"));
    JavaValue helper =
        bridge.callStatic(helperClass.get(), "Instance",
                          JavaSignature("()Lcom/morvik/quit_helper/AN_QuitHelper;"), {});
    // JavaValue is a variant, so the std::get below is reached only with a JavaHandle in it.
    if (!std::holds_alternative<JavaHandle>(helper)) {
        throw JavaException("AN_QuitHelper.Instance did not answer an object");
    }
    JavaRef helperObject(bridge, std::get<JavaHandle>(helper));
    bridge.call(helperObject.get(), "AN_Exit", JavaSignature("()V"), {});
}

}  // namespace quenzo
