/*
 * Reaches the host activity through static Java methods, looked up by name and JNI signature.
 * callHost() is the shared path: get the bridge, find the class, make the call. CurrentActivity()
 * instead reads a static field of the engine's player class.
 */
#include "platform/android/HostActivityBridge.h"

#include "platform/JavaRef.h"
#include "platform/android/JavaBridgeAccess.h"

namespace quenzo {

namespace {

constexpr const char* kHostActivity = "com.brevant.zentracontroller.CustomZentraPlayerActivity";
constexpr const char* kEnginePlayer = "com.quenzo.engine.GamePlayer";
constexpr const char* kActivity = "android.app.Activity";

JavaValue callHost(engine::World& world, const char* method, std::string_view signature,
                   std::span<const JavaArgument> arguments = {}) {
    JavaBridge& bridge = javaBridge(world);
    JavaRef hostClass(bridge, bridge.findClass(kHostActivity));
    return bridge.callStatic(hostClass.get(), method, JavaSignature(signature), arguments);
}

}  // namespace

JavaHandle HostActivityBridge::CurrentActivity(engine::World& world) {
    JavaBridge& bridge = javaBridge(world);
    JavaRef playerClass(bridge, bridge.findClass(kEnginePlayer));
    JavaValue activity =
        bridge.getStaticField(playerClass.get(), "currentActivity", JavaType::object(kActivity));
    // Over JavaBridgeJni, a null field passes this test as an empty handle.
    if (!std::holds_alternative<JavaHandle>(activity)) {
        throw JavaException("currentActivity is not an object");
    }
    return std::get<JavaHandle>(activity);
}

void HostActivityBridge::StartHomeButtonListner(engine::World& world, JavaHandle currentActivity) {
    // The handle travels with its declared class, matching the signature's parameter;
    // JavaBridgeJni refuses an object that is no instance of it.
    const JavaArgument arguments[] = {JavaObject{currentActivity, kActivity}};
    callHost(world, "StartHomeButtonListner", "(Landroid/app/Activity;)V", arguments);
}

bool HostActivityBridge::GetIsHomeButtonPressed(engine::World& world) {
    JavaValue pressed = callHost(world, "GetIsHomeButtonPressed", "()Z");
    // The "Z" in the signature asks for a boolean, and std::get would otherwise raise a variant
    // error instead of JavaException.
    if (!std::holds_alternative<bool>(pressed)) {
        throw JavaException("GetIsHomeButtonPressed did not answer a boolean");
    }
    return std::get<bool>(pressed);
}

void HostActivityBridge::ResetIsHomeButtonPressed(engine::World& world) {
    callHost(world, "ResetIsHomeButtonPressed", "()V");
}

void HostActivityBridge::ResumeZentra(engine::World& world) {
    callHost(world, "ResumeZentra", "()V");
}

}  // namespace quenzo
