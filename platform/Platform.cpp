#include "platform/Platform.h"

namespace quenzo {

namespace {
Platform* currentPlatform = nullptr;
}

Platform::Platform(Services services) : services_(std::move(services)), previous_(currentPlatform) {
    currentPlatform = this;
}

Platform::~Platform() {
    if (currentPlatform == this) {
        currentPlatform = previous_;
    }
}

Platform* Platform::current() {
    return currentPlatform;
}

}  // namespace quenzo
