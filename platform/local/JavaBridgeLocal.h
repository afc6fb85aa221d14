// JavaBridgeLocal: the Java bridge of desktop runs, hosting the studio's Java classes in process.
//
// Hosted classes and members, found by name and signature as JNI finds them (everything else
// raises JavaException, as a missing Java class, field or method would):
//   com.quenzo.engine.GamePlayer     static Landroid/app/Activity; currentActivity
//   com.brevant.zentracontroller.CustomZentraPlayerActivity
//       static StartHomeButtonListner (Landroid/app/Activity;)V, GetIsHomeButtonPressed ()Z,
//       ResetIsHomeButtonPressed ()V, ResumeZentra ()V
//   com.tesslar.zentraextras.ZentraExtras    <init> ()V, makeToast (Ljava/lang/String;I)V
//   com.morvik.quit_helper.AN_QuitHelper
//       static Instance ()Lcom/morvik/quit_helper/AN_QuitHelper;, AN_Exit ()V
// The calls land on a DesktopHost. Handles count as live until released, so tests can see that a
// caller gave every one back. Main thread only.
#pragma once

#include "platform/JavaBridge.h"
#include "platform/local/DesktopHost.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace quenzo {

class JavaBridgeLocal : public JavaBridge {
public:
    explicit JavaBridgeLocal(DesktopHost& host);

    JavaHandle findClass(std::string_view className) override;
    JavaValue getStaticField(JavaHandle javaClass, std::string_view field,
                             const JavaType& type) override;
    JavaValue callStatic(JavaHandle javaClass, std::string_view method,
                         const JavaSignature& signature,
                         std::span<const JavaArgument> arguments) override;
    JavaHandle newObject(JavaHandle javaClass, const JavaSignature& constructor,
                         std::span<const JavaArgument> arguments) override;
    JavaValue call(JavaHandle object, std::string_view method, const JavaSignature& signature,
                   std::span<const JavaArgument> arguments) override;
    void release(JavaHandle handle) override;

    std::size_t liveHandleCount() const { return handles_.size(); }

private:
    using Method = std::function<JavaValue(std::span<const JavaArgument>)>;
    struct Member {
        JavaSignature signature;
        Method body;
    };
    struct Field {
        JavaType type;
        std::function<JavaValue()> read;
    };
    struct ClassDefinition {
        std::map<std::string, Field, std::less<>> staticFields;
        std::map<std::string, Member, std::less<>> staticMethods;
        std::map<std::string, Member, std::less<>> methods;
        std::optional<JavaSignature> constructor;
    };
    struct HandleEntry {
        std::string className;
        bool isObject = false;
    };

    void defineClasses();
    JavaHandle makeHandle(const std::string& className, bool isObject);
    const HandleEntry& entry(JavaHandle handle) const;
    void checkArguments(const JavaSignature& signature,
                        std::span<const JavaArgument> arguments) const;
    JavaValue invoke(const std::map<std::string, Member, std::less<>>& members,
                     const std::string& className, std::string_view method,
                     const JavaSignature& signature, std::span<const JavaArgument> arguments) const;

    DesktopHost& host_;
    std::map<std::string, ClassDefinition, std::less<>> classes_;
    std::unordered_map<uint64_t, HandleEntry> handles_;
    uint64_t nextHandle_ = 1;
};

}  // namespace quenzo
