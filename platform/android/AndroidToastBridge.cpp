/*
 * Finds the toast class, builds an object with its no-argument constructor and calls makeToast on
 * it with a Java String and an int; each step needs the handle from the one before.
 */
#include "platform/android/AndroidToastBridge.h"

#include "platform/JavaRef.h"
#include "platform/android/JavaBridgeAccess.h"

namespace quenzo {

void AndroidToastBridge::makeToast(engine::World& world, const std::string& text, int length) {
    JavaBridge& bridge = javaBridge(world);
    JavaRef toastClass(bridge, bridge.findClass("com.tesslar.zentraextras.ZentraExtras"));
    JavaRef extras(bridge, bridge.newObject(toastClass.get(), JavaSignature("()V"), {}));
    const JavaArgument arguments[] = {text, int32_t{length}};
    bridge.call(extras.get(), "makeToast", JavaSignature("(Ljava/lang/String;I)V"), arguments);
}

}  // namespace quenzo
