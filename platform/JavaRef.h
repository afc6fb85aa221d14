// JavaRef: owns one JavaBridge handle and releases it when it goes out of scope, also when the
// call that used it threw. Main thread only.
#pragma once

#include "platform/JavaBridge.h"

#include <utility>

namespace quenzo {

class JavaRef {
public:
    JavaRef(JavaBridge& bridge, JavaHandle handle) : bridge_(&bridge), handle_(handle) {}
    JavaRef(JavaRef&& other) noexcept
        : bridge_(other.bridge_), handle_(std::exchange(other.handle_, JavaHandle{})) {}
    JavaRef& operator=(JavaRef&&) = delete;
    JavaRef(const JavaRef&) = delete;
    JavaRef& operator=(const JavaRef&) = delete;
    ~JavaRef() { bridge_->release(handle_); }

    JavaHandle get() const { return handle_; }

private:
    JavaBridge* bridge_;
    JavaHandle handle_;
};

}  // namespace quenzo
