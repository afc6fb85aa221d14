#include "platform/android/HostActivityBridge.h"

#include "platform/JavaRef.h"
#include "platform/android/JavaBridgeAccess.h"

namespace quenzo {

namespace {

constexpr const char* kHostActivity = "com.brevant.zentracontroller.CustomZentraPlayerActivity";
constexpr const char* kEnginePlayer = "com.quenzo.engine.GamePlayer";

JavaValue callHost(engine::World& world, const char* method,
                   std::span<const JavaValue> arguments = {}) {
    JavaBridge& bridge = javaBridge(world);
    JavaRef hostClass(bridge, bridge.findClass(kHostActivity));
    return bridge.callStatic(hostClass.get(), method, arguments);
}

}  // namespace

JavaHandle HostActivityBridge::CurrentActivity(engine::World& world) {
    JavaBridge& bridge = javaBridge(world);
    JavaRef playerClass(bridge, bridge.findClass(kEnginePlayer));
    JavaValue activity = bridge.getStaticField(playerClass.get(), "currentActivity");
    if (!std::holds_alternative<JavaHandle>(activity)) {
        throw JavaException("currentActivity is not an object");
    }
    return std::get<JavaHandle>(activity);
}

void HostActivityBridge::StartHomeButtonListner(engine::World& world, JavaHandle currentActivity) {
    const JavaValue arguments[] = {currentActivity};
    callHost(world, "StartHomeButtonListner", arguments);
}

bool HostActivityBridge::GetIsHomeButtonPressed(engine::World& world) {
    JavaValue pressed = callHost(world, "GetIsHomeButtonPressed");
    if (!std::holds_alternative<bool>(pressed)) {
        throw JavaException("GetIsHomeButtonPressed did not answer a boolean");
    }
    return std::get<bool>(pressed);
}

void HostActivityBridge::ResetIsHomeButtonPressed(engine::World& world) {
    callHost(world, "ResetIsHomeButtonPressed");
}

void HostActivityBridge::ResumeZentra(engine::World& world) {
    callHost(world, "ResumeZentra");
}

}  // namespace quenzo
