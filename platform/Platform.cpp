#include "platform/Platform.h"

namespace quenzo {

namespace {
Platform* currentPlatform = nullptr;
}

Platform::Platform(Services services) : services_(std::move(services)), previous_(currentPlatform) {
    currentPlatform = this;
}

Platform::~Platform() {
    // The remote-configuration service goes first: its dependency check may still be finishing on
    // a worker, and that completion subscribes to the messaging client.
    services_.remoteConfig.reset();
    if (currentPlatform == this) {
        currentPlatform = previous_;
    }
}

Platform* Platform::current() {
    return currentPlatform;
}

}  // namespace quenzo
