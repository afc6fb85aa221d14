// JavaSignature: a method's JNI descriptor ("(Ljava/lang/String;I)V"), read into the types it
// takes and the type it answers.
//
// JNI finds a method by name and descriptor and calls it through a function of its result type,
// so every bridge call says its signature: written out as Java's tools print it, or derived from
// the arguments the call passes and the result it expects. Bridges check a call's arguments
// against it before Java sees them.
#pragma once

#include "platform/JavaType.h"
#include "platform/JavaValue.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo {

class JavaSignature {
public:
    // Reads a descriptor; raises JavaException when it is malformed or names a type the bridge
    // does not carry (arrays, long, float, ...).
    explicit JavaSignature(std::string_view descriptor);

    // The signature of a call with these arguments that expects `result`.
    static JavaSignature of(const JavaType& result, std::span<const JavaArgument> arguments = {});

    const std::string& descriptor() const { return descriptor_; }
    std::span<const JavaType> parameters() const { return parameters_; }
    const JavaType& result() const { return result_; }

    // Raises JavaException unless there is one argument per parameter, each of its type (an
    // object declared as the parameter's class).
    void check(std::span<const JavaArgument> arguments) const;

    bool operator==(const JavaSignature& other) const { return descriptor_ == other.descriptor_; }

private:
    JavaSignature(std::vector<JavaType> parameters, JavaType result);

    std::vector<JavaType> parameters_;
    JavaType result_;
    std::string descriptor_;
};

}  // namespace quenzo
