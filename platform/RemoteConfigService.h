// RemoteConfigService: remote values (key -> text) fetched from the studio's server.
//
// The remote-configuration controller checks the service's dependencies, fetches, activates and
// reads values through service<RemoteConfigService>(). Fetched values only become readable once
// activated; both sets persist across runs, so a run that cannot reach the server reads the values
// an earlier run activated (or empty texts when there never were any).
//
// Threading: checkDependencies() completes on a worker thread. fetch() and activate() may be
// called from any thread; their completions always run on the main thread, on a later frame.
// value() and fetchInfo() are main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace quenzo {

// The dependency check's answer; everything but Available names why the service cannot run.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The enumeration name ("Available", "UnavailableDisabled", ...).
std::string_view dependencyStatusName(DependencyStatus status);

// How one fetch call ended.
enum class FetchResult { Completed, Failed, Cancelled };

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct FetchInfo {
    using Clock = std::chrono::system_clock;

    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    // When the last successful fetch ended; the epoch when there never was one.
    Clock::time_point fetchTime{};
    // Meaningful when the last status is Failure.
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    // Fetches before this moment are refused as throttled.
    Clock::time_point throttledEndTime{};
};

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;

    // Checks (and where it can, repairs) what the service needs; `done` runs on a worker thread.
    virtual void checkDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Fetches unless values younger than `minimumCacheAge` are already held; zero always asks the
    // server. `done` runs on the main thread.
    virtual void fetch(std::chrono::seconds minimumCacheAge,
                       std::function<void(FetchResult)> done) = 0;
    // Makes the last fetched values the active ones. Asynchronous: the active values change, and
    // `done` (may be empty; true when anything changed) runs, on a later frame.
    virtual void activate(std::function<void(bool changed)> done = {}) = 0;
    // The active value of `key`; empty when the key was never delivered.
    virtual std::string value(std::string_view key) const = 0;
    virtual FetchInfo fetchInfo() const = 0;
};

}  // namespace quenzo
