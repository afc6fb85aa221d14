/*
 * Turns a button press into a delayed page opening: the press starts a routine, which waits and
 * then hands the address to the system.
 */
#include "frontend/FacebookAndTwitter.h"

#include "engine/core/World.h"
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
    // The setting is read after the wait, so the address held at that moment is the one opened.
    service<engine::System>().openAddress(service<Settings>().facebookPageUrl);
}

engine::Routine FacebookAndTwitter::OpenTwitterPage() {
    co_await engine::waitSeconds(1.0);
    service<engine::System>().openAddress(service<Settings>().twitterPageUrl);
}

}  // namespace quenzo
