#include "frontend/FacebookAndTwitter.h"

#include "engine/system/System.h"
#include "platform/Settings.h"

namespace quenzo {

void FacebookAndTwitter::Facebook() {
    startRoutine(OpenFacebookPage());
}

void FacebookAndTwitter::Twitter() {
    startRoutine(OpenTwitterPage());
}

void FacebookAndTwitter::onDisable() {
    stopAllRoutines();
}

engine::Routine FacebookAndTwitter::OpenFacebookPage() {
    co_await engine::waitSeconds(1.0);
    engine::System::instance().openAddress(Settings::current().facebookPageUrl);
}

engine::Routine FacebookAndTwitter::OpenTwitterPage() {
    co_await engine::waitSeconds(1.0);
    engine::System::instance().openAddress(Settings::current().twitterPageUrl);
}

}  // namespace quenzo
