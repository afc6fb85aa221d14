// JavaBridge: calls into Java classes of the host by class name, method name and arguments.
//
// Game code reaches the host activity and the two plug-ins through it (platform/android/). Class
// and object handles are released by the caller (JavaRef does it on scope exit). A missing class,
// field or method, a wrong argument or a released handle raises JavaException to the caller.
// Main thread only.
#pragma once

#include "platform/JavaException.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace quenzo {

// A class or object on the Java side; id 0 names nothing.
struct JavaHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(JavaHandle, JavaHandle) = default;
};

// A Java argument or result: void, boolean, int, double, String, or an object.
using JavaValue = std::variant<std::monostate, bool, int32_t, double, std::string, JavaHandle>;

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    virtual JavaHandle findClass(std::string_view className) = 0;
    virtual JavaValue getStaticField(JavaHandle javaClass, std::string_view field) = 0;
    virtual JavaValue callStatic(JavaHandle javaClass, std::string_view method,
                                 std::span<const JavaValue> arguments) = 0;
    // A new instance of the class through its constructor.
    virtual JavaHandle newObject(JavaHandle javaClass, std::span<const JavaValue> arguments) = 0;
    virtual JavaValue call(JavaHandle object, std::string_view method,
                           std::span<const JavaValue> arguments) = 0;
    // Gives the handle back; releasing nothing or twice is harmless.
    virtual void release(JavaHandle handle) = 0;
};

}  // namespace quenzo
