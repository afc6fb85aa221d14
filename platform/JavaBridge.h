// JavaBridge: calls into Java classes of the host by class name, member name, signature and
// arguments.
//
// Game code reaches the host activity and the two plug-ins through it (platform/android/). Every
// call says the member's signature (JavaSignature: written out, or derived from the arguments
// and the expected result), as JNI finds members by name and signature. Class and object handles
// are released by the caller (JavaRef does it on scope exit). A missing class, field or method,
// arguments that do not fit the signature, a released handle or an exception thrown on the Java
// side raises JavaException to the caller. Main thread only.
#pragma once

#include "platform/JavaException.h"
#include "platform/JavaSignature.h"
#include "platform/JavaType.h"
#include "platform/JavaValue.h"

#include <span>
#include <string_view>

namespace quenzo {

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // The class of that name ("com.tesslar.zentraextras.ZentraExtras").
    virtual JavaHandle findClass(std::string_view className) = 0;
    virtual JavaValue getStaticField(JavaHandle javaClass, std::string_view field,
                                     const JavaType& type) = 0;
    virtual JavaValue callStatic(JavaHandle javaClass, std::string_view method,
                                 const JavaSignature& signature,
                                 std::span<const JavaArgument> arguments) = 0;
    // A new instance of the class through the constructor of that signature (its result void).
    virtual JavaHandle newObject(JavaHandle javaClass, const JavaSignature& constructor,
                                 std::span<const JavaArgument> arguments) = 0;
    virtual JavaValue call(JavaHandle object, std::string_view method,
                           const JavaSignature& signature,
                           std::span<const JavaArgument> arguments) = 0;
    // Gives the handle back; releasing nothing or twice is harmless.
    virtual void release(JavaHandle handle) = 0;
};

}  // namespace quenzo
