// The values a JavaBridge call carries: handles of Java classes and objects, the arguments a
// call passes and the result it answers.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace quenzo {

// A class or object on the Java side; id 0 names nothing (Java's null).
struct JavaHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(JavaHandle, JavaHandle) = default;
};

// An object passed to Java: its handle and the class the method declares for that parameter
// ("android.app.Activity"), which the call's signature names.
struct JavaObject {
    JavaHandle handle;
    std::string className;
};

// A Java argument: boolean, int, double, String, or an object.
using JavaArgument = std::variant<bool, int32_t, double, std::string, JavaObject>;

// A Java result: void, boolean, int, double, String, or an object (a handle the caller releases;
// empty for Java's null).
using JavaValue = std::variant<std::monostate, bool, int32_t, double, std::string, JavaHandle>;

}  // namespace quenzo
