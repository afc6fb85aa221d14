// JavaException: a call through the JavaBridge failed (missing class, field or method, a wrong
// argument, a released handle, or an exception thrown on the Java side).
#pragma once

#include <stdexcept>

namespace quenzo {

class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quenzo
