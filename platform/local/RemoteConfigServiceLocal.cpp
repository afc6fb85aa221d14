/*
 * Holds two maps of text values, fetched and active, and moves values through them in steps. A
 * fetch is posted to the main thread, where startFetch either answers it at once or queues a
 * request. The frame pump polls that queue, evaluate turns a finished answer into fetched_ and
 * info_, and activate later copies fetched_ to active_, which is what value reads. save writes the
 * maps and the fetch information to the state file, and the constructor loads them back.
 */
#include "platform/local/RemoteConfigServiceLocal.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/system/System.h"
#include "platform/local/JsonFile.h"
#include "platform/local/RemoteValuesDocument.h"

#include <charconv>

namespace quenzo {

using engine::Log;
using Clock = FetchInfo::Clock;

namespace {

constexpr std::chrono::seconds kDefaultRetryAfter{60};
// A server asking for a longer pause than a day is taken to mean a day.
constexpr std::chrono::seconds kLongestRetryAfter{24 * 60 * 60};
constexpr std::string_view kPrefix = "[remoteconfig]";

int64_t toMilliseconds(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// A stored moment before 1970 or after 2200 was not written by us: it reads as never.
Clock::time_point fromMilliseconds(int64_t milliseconds) {
    // The limit also keeps the cast below in range: 7,258,118,400,000 ms is about 7.26e18 ns,
    // under the 64-bit limit of about 9.22e18, should the clock count in nanoseconds.
    constexpr int64_t kLatest = 7'258'118'400'000;
    if (milliseconds < 0 || milliseconds > kLatest) {
        return Clock::time_point();
    }
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(milliseconds)));
}

// These words are part of the file format: readState compares against the same ones and takes an
// unknown word as pending.
std::string_view statusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "success";
        case LastFetchStatus::Failure:
            return "failure";
        case LastFetchStatus::Pending:
            return "pending";
    }
    return "pending";
}

std::string_view reasonName(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::Invalid:
            return "invalid";
        case FetchFailureReason::Throttled:
            return "throttled";
        case FetchFailureReason::Error:
            return "error";
    }
    return "invalid";
}

// Seconds of a Retry-After header; the default for an absent or date-form value.
std::chrono::seconds retryAfter(const std::optional<std::string>& header) {
    if (!header) {
        return kDefaultRetryAfter;
    }
    long long seconds = 0;
    const char* end = header->data() + header->size();
    // from_chars skips no leading space and stops at the first character that is not a digit, so
    // position == end proves that the whole header is a number. "120" gives 120 s; "120 s" and a
    // date give the default.
    auto [position, error] = std::from_chars(header->data(), end, seconds);
    // A number too large for a long long still asks for a long pause, so it gives a day, not the
    // default. An empty header cannot be out of range, so front() has a character to read.
    if (error == std::errc::result_out_of_range && position == end && header->front() != '-') {
        return kLongestRetryAfter;
    }
    if (error != std::errc() || position != end || seconds < 0) {
        Log::warning("{} Retry-After \"{}\" is not a number of seconds; waiting {} s", kPrefix,
                     engine::OutsideText::escaped(*header), kDefaultRetryAfter.count());
        return kDefaultRetryAfter;
    }
    return std::min(std::chrono::seconds(seconds), kLongestRetryAfter);
}

}  // namespace

RemoteConfigServiceLocal::RemoteConfigServiceLocal(engine::World& world, engine::HttpClient& http,
                                                   Config config)
    : engine_(world), http_(http), config_(std::move(config)) {
    load();
    requestPump_ = engine_.addFramePump([this] { pollRequests(); });
}

RemoteConfigServiceLocal::~RemoteConfigServiceLocal() {
    requestPump_.reset();
    // The worker's completion may still be asking this service for a fetch: it finishes before
    // anything it reaches goes away.
    if (checker_.joinable()) {
        checker_.join();
    }
    // Fetches and activations still queued hold only a weak_ptr to this flag: once it has expired
    // they return without touching the service, and their completions are not called.
    alive_.reset();
}

void RemoteConfigServiceLocal::checkDependencies(std::function<void(DependencyStatus)> done) {
    // Assigning to a thread that is still joinable ends the program, so an earlier check is joined
    // first. The caller waits until that check and its completion are over.
    if (checker_.joinable()) {
        checker_.join();
    }
    // The external work begins on the calling thread, before the worker exists, and ends as the
    // worker's last step, after the completion's release is posted.
    checker_ = std::thread(
        [this, done = std::move(done), work = engine_.externalWork().begin()]() mutable {
            DependencyStatus status = checkAddress();
            if (done) {
                done(status);
            }
            // What the completion holds (a share of the component that asked) is let go on the
            // main thread, where the rest of the game lets go of it.
            engine_.mainThread().post([held = std::move(done)] {});
            work.end();
        });
}

// Reads only config_, which does not change after construction, so the worker and startFetch can
// both call it without a lock.
DependencyStatus RemoteConfigServiceLocal::checkAddress() const {
    const std::string& address = config_.address;
    if (address.empty()) {
        return DependencyStatus::UnavailableDisabled;
    }
    bool secure = address.rfind("https://", 0) == 0;
    bool loopback = config_.allowLoopbackHttp && address.rfind("http://127.0.0.1", 0) == 0;
    return secure || loopback ? DependencyStatus::Available : DependencyStatus::UnavailableInvalid;
}

void RemoteConfigServiceLocal::fetch(std::chrono::seconds minimumCacheAge,
                                     std::function<void(FetchResult)> done) {
    // May arrive from the dependency check's worker: the request itself starts on the main thread.
    engine_.mainThread().post([this, alive = std::weak_ptr<bool>(alive_), minimumCacheAge,
                               done = std::move(done)]() mutable {
        if (!alive.expired()) {
            startFetch(minimumCacheAge, std::move(done));
        }
    });
}

// The checks run in order: fresh values, throttle, placeholder, address, network. The first that
// applies ends the call; only a fetch that passes them all sends a request.
void RemoteConfigServiceLocal::startFetch(std::chrono::seconds minimumCacheAge,
                                          std::function<void(FetchResult)> done) {
    // Moves the completion out, so each branch that uses it returns straight after. The posted
    // call holds the completion and the result but not the service, so it needs no alive check.
    auto finish = [&](FetchResult result) {
        if (done) {
            engine_.mainThread().post([done = std::move(done), result] { done(result); });
        }
    };
    Clock::time_point now = config_.now();
    // A success 600 s ago satisfies a minimum age of 3600 s without a request; at exactly 3600 s
    // it no longer does. A failure recorded since replaces the Success status, so the next fetch
    // is not answered from the held values, however young they are.
    bool fresh = info_.lastFetchStatus == LastFetchStatus::Success &&
                 now - info_.fetchTime < minimumCacheAge;
    if (fresh) {
        finish(FetchResult::Completed);
        return;
    }
    if (now < info_.throttledEndTime) {
        Log::warning("{} fetch refused: throttled", kPrefix);
        fail(FetchFailureReason::Throttled);
        finish(FetchResult::Failed);
        return;
    }
    if (config_.placeholder) {
        Log::info("{} no remote-configuration server is set (remote_config_url); nothing fetched",
                  kPrefix);
        // Kept as a refused request's failure is, so the fetch information reads the same.
        fail(FetchFailureReason::Error);
        save();
        finish(FetchResult::Failed);
        return;
    }
    if (checkAddress() != DependencyStatus::Available) {
        Log::error("{} no usable address configured (\"{}\")", kPrefix,
                   engine::OutsideText::escaped(config_.address));
        fail(FetchFailureReason::Error);
        finish(FetchResult::Failed);
        return;
    }
    if (!engine_.services().get<engine::System>().isNetworkReachable()) {
        Log::warning("{} fetch failed: the network is not reachable", kPrefix);
        fail(FetchFailureReason::Error);
        finish(FetchResult::Failed);
        return;
    }
    // Fetches asked for while another is running are not merged: each has its own request and
    // completion.
    pending_.push_back(
        {http_.get(config_.address, {.maxBodyBytes = config_.maxBodyBytes}), std::move(done)});
}

void RemoteConfigServiceLocal::pollRequests() {
    for (std::size_t i = 0; i < pending_.size();) {
        // The index moves on only past a request still running. Erasing shifts the next entry into
        // place i: with A, B, C pending and B done, C is looked at next, at index 1.
        if (!pending_[i].request->isDone()) {
            ++i;
            continue;
        }
        PendingFetch finished = std::move(pending_[i]);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        FetchResult result = evaluate(*finished.request);
        // Saved after a failure as well, so that the throttle end set by a 429 survives a restart.
        save();
        if (finished.done) {
            finished.done(result);
        }
    }
}

FetchResult RemoteConfigServiceLocal::evaluate(const engine::HttpRequest& request) {
    if (request.isNetworkError()) {
        Log::error("{} fetch failed: {}", kPrefix, request.errorText());
        fail(FetchFailureReason::Error);
        return FetchResult::Failed;
    }
    // Tested ahead of isHttpError so that a 429 is recorded as Throttled with an end time, not as
    // a plain Error.
    if (request.status() == 429) {
        std::chrono::seconds wait = retryAfter(request.header("Retry-After"));
        Log::warning("{} the server throttles fetches for {} s", kPrefix, wait.count());
        fail(FetchFailureReason::Throttled);
        info_.throttledEndTime = config_.now() + wait;
        return FetchResult::Failed;
    }
    if (request.isHttpError()) {
        Log::error("{} fetch failed: HTTP {}", kPrefix, request.status());
        fail(FetchFailureReason::Error);
        return FetchResult::Failed;
    }
    RemoteValuesDocument::Read read = RemoteValuesDocument::read(request.bodyText());
    if (!read.values) {
        Log::error("{} the remote document is refused ({}); keeping the values held", kPrefix,
                   read.error);
        fail(FetchFailureReason::Error);
        return FetchResult::Failed;
    }
    // The whole map is replaced, so a key gone from the document is gone from fetched_ too, while
    // active_ waits for activate. A success does not reset lastFetchFailureReason, so it must be
    // read together with the status.
    fetched_ = std::move(*read.values);
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = config_.now();
    return FetchResult::Completed;
}

// Leaves fetchTime and throttledEndTime alone, so a fetch refused during a pause does not lengthen
// it.
void RemoteConfigServiceLocal::fail(FetchFailureReason reason) {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
}

void RemoteConfigServiceLocal::activate(std::function<void(bool changed)> done) {
    // Activation lands on a later frame: a value read right after asking still reads the old one.
    engine_.mainThread().post([this, alive = std::weak_ptr<bool>(alive_), done = std::move(done)] {
        if (alive.expired()) {
            return;
        }
        // fetched_ is copied, not moved, so it stays for the next comparison: with "3" fetched
        // over an active "2", the first call reports true and a second one false.
        bool changed = active_ != fetched_;
        active_ = fetched_;
        if (changed) {
            save();
        }
        if (done) {
            done(changed);
        }
    });
}

std::string RemoteConfigServiceLocal::value(std::string_view key) const {
    auto found = active_.find(key);
    return found == active_.end() ? std::string() : found->second;
}

FetchInfo RemoteConfigServiceLocal::fetchInfo() const {
    return info_;
}

void RemoteConfigServiceLocal::load() {
    std::optional<nlohmann::json> document = JsonFile::read(config_.stateFile, kPrefix);
    if (!document) {
        return;
    }
    if (!document->is_object()) {
        Log::error("{} {} holds no saved state; starting from empty", kPrefix,
                   config_.stateFile.string());
        return;
    }
    // readState fills the members as it goes, and an entry of the wrong type, such as a number
    // under "status", throws midway. The handler resets both maps and the information together, so
    // no half-read state is kept.
    try {
        readState(*document);
    } catch (const nlohmann::json::exception& error) {
        Log::error("{} {} is damaged ({}); starting from empty", kPrefix,
                   config_.stateFile.string(), error.what());
        fetched_.clear();
        active_.clear();
        info_ = FetchInfo{};
    }
}

void RemoteConfigServiceLocal::readState(const nlohmann::json& document) {
    auto readValues = [&](const char* name, Values& into) {
        auto found = document.find(name);
        if (found == document.end() || !found->is_object()) {
            return;
        }
        for (auto& [key, item] : found->items()) {
            if (item.is_string()) {
                into[key] = item.get<std::string>();
            }
        }
    };
    readValues("fetched", fetched_);
    readValues("active", active_);
    const nlohmann::json info = document.value("info", nlohmann::json::object());
    if (!info.is_object()) {
        return;
    }
    std::string status = info.value("status", "pending");
    info_.lastFetchStatus = status == "success"   ? LastFetchStatus::Success
                            : status == "failure" ? LastFetchStatus::Failure
                                                  : LastFetchStatus::Pending;
    std::string reason = info.value("failure_reason", "invalid");
    info_.lastFetchFailureReason = reason == "throttled" ? FetchFailureReason::Throttled
                                   : reason == "error"   ? FetchFailureReason::Error
                                                         : FetchFailureReason::Invalid;
    info_.fetchTime = fromMilliseconds(info.value("fetch_time_ms", int64_t{0}));
    info_.throttledEndTime = fromMilliseconds(info.value("throttled_end_ms", int64_t{0}));
    // No throttle we set lasts longer than a day from now.
    if (info_.throttledEndTime > config_.now() + kLongestRetryAfter) {
        info_.throttledEndTime = Clock::time_point();
    }
}

// Uses the keys readState looks for, so the two must change together. Storing both maps lets
// values fetched but not yet activated wait through a restart.
void RemoteConfigServiceLocal::save() const {
    nlohmann::json document = {{"fetched", fetched_},
                               {"active", active_},
                               {"info",
                                {{"status", statusName(info_.lastFetchStatus)},
                                 {"failure_reason", reasonName(info_.lastFetchFailureReason)},
                                 {"fetch_time_ms", toMilliseconds(info_.fetchTime)},
                                 {"throttled_end_ms", toMilliseconds(info_.throttledEndTime)}}}};
    JsonFile::write(config_.stateFile, document, kPrefix);
}

}  // namespace quenzo
