#include "platform/android/HostActivityBridge.h"

#include "platform/JavaRef.h"
#include "platform/android/JavaBridgeAccess.h"

namespace quenzo {

namespace {

constexpr const char* kHostActivity = "com.brevant.zentracontroller.CustomZentraPlayerActivity";
constexpr const char* kEnginePlayer = "com.quenzo.engine.GamePlayer";

JavaValue callHost(const char* method, std::span<const JavaValue> arguments = {}) {
    JavaBridge& bridge = javaBridge();
    JavaRef hostClass(bridge, bridge.findClass(kHostActivity));
    return bridge.callStatic(hostClass.get(), method, arguments);
}

}  // namespace

JavaHandle HostActivityBridge::CurrentActivity() {
    JavaBridge& bridge = javaBridge();
    JavaRef playerClass(bridge, bridge.findClass(kEnginePlayer));
    JavaValue activity = bridge.getStaticField(playerClass.get(), "currentActivity");
    if (!std::holds_alternative<JavaHandle>(activity)) {
        throw JavaException("currentActivity is not an object");
    }
    return std::get<JavaHandle>(activity);
}

void HostActivityBridge::StartHomeButtonListner(JavaHandle currentActivity) {
    const JavaValue arguments[] = {currentActivity};
    callHost("StartHomeButtonListner", arguments);
}

bool HostActivityBridge::GetIsHomeButtonPressed() {
    JavaValue pressed = callHost("GetIsHomeButtonPressed");
    if (!std::holds_alternative<bool>(pressed)) {
        throw JavaException("GetIsHomeButtonPressed did not answer a boolean");
    }
    return std::get<bool>(pressed);
}

void HostActivityBridge::ResetIsHomeButtonPressed() {
    callHost("ResetIsHomeButtonPressed");
}

void HostActivityBridge::ResumeZentra() {
    callHost("ResumeZentra");
}

}  // namespace quenzo
