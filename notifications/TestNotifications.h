// TestNotifications: invites the player back with a local notification after they leave.
//
// Losing focus schedules "hey, come and play Quenzo" for 30 minutes later and then every 24 hours;
// start and every gain of focus withdraw whatever the app has scheduled. The two Send operations
// are for buttons wired in the scene. It belongs to its scene: `instance` is taken only while it
// is empty or names a destroyed component. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace quenzo {

class TestNotifications : public engine::Component {
public:
    static engine::Ref<TestNotifications> instance;

    // A one-off "Notification body" after `seconds` seconds; nothing below 1 second.
    void SendNotification(int seconds);
    // `body` after `startseconds` seconds, then every `endseconds` seconds; nothing when
    // `startseconds` is below 1.
    void SendRepeatNotification(int startseconds, int endseconds, const std::string& body);

protected:
    void onCreate() override;
    void onStart() override;
    void onFocus(bool hasFocus) override;

private:
    // Registers the channel on the run's first call; always withdraws what is scheduled.
    void InitializeNotifications();
};

}  // namespace quenzo
