#include "platform/local/JavaBridgeLocal.h"

#include <fmt/format.h>

namespace quenzo {

namespace {

constexpr const char* kPlayerClass = "com.quenzo.engine.GamePlayer";
constexpr const char* kHostActivityClass =
    "com.brevant.zentracontroller.CustomZentraPlayerActivity";
constexpr const char* kToastClass = "com.tesslar.zentraextras.ZentraExtras";
constexpr const char* kQuitHelperClass = "com.morvik.quit_helper.AN_QuitHelper";

constexpr std::size_t kInt = 2;
constexpr std::size_t kString = 4;
constexpr std::size_t kObject = 5;

}  // namespace

JavaBridgeLocal::JavaBridgeLocal(DesktopHost& host) : host_(host) {
    defineClasses();
}

void JavaBridgeLocal::defineClasses() {
    auto none = [](auto action) {
        return [action](std::span<const JavaValue>) -> JavaValue {
            action();
            return std::monostate{};
        };
    };

    ClassDefinition& player = classes_[kPlayerClass];
    player.staticFields["currentActivity"] = [this] {
        return JavaValue(makeHandle(kHostActivityClass, true));
    };

    ClassDefinition& activity = classes_[kHostActivityClass];
    activity.staticMethods["StartHomeButtonListner"] = {
        {kObject}, none([this] { host_.startHomeButtonListener(); })};
    activity.staticMethods["GetIsHomeButtonPressed"] = {
        {}, [this](std::span<const JavaValue>) { return JavaValue(host_.isHomeButtonPressed()); }};
    activity.staticMethods["ResetIsHomeButtonPressed"] = {
        {}, none([this] { host_.resetHomeButtonPressed(); })};
    activity.staticMethods["ResumeZentra"] = {{}, none([this] { host_.resumePlayer(); })};

    ClassDefinition& toast = classes_[kToastClass];
    toast.constructible = true;
    toast.methods["makeToast"] = {{kString, kInt}, [this](std::span<const JavaValue> arguments) {
                                      host_.showToast(std::get<std::string>(arguments[0]),
                                                      std::get<int32_t>(arguments[1]));
                                      return JavaValue(std::monostate{});
                                  }};

    ClassDefinition& quit = classes_[kQuitHelperClass];
    quit.staticMethods["Instance"] = {{}, [this](std::span<const JavaValue>) {
                                          return JavaValue(makeHandle(kQuitHelperClass, true));
                                      }};
    quit.methods["AN_Exit"] = {{}, none([this] { host_.requestExit(); })};
}

JavaHandle JavaBridgeLocal::findClass(std::string_view className) {
    auto found = classes_.find(className);
    if (found == classes_.end()) {
        throw JavaException(fmt::format("java.lang.ClassNotFoundException: {}", className));
    }
    return makeHandle(found->first, false);
}

JavaValue JavaBridgeLocal::getStaticField(JavaHandle javaClass, std::string_view field) {
    const HandleEntry& owner = entry(javaClass);
    const ClassDefinition& definition = classes_.find(owner.className)->second;
    auto found = definition.staticFields.find(field);
    if (owner.isObject || found == definition.staticFields.end()) {
        throw JavaException(
            fmt::format("java.lang.NoSuchFieldError: {}.{}", owner.className, field));
    }
    return found->second();
}

JavaValue JavaBridgeLocal::callStatic(JavaHandle javaClass, std::string_view method,
                                      std::span<const JavaValue> arguments) {
    const HandleEntry& owner = entry(javaClass);
    if (owner.isObject) {
        throw JavaException("java.lang.IllegalArgumentException: not a class handle");
    }
    std::string className = owner.className;
    return invoke(classes_.find(className)->second.staticMethods, className, method, arguments);
}

JavaHandle JavaBridgeLocal::newObject(JavaHandle javaClass, std::span<const JavaValue> arguments) {
    const HandleEntry& owner = entry(javaClass);
    const ClassDefinition& definition = classes_.find(owner.className)->second;
    if (owner.isObject || !definition.constructible || !arguments.empty()) {
        throw JavaException(
            fmt::format("java.lang.NoSuchMethodError: no constructor of {} takes {} arguments",
                        owner.className, arguments.size()));
    }
    return makeHandle(owner.className, true);
}

JavaValue JavaBridgeLocal::call(JavaHandle object, std::string_view method,
                                std::span<const JavaValue> arguments) {
    const HandleEntry& owner = entry(object);
    if (!owner.isObject) {
        throw JavaException("java.lang.IllegalArgumentException: not an object handle");
    }
    std::string className = owner.className;
    return invoke(classes_.find(className)->second.methods, className, method, arguments);
}

void JavaBridgeLocal::release(JavaHandle handle) {
    handles_.erase(handle.id);
}

JavaHandle JavaBridgeLocal::makeHandle(const std::string& className, bool isObject) {
    JavaHandle handle{nextHandle_++};
    handles_.emplace(handle.id, HandleEntry{className, isObject});
    return handle;
}

const JavaBridgeLocal::HandleEntry& JavaBridgeLocal::entry(JavaHandle handle) const {
    auto found = handles_.find(handle.id);
    if (found == handles_.end()) {
        throw JavaException("java.lang.NullPointerException: the handle was released");
    }
    return found->second;
}

JavaValue JavaBridgeLocal::invoke(const std::map<std::string, Member, std::less<>>& members,
                                  const std::string& className, std::string_view method,
                                  std::span<const JavaValue> arguments) {
    auto found = members.find(method);
    bool matches = found != members.end() && found->second.parameters.size() == arguments.size();
    for (std::size_t i = 0; matches && i < arguments.size(); ++i) {
        matches = arguments[i].index() == found->second.parameters[i];
    }
    if (!matches) {
        throw JavaException(
            fmt::format("java.lang.NoSuchMethodError: no method {} of {} takes these {} arguments",
                        method, className, arguments.size()));
    }
    return found->second.body(arguments);
}

}  // namespace quenzo
