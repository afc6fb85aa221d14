// JavaBridgeLocal: the Java bridge of desktop runs, hosting the studio's Java classes in process.
//
// Hosted classes and members (everything else raises JavaException, as a missing Java class or
// method would):
//   com.quenzo.engine.GamePlayer                static field currentActivity (the host activity)
//   com.brevant.zentracontroller.CustomZentraPlayerActivity
//       static StartHomeButtonListner(activity), GetIsHomeButtonPressed() -> boolean,
//       ResetIsHomeButtonPressed(), ResumeZentra()
//   com.tesslar.zentraextras.ZentraExtras       new(), makeToast(String, int)
//   com.morvik.quit_helper.AN_QuitHelper        static Instance() -> object, AN_Exit()
// The calls land on a DesktopHost. Handles count as live until released, so tests can see that a
// caller gave every one back. Main thread only.
#pragma once

#include "platform/JavaBridge.h"
#include "platform/local/DesktopHost.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace quenzo {

class JavaBridgeLocal : public JavaBridge {
public:
    explicit JavaBridgeLocal(DesktopHost& host);

    JavaHandle findClass(std::string_view className) override;
    JavaValue getStaticField(JavaHandle javaClass, std::string_view field) override;
    JavaValue callStatic(JavaHandle javaClass, std::string_view method,
                         std::span<const JavaValue> arguments) override;
    JavaHandle newObject(JavaHandle javaClass, std::span<const JavaValue> arguments) override;
    JavaValue call(JavaHandle object, std::string_view method,
                   std::span<const JavaValue> arguments) override;
    void release(JavaHandle handle) override;

    std::size_t liveHandleCount() const { return handles_.size(); }

private:
    using Method = std::function<JavaValue(std::span<const JavaValue>)>;
    // The argument kinds a method takes, as JavaValue alternative indices.
    struct Member {
        std::vector<std::size_t> parameters;
        Method body;
    };
    struct ClassDefinition {
        std::map<std::string, std::function<JavaValue()>, std::less<>> staticFields;
        std::map<std::string, Member, std::less<>> staticMethods;
        std::map<std::string, Member, std::less<>> methods;
        bool constructible = false;
    };
    struct HandleEntry {
        std::string className;
        bool isObject = false;
    };

    void defineClasses();
    JavaHandle makeHandle(const std::string& className, bool isObject);
    const HandleEntry& entry(JavaHandle handle) const;
    static JavaValue invoke(const std::map<std::string, Member, std::less<>>& members,
                            const std::string& className, std::string_view method,
                            std::span<const JavaValue> arguments);

    DesktopHost& host_;
    std::map<std::string, ClassDefinition, std::less<>> classes_;
    std::unordered_map<uint64_t, HandleEntry> handles_;
    uint64_t nextHandle_ = 1;
};

}  // namespace quenzo
