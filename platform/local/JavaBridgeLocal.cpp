/*
 * Answers Java-style lookups from a table of classes that the constructor fills once with closures
 * over the host. A caller first gets a class handle from findClass, then reads a field, calls a
 * static method or makes an object with it, and finally releases every handle it received. Handles
 * are only numbers, and one shared table maps each to a class name and to whether it stands for
 * the class or for an instance. Calls check the handle kind, then name and signature, then the
 * arguments, before a closure runs.
 */
#include "platform/local/JavaBridgeLocal.h"

#include <fmt/format.h>

namespace quenzo {

namespace {

constexpr const char* kPlayerClass = "com.quenzo.engine.GamePlayer";
constexpr const char* kHostActivityClass =
    "com.brevant.zentracontroller.CustomZentraPlayerActivity";
constexpr const char* kToastClass = "com.tesslar.zentraextras.ZentraExtras";
constexpr const char* kQuitHelperClass = "com.morvik.quit_helper.AN_QuitHelper";

}  // namespace

JavaBridgeLocal::JavaBridgeLocal(DesktopHost& host) : host_(host) {
    defineClasses();
}

// Fills classes_ with everything the bridge can answer. The closures capture this, so the bridge
// must stay at its address for as long as they can be called.
void JavaBridgeLocal::defineClasses() {
    // Wraps an action without a result as a method body: the arguments are ignored and the empty
    // alternative stands for void.
    auto none = [](auto action) {
        return [action](std::span<const JavaArgument>) -> JavaValue {
            action();
            return std::monostate{};
        };
    };
    auto method = [](std::string_view signature, Method body) {
        return Member{JavaSignature(signature), std::move(body)};
    };

    // operator[] creates the definition, and std::map keeps this reference valid while the other
    // classes are added.
    ClassDefinition& player = classes_[kPlayerClass];
    // The value is computed on each read, so every read makes a new live handle that the caller
    // must release.
    player.staticFields.emplace("currentActivity",
                                Field{JavaType::object("android.app.Activity"), [this] {
                                          return JavaValue(makeHandle(kHostActivityClass, true));
                                      }});

    ClassDefinition& activity = classes_[kHostActivityClass];
    activity.staticMethods.emplace(
        "StartHomeButtonListner",
        method("(Landroid/app/Activity;)V", none([this] { host_.startHomeButtonListener(); })));
    activity.staticMethods.emplace("GetIsHomeButtonPressed",
                                   method("()Z", [this](std::span<const JavaArgument>) {
                                       return JavaValue(host_.isHomeButtonPressed());
                                   }));
    activity.staticMethods.emplace("ResetIsHomeButtonPressed",
                                   method("()V", none([this] { host_.resetHomeButtonPressed(); })));
    activity.staticMethods.emplace("ResumeZentra",
                                   method("()V", none([this] { host_.resumePlayer(); })));

    ClassDefinition& toast = classes_[kToastClass];
    toast.constructor = JavaSignature("()V");
    toast.methods.emplace(
        "makeToast",
        method("(Ljava/lang/String;I)V", [this](std::span<const JavaArgument> arguments) {
            // std::get throws when the variant holds another type, so this relies on invoke
            // running checkArguments before the body.
            host_.showToast(std::get<std::string>(arguments[0]), std::get<int32_t>(arguments[1]));
            return JavaValue(std::monostate{});
        }));

    ClassDefinition& quit = classes_[kQuitHelperClass];
    // Each call returns a fresh handle rather than a shared one, so two calls need two releases.
    // The handles carry no state of their own, and AN_Exit reaches the same host through any of
    // them.
    quit.staticMethods.emplace(
        "Instance",
        method("()Lcom/morvik/quit_helper/AN_QuitHelper;", [this](std::span<const JavaArgument>) {
            return JavaValue(makeHandle(kQuitHelperClass, true));
        }));
    quit.methods.emplace("AN_Exit", method("()V", none([this] { host_.requestExit(); })));
}

JavaHandle JavaBridgeLocal::findClass(std::string_view className) {
    auto found = classes_.find(className);
    if (found == classes_.end()) {
        throw JavaException(fmt::format("java.lang.ClassNotFoundException: {}", className));
    }
    // The stored key is used for the handle, which ties the handle's class name to an existing
    // entry in classes_.
    return makeHandle(found->first, false);
}

JavaValue JavaBridgeLocal::getStaticField(JavaHandle javaClass, std::string_view field,
                                          const JavaType& type) {
    const HandleEntry& owner = entry(javaClass);
    // The result of find is used without an end check because handles are made only with names
    // that are keys of classes_. A new makeHandle call must keep that rule.
    const ClassDefinition& definition = classes_.find(owner.className)->second;
    auto found = definition.staticFields.find(field);
    // An object handle, an unknown name and a wrong type all give the same error. The type is
    // compared last, once the field is known to exist.
    if (owner.isObject || found == definition.staticFields.end() || found->second.type != type) {
        throw JavaException(fmt::format("java.lang.NoSuchFieldError: {}.{} {}", owner.className,
                                        field, type.descriptor()));
    }
    return found->second.read();
}

JavaValue JavaBridgeLocal::callStatic(JavaHandle javaClass, std::string_view method,
                                      const JavaSignature& signature,
                                      std::span<const JavaArgument> arguments) {
    const HandleEntry& owner = entry(javaClass);
    if (owner.isObject) {
        throw JavaException("java.lang.IllegalArgumentException: not a class handle");
    }
    std::string className = owner.className;
    return invoke(classes_.find(className)->second.staticMethods, className, method, signature,
                  arguments);
}

JavaHandle JavaBridgeLocal::newObject(JavaHandle javaClass, const JavaSignature& constructor,
                                      std::span<const JavaArgument> arguments) {
    const HandleEntry& owner = entry(javaClass);
    const ClassDefinition& definition = classes_.find(owner.className)->second;
    // An empty optional differs from every signature, so a class defined without a constructor,
    // such as the host activity, can never be instantiated here.
    if (owner.isObject || definition.constructor != constructor) {
        throw JavaException(fmt::format("java.lang.NoSuchMethodError: {}.<init>{}", owner.className,
                                        constructor.descriptor()));
    }
    checkArguments(constructor, arguments);
    return makeHandle(owner.className, true);
}

JavaValue JavaBridgeLocal::call(JavaHandle object, std::string_view method,
                                const JavaSignature& signature,
                                std::span<const JavaArgument> arguments) {
    const HandleEntry& owner = entry(object);
    if (!owner.isObject) {
        throw JavaException("java.lang.IllegalArgumentException: not an object handle");
    }
    std::string className = owner.className;
    return invoke(classes_.find(className)->second.methods, className, method, signature,
                  arguments);
}

// Erasing an id that is not in the table does nothing, so releasing the same handle twice has no
// further effect.
void JavaBridgeLocal::release(JavaHandle handle) {
    handles_.erase(handle.id);
}

// Ids count up from 1 and are not reused after a release, so an old handle cannot come to mean a
// newer object. With three handles made and the second released, the next id is 4, not 2.
JavaHandle JavaBridgeLocal::makeHandle(const std::string& className, bool isObject) {
    JavaHandle handle{nextHandle_++};
    handles_.emplace(handle.id, HandleEntry{className, isObject});
    return handle;
}

// Throws for every id not in the table, including 0, which is never issued. The returned reference
// survives the insertion of further handles but not the release of this one.
const JavaBridgeLocal::HandleEntry& JavaBridgeLocal::entry(JavaHandle handle) const {
    auto found = handles_.find(handle.id);
    if (found == handles_.end()) {
        throw JavaException("java.lang.NullPointerException: the handle was released");
    }
    return found->second;
}

void JavaBridgeLocal::checkArguments(const JavaSignature& signature,
                                     std::span<const JavaArgument> arguments) const {
    signature.check(arguments);
    for (const JavaArgument& argument : arguments) {
        // Object arguments must still be live, while one whose handle tests false is let through
        // as a Java null.
        if (const auto* object = std::get_if<JavaObject>(&argument); object && object->handle) {
            entry(object->handle);
        }
    }
}

// Shared by static and instance calls, which differ only in the member map passed in. Members are
// keyed by name alone, so a name has one signature per map: asking for GetIsHomeButtonPressed with
// "()V" is refused because it is stored as "()Z".
JavaValue JavaBridgeLocal::invoke(const std::map<std::string, Member, std::less<>>& members,
                                  const std::string& className, std::string_view method,
                                  const JavaSignature& signature,
                                  std::span<const JavaArgument> arguments) const {
    auto found = members.find(method);
    if (found == members.end() || found->second.signature != signature) {
        throw JavaException(fmt::format("java.lang.NoSuchMethodError: {}.{}{}", className, method,
                                        signature.descriptor()));
    }
    checkArguments(signature, arguments);
    return found->second.body(arguments);
}

}  // namespace quenzo
