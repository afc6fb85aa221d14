/*
 * Builds a page's address from the host setting and opens it.
 */
#include "frontend/PolicyPages.h"

#include "engine/core/World.h"
#include "engine/system/System.h"
#include "platform/Settings.h"

namespace quenzo {

std::string PolicyPages::address(engine::World& world, int n) {
    // The paths bring their own leading slash, so the host should end without one.
    return world.services().get<Settings>().webHost + (n == 1 ? kTermsPath : kPrivacyPath);
}

void PolicyPages::open(engine::World& world, int n) {
    world.services().get<engine::System>().openAddress(address(world, n));
}

}  // namespace quenzo
