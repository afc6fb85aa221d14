/*
 * Schedules local notifications through the LocalNotifications service and withdraws pending ones
 * while the player is present. Start and focus gain both go through InitializeNotifications(), and
 * focus loss schedules the reminder. Since the withdrawal is not limited to the reminder, a
 * notification scheduled by either Send method is also dropped if focus returns before it is due.
 */
#include "notifications/TestNotifications.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "platform/LocalNotifications.h"

namespace quenzo {

using engine::Log;
using std::chrono::hours;
using std::chrono::minutes;

engine::Ref<TestNotifications> TestNotifications::instance;

namespace {

const NotificationChannel kChannel{"channel_id", "Default Channel", "Generic notifications", 4};

}  // namespace

// A later component leaves a live holder in place, yet its own onStart() and onFocus() still run
// in full, as neither looks at `instance`.
void TestNotifications::onCreate() {
    if (!instance || instance->isDestroyed()) {
        instance = this;
    }
}

void TestNotifications::onStart() {
    Log::info("TestNotifications: start");
    InitializeNotifications();
}

void TestNotifications::onFocus(bool hasFocus) {
    if (hasFocus) {
        Log::info("TestNotifications: focus gained");
        InitializeNotifications();
        return;
    }
    // A player who leaves at 18:00 and stays away is called at 18:30 and then at that time each
    // day. The withdrawal on focus gain keeps repeated absences from piling up reminders.
    service<LocalNotifications>().schedule(
        {.title = "Quenzo",
         .text = "hey, come and play Quenzo",
         .delay = hours(0) + minutes(30) + std::chrono::seconds(0),
         .repeatInterval = hours(24) + minutes(0) + std::chrono::seconds(0),
         .smallIcon = "",
         .largeIcon = "",
         .customData = "Quenzo"});
}

void TestNotifications::SendNotification(int seconds) {
    Log::info("TestNotifications: SendNotification {}", seconds);
    // Zero and negative delays end here, logged but not scheduled.
    if (seconds < 1) {
        return;
    }
    Log::info("TestNotifications: scheduling a notification in {} s", seconds);
    service<LocalNotifications>().schedule(
        {.title = "Quenzo",
         .text = "Notification body",
         .delay = hours(0) + minutes(0) + std::chrono::seconds(seconds),
         .repeatInterval = std::nullopt,
         .smallIcon = "",
         .largeIcon = "",
         .customData = "Opened from Pallo Notification"});
}

// With 60 and 3600, `body` appears after a minute and then every hour.
void TestNotifications::SendRepeatNotification(int startseconds, int endseconds,
                                               const std::string& body) {
    Log::info("TestNotifications: SendRepeatNotification {} {}", startseconds, endseconds);
    if (startseconds < 1) {
        return;
    }
    Log::info("TestNotifications: scheduling a repeating notification in {} s, every {} s",
              startseconds, endseconds);
    service<LocalNotifications>().schedule({.title = "Quenzo",
                                            .text = body,
                                            .delay = std::chrono::seconds(startseconds),
                                            .repeatInterval = std::chrono::seconds(endseconds),
                                            .smallIcon = "",
                                            .largeIcon = "",
                                            .customData = "Quenzo"});
}

void TestNotifications::InitializeNotifications() {
    // This runs again on every focus gain, so it relies on initialize() accepting repeated calls
    // with the same channel.
    service<LocalNotifications>().initialize(kChannel, CancelPending::Yes);
}

}  // namespace quenzo
