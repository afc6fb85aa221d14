#include "frontend/PolicyPages.h"

#include "engine/system/System.h"
#include "platform/Settings.h"

namespace quenzo {

std::string PolicyPages::address(int n) {
    return Settings::current().webHost + (n == 1 ? kTermsPath : kPrivacyPath);
}

void PolicyPages::open(int n) {
    engine::System::instance().openAddress(address(n));
}

}  // namespace quenzo
