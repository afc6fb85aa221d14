/*
 * Holds pending notifications in memory, mirrors them to a file and posts them once the configured
 * clock passes their due moment. The constructor loads the stored schedule before it registers the
 * frame pump, and from then on each frame runs deliverDue. initialize should come before schedule,
 * because it supplies the channel id copied into each new entry. Due moments are absolute, so time
 * spent with the program closed counts towards them, and overdue entries are posted on the first
 * pump after a restart.
 */
#include "platform/local/LocalNotificationsLocal.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/system/System.h"
#include "platform/local/JsonFile.h"

namespace quenzo {

using engine::Log;

namespace {

constexpr std::string_view kPrefix = "[notifications]";

int64_t toMilliseconds(LocalNotificationsLocal::Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Stored moments and spans the schedule could have written: due between 1970 and 2200, waits and
// repeats of at most ten years. Anything else would overflow the clock.
constexpr int64_t kLatestDueMs = 7'258'118'400'000;
// This comes to 316,224,000 seconds. A repeat of that length added to the latest due moment still
// ends near 2210, within the range of a 64-bit nanosecond clock, which runs out in 2262.
constexpr int64_t kLongestSeconds = 10LL * 366 * 24 * 60 * 60;

bool possibleSeconds(int64_t seconds) {
    return seconds >= 0 && seconds <= kLongestSeconds;
}

// Null marks a request without a repeat; load reads it back as such.
nlohmann::json optionalSeconds(const std::optional<std::chrono::seconds>& seconds) {
    return seconds ? nlohmann::json(seconds->count()) : nlohmann::json(nullptr);
}

}  // namespace

LocalNotificationsLocal::LocalNotificationsLocal(engine::World& world, Config config)
    : trace_(world.trace()), config_(std::move(config)) {
    // Looked up once at construction. It is true only with a non-null desktop, which is why
    // deliver can use that pointer without another check.
    desktopNotifier_ = config_.desktop != nullptr && config_.desktop->isOnPath("notify-send");
    load();
    // The callback uses this object's members. deliveryPump_ is declared last, so it is destroyed
    // first, while the schedule still exists.
    deliveryPump_ = world.addFramePump([this] { deliverDue(); });
}

void LocalNotificationsLocal::initialize(const NotificationChannel& channel, CancelPending cancel) {
    // Only the first call registers a channel; later calls keep the first id even if they pass
    // another one. Cancelling below is independent of this and works on every call.
    if (!channelRegistered_) {
        channelRegistered_ = true;
        channelId_ = channel.id;
        trace_.write("notification", {{"action", "channel"},
                                      {"id", channel.id},
                                      {"name", channel.name},
                                      {"description", channel.description},
                                      {"importance", channel.importance}});
    }
    if (cancel == CancelPending::Yes) {
        // Taken before the clear so that the trace can tell how many entries were dropped.
        std::size_t count = scheduled_.size();
        scheduled_.clear();
        save();
        trace_.write("notification", {{"action", "cancelled_all"}, {"count", count}});
    }
}

void LocalNotificationsLocal::schedule(const NotificationRequest& request) {
    if (!channelRegistered_) {
        // Only a warning: the entry is still scheduled, with an empty channel id.
        Log::warning("{} scheduled before initialize; no channel is registered", kPrefix);
    }
    Entry entry{channelId_, request, config_.now() + request.delay};
    // The trace fields are built while the entry is whole, since it is moved into the list further
    // down.
    nlohmann::ordered_json fields = traceFields("scheduled", entry);
    fields["delay_s"] = request.delay.count();
    trace_.write("notification", fields);
    scheduled_.push_back(std::move(entry));
    save();
}

void LocalNotificationsLocal::deliverDue() {
    if (scheduled_.empty()) {
        return;
    }
    Clock::time_point now = config_.now();
    bool changed = false;
    // The index advances only when an entry stays. After an erase the next entry has moved into
    // the same slot, and advancing would skip it.
    for (std::size_t i = 0; i < scheduled_.size();) {
        Entry& entry = scheduled_[i];
        if (entry.due > now) {
            ++i;
            continue;
        }
        // Posting comes before the save, so a process killed in between posts the entry again on
        // its next start.
        deliver(entry);
        changed = true;
        // A repeat of zero passes the checks in load, so it is treated as a one-off here; dividing
        // by it below would be undefined.
        if (entry.request.repeatInterval && entry.request.repeatInterval->count() > 0) {
            auto interval = *entry.request.repeatInterval;
            // Whole intervals that have passed since the due moment. With due at 100 s, an
            // interval of 60 s and now at 250 s, missed is 2 and due becomes 100 + 60 * 3 = 280 s.
            // The extra one puts due strictly after now, even when now falls exactly on a
            // multiple, and the original rhythm is kept.
            auto missed = (now - entry.due) / interval;
            entry.due += interval * (missed + 1);
            ++i;
        } else {
            scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // One save covers all deliveries of this pass, and frames that post nothing leave the file
    // alone.
    if (changed) {
        save();
    }
}

void LocalNotificationsLocal::deliver(const Entry& entry) {
    trace_.write("notification", traceFields("delivered", entry));
    Log::info("{} posted \"{}\"", kPrefix, entry.request.title);
    if (desktopNotifier_) {
        // "--" ends the options, so a title that starts with '-' is still shown as a title.
        config_.desktop->launch({"notify-send", "--app-name=" + config_.desktop->productName(),
                                 "--", entry.request.title, entry.request.text});
    }
}

nlohmann::ordered_json LocalNotificationsLocal::traceFields(const std::string& action,
                                                            const Entry& entry) const {
    const NotificationRequest& request = entry.request;
    return {{"action", action},
            {"channel", entry.channelId},
            {"title", request.title},
            {"text", request.text},
            {"repeat_s", optionalSeconds(request.repeatInterval)},
            {"small_icon", request.smallIcon},
            {"large_icon", request.largeIcon},
            {"data", request.customData}};
}

void LocalNotificationsLocal::load() {
    std::optional<nlohmann::json> document = JsonFile::read(config_.scheduleFile, kPrefix);
    if (!document) {
        return;
    }
    const nlohmann::json* list = nullptr;
    if (document->is_object()) {
        auto found = document->find("scheduled");
        if (found != document->end() && found->is_array()) {
            list = &*found;
        }
    }
    if (list == nullptr) {
        Log::error("{} {} holds no schedule; starting with none", kPrefix,
                   config_.scheduleFile.string());
        return;
    }
    for (const nlohmann::json& item : *list) {
        // The try block sits inside the loop, so a damaged entry costs only itself. Skipped
        // entries stay in the file until the next save rewrites it from memory.
        try {
            Entry entry;
            entry.channelId = item.at("channel").get<std::string>();
            entry.request.title = item.at("title").get<std::string>();
            entry.request.text = item.at("text").get<std::string>();
            // value falls back when the key is absent, whereas at throws, so channel, title, text
            // and due_ms are required and the rest are optional. A key that is present with the
            // wrong type throws in both cases.
            entry.request.smallIcon = item.value("small_icon", "");
            entry.request.largeIcon = item.value("large_icon", "");
            entry.request.customData = item.value("data", "");
            const int64_t delay = item.value("delay_s", int64_t{0});
            const nlohmann::json repeat = item.value("repeat_s", nlohmann::json());
            const int64_t dueMs = item.at("due_ms").get<int64_t>();
            // The raw integers are checked before any chrono conversion, because scaling them to
            // the clock's finer ticks could overflow.
            if (!possibleSeconds(delay) ||
                (!repeat.is_null() && !possibleSeconds(repeat.get<int64_t>())) || dueMs < 0 ||
                dueMs > kLatestDueMs) {
                Log::error("{} skipped a schedule entry with an impossible time", kPrefix);
                continue;
            }
            entry.request.delay = std::chrono::seconds(delay);
            if (!repeat.is_null()) {
                entry.request.repeatInterval = std::chrono::seconds(repeat.get<int64_t>());
            }
            entry.due = Clock::time_point(
                std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(dueMs)));
            scheduled_.push_back(std::move(entry));
        } catch (const nlohmann::json::exception& error) {
            Log::error("{} skipped a damaged schedule entry: {}", kPrefix, error.what());
        }
    }
}

// Writes the complete list each time. When the write fails, the schedule in memory stays in use
// and the next change tries the whole list again.
void LocalNotificationsLocal::save() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& entry : scheduled_) {
        list.push_back({{"channel", entry.channelId},
                        {"title", entry.request.title},
                        {"text", entry.request.text},
                        {"small_icon", entry.request.smallIcon},
                        {"large_icon", entry.request.largeIcon},
                        {"data", entry.request.customData},
                        {"delay_s", entry.request.delay.count()},
                        {"repeat_s", optionalSeconds(entry.request.repeatInterval)},
                        {"due_ms", toMilliseconds(entry.due)}});
    }
    JsonFile::write(config_.scheduleFile, {{"scheduled", list}}, kPrefix);
}

}  // namespace quenzo
