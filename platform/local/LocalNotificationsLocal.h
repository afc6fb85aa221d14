// LocalNotificationsLocal: local notifications for desktop and headless runs.
//
// The schedule (each request with the wall-clock moment it falls due) is kept in one JSON file of
// the data folder, written whole after every change, so it survives restarts. A frame pump posts
// what has fallen due: always as a `notification` trace line, and in a window run through the
// desktop's notify-send when it is installed. A repeating notification then waits for its next
// interval (after a long absence it is posted once, not once per missed interval); a one-off one
// leaves the schedule. Every change is traced too (actions channel, scheduled, cancelled_all,
// delivered) in the world's trace. Log lines start with "[notifications]". Main thread only; the
// world it was given must outlive it (as a service of that world it does).
#pragma once

#include "engine/core/HookList.h"
#include "platform/LocalNotifications.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace quenzo::engine {
class Trace;
class System;
class World;
}  // namespace quenzo::engine

namespace quenzo {

class LocalNotificationsLocal : public LocalNotifications {
public:
    using Clock = std::chrono::system_clock;

    struct Config {
        std::filesystem::path scheduleFile;
        // Hands due notifications to the desktop's notify-send through this system (window runs);
        // null: they are only recorded. Must outlive the service.
        engine::System* desktop = nullptr;
        // The wall clock; tests move it forward.
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
    };

    LocalNotificationsLocal(engine::World& world, Config config);

    void initialize(const NotificationChannel& channel, CancelPending cancel) override;
    void schedule(const NotificationRequest& request) override;
    std::optional<std::string> openedFromNotification() const override { return std::nullopt; }

    // Posts every notification whose moment has come; the frame pump calls it.
    void deliverDue();
    std::size_t scheduledCount() const { return scheduled_.size(); }

private:
    struct Entry {
        std::string channelId;
        NotificationRequest request;
        Clock::time_point due;
    };

    void deliver(const Entry& entry);
    void load();
    void save() const;
    nlohmann::ordered_json traceFields(const std::string& action, const Entry& entry) const;

    engine::Trace& trace_;
    Config config_;
    bool channelRegistered_ = false;
    std::string channelId_;
    std::vector<Entry> scheduled_;
    bool desktopNotifier_ = false;
    engine::Subscription deliveryPump_;
};

}  // namespace quenzo
