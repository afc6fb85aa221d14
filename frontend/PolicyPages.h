// PolicyPages: the studio's terms and privacy pages, which the consent gate and the menu link to.
//
// The host is the `web_host` setting; the paths are fixed. Main thread only.
#pragma once

#include <string>

namespace quenzo::engine {
class World;
}

namespace quenzo {

class PolicyPages {
public:
    static constexpr const char* kTermsPath = "/p/terms-and-conditions.html";
    static constexpr const char* kPrivacyPath = "/p/privacy-this-privacy-policy-governs.html";

    // 1: the terms page; any other value: the privacy page.
    static std::string address(engine::World& world, int n);
    // Hands that page to the system's browser; the game stays where it is.
    static void open(engine::World& world, int n);
};

}  // namespace quenzo
