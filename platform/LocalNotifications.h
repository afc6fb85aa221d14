// LocalNotifications: notifications the device posts later on the app's behalf.
//
// The app has one channel, registered by the first initialize() of a run; the re-engagement
// component initialises (withdrawing what is scheduled) and schedules through
// service<LocalNotifications>(). The service keeps the schedule itself, across runs, and posts what
// falls due. Main thread only.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace quenzo {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 4;  // the system's levels; 4 is high
};

struct NotificationRequest {
    std::string title;
    std::string text;
    std::chrono::seconds delay{0};                       // from now to the first posting
    std::optional<std::chrono::seconds> repeatInterval;  // then again after each interval
    std::string smallIcon;                               // empty: the service's default icon
    std::string largeIcon;
    std::string customData;  // travels with the notification
};

enum class CancelPending { No, Yes };

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    // The first call of a run registers `channel`; later calls register nothing. With
    // CancelPending::Yes every scheduled notification of the app is withdrawn.
    virtual void initialize(const NotificationChannel& channel, CancelPending cancel) = 0;
    // Posts the notification on the registered channel after its delay, then after each repeat
    // interval.
    virtual void schedule(const NotificationRequest& request) = 0;
    // The custom data of the notification that opened the app, if one did.
    virtual std::optional<std::string> openedFromNotification() const = 0;
};

}  // namespace quenzo
