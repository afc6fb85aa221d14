/*
 * Carries remote values from the service into the preferences store. onStart registers the
 * controller's own callbacks and only then begins the dependency check, whose completion triggers
 * the first fetch; onPause starts later ones. A fetch ends in FetchComplete, which activates the
 * values before NotifyRemoteConfigSuccess lets the subscribers read them. A value that does not
 * parse travels as an UnparsedValue from parseInteger up to that notification, which logs it, so
 * the preferences not yet reached keep what they held.
 */
#include "remoteconfig/FirebaseController.h"

#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/runtime/Engine.h"
#include "platform/MessagingClient.h"
#include "platform/PreferenceStore.h"
#include "platform/RemoteConfigService.h"
#include "remoteconfig/RemoteInteger.h"

#include <fmt/chrono.h>

#include <ctime>
#include <optional>
#include <stdexcept>

namespace quenzo {

using engine::Log;

// onStart and onPause compare themselves with this reference, so a surplus copy neither subscribes
// nor fetches.
engine::Ref<FirebaseController> FirebaseController::instance;

namespace {

// A remote value that does not parse ends the configuration cycle at its key.
class UnparsedValue : public std::invalid_argument {
public:
    // The text comes from outside, so it is escaped before it enters the message. Only a truly
    // empty text counts as missing: "  " fails to parse as well, but is reported as a wrong value.
    UnparsedValue(std::string_view valueKey, const std::string& text)
        : std::invalid_argument(fmt::format("[remoteconfig] the remote value of \"{}\" is not an "
                                            "integer: \"{}\"",
                                            valueKey, engine::OutsideText::escaped(text))),
          missing(text.empty()),
          key(valueKey) {}

    // Never delivered by the service: a fresh install, or no fetch has succeeded yet.
    bool missing;
    // An owned copy, because the exception can outlive the view it was built from.
    std::string key;
};

// Turns the parser's empty result into an exception, so a caller can read several values in a row
// and stop at the first bad one without checking each.
int32_t parseInteger(std::string_view key, const std::string& text) {
    std::optional<int32_t> value = RemoteInteger::parse(text);
    if (!value) {
        throw UnparsedValue(key, text);
    }
    return *value;
}

// Formats in UTC whatever the device's time zone, to the whole second; the clock's epoch gives
// "1970-01-01 00:00:00 UTC" on a system clock.
std::string formatTime(FetchInfo::Clock::time_point time) {
    std::time_t seconds = FetchInfo::Clock::to_time_t(time);
    return fmt::format("{:%Y-%m-%d %H:%M:%S} UTC", fmt::gmtime(seconds));
}

}  // namespace

void FirebaseController::onCreate() {
    Log::info("FirebaseController: created");
    if (!engine::claimKeptInstance(instance, *this)) {
        return;
    }
}

void FirebaseController::onStart() {
    // A copy that destroyed itself on creation is still around until the frame ends.
    if (instance.get() != this) {
        return;
    }
    Log::info("FirebaseController: start");
    // Both subscriptions come before the dependency check starts, since its completion runs on
    // another thread and walks FirebaseInitialized; a callback added after that walk would not be
    // called.
    FirebaseInitialized.push_back([this] { ActivateRemoteConfig(); });
    RemoteConfigSuccess.push_back([this] { AssignLaunchAdStatusValues(); });

    // Set before the check for the same reason: the completion's first fetch already uses this
    // pointer.
    remoteConfig_ = &service<RemoteConfigService>();
    // The messaging client is optional: a null result only skips the two subscriptions in
    // DependencyCheckFinished, while remote configuration works as usual.
    messaging_ = engine().services().find<MessagingClient>();
    // The worker finishes quickly, but it must never outlive this component's memory: it keeps a
    // share of it until its completion has run.
    remoteConfig_->checkDependencies(
        [this, keepAlive = shared_from_this()](DependencyStatus status) {
            DependencyCheckFinished(status);
        });
}

void FirebaseController::DependencyCheckFinished(DependencyStatus status) {
    // Any other status leaves isFirebaseInitialized false, so there is no first fetch and
    // returning from the background does not start one either.
    if (status != DependencyStatus::Available) {
        Log::error("[remoteconfig] Could not resolve all dependencies: {}",
                   dependencyStatusName(status));
        return;
    }
    Log::info("FirebaseController: dependencies available");
    for (const auto& callback : FirebaseInitialized) {
        callback();
    }
    // Set after the callbacks have run, so until the first fetch has been requested a resume does
    // not request one of its own.
    isFirebaseInitialized = true;
    if (messaging_ != nullptr) {
        // Both handlers hold a Ref and test it on each call, so a token or message that arrives
        // after the controller is gone is dropped.
        messaging_->subscribeTokenReceived(
            [self = engine::Ref<FirebaseController>(this)](const std::string& token) {
                if (self) {
                    self->OnTokenReceived(token);
                }
            });
        messaging_->subscribeMessageReceived(
            [self = engine::Ref<FirebaseController>(this)](const MessagingMessage& message) {
                if (self) {
                    self->OnMessageReceived(message);
                }
            });
    }
}

void FirebaseController::ActivateRemoteConfig() {
    FetchDataAsync();
}

void FirebaseController::FetchDataAsync() {
    Log::info("Fetching data...");
    remoteConfig_->fetch(std::chrono::seconds(0),
                         [self = engine::Ref<FirebaseController>(this)](FetchResult result) {
                             if (!self) {
                                 return;
                             }
                             // An exception from the evaluation is logged here and does not reach
                             // the service that runs this completion.
                             try {
                                 self->FetchComplete(result);
                             } catch (const std::exception& error) {
                                 Log::exception("{}", error.what());
                             }
                         });
}

// Judges two things in turn: the result handed in, then the status the service recorded. A
// throttled failure, for example, activates and notifies in the first part, then logs the end of
// the throttling in the second. A successful result notifies nobody in the first part; that
// happens under LastFetchStatus::Success.
void FirebaseController::FetchComplete(FetchResult result) {
    if (result == FetchResult::Cancelled) {
        remoteConfig_->activate();
        NotifyRemoteConfigSuccess();
        Log::info("Fetch canceled.");
    } else if (result == FetchResult::Failed) {
        remoteConfig_->activate();
        NotifyRemoteConfigSuccess();
        Log::info("Fetch encountered an error.");
    } else {
        Log::info("Fetch completed successfully!");
    }

    FetchInfo info = remoteConfig_->fetchInfo();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
            // Activation must precede the notification: fetched values are not what value()
            // returns until they are activated, so subscribers would otherwise store the previous
            // ones.
            remoteConfig_->activate();
            Log::info("Remote data loaded and ready (last fetch time {}).",
                      formatTime(info.fetchTime));
            NotifyRemoteConfigSuccess();
            Log::info("Remote data loaded and ready (last fetch time {}).",
                      formatTime(info.fetchTime));
            break;
        case LastFetchStatus::Failure:
            switch (info.lastFetchFailureReason) {
                case FetchFailureReason::Throttled:
                    Log::info("Fetch throttled until {}", formatTime(info.throttledEndTime));
                    break;
                case FetchFailureReason::Error:
                    Log::info("Fetch failed for unknown reason");
                    break;
                case FetchFailureReason::Invalid:
                    break;
            }
            break;
        case LastFetchStatus::Pending:
            Log::info("Latest Fetch call still pending.");
            break;
    }
}

void FirebaseController::NotifyRemoteConfigSuccess() {
    // A value that does not parse ends this notification (the subscribers after the one that met
    // it are not told this cycle), not the fetch evaluation around it.
    try {
        // Indexed: a subscriber may subscribe another one while being told.
        for (std::size_t i = 0; i < RemoteConfigSuccess.size(); ++i) {
            // Copied before the call, because a subscriber that adds another may make the vector
            // reallocate and destroy the function while it is running.
            std::function<void()> callback = RemoteConfigSuccess[i];
            callback();
        }
    } catch (const UnparsedValue& error) {
        if (!error.missing) {
            Log::error("{}", error.what());
        } else if (!missingValueLogged_) {
            // Every cycle of a fresh install meets it; saying so once is enough. With nothing
            // delivered at all (a fresh install, or no server set) it is the normal start; a
            // document that brings the other values but not this one is the studio's to fix.
            missingValueLogged_ = true;
            // Decides only the log level. With "launchad" delivered as "1" and the timeout empty,
            // the timeout throws as missing, but one of the three values is present, so the line
            // is a warning; with all three empty it is information.
            const bool nothingDelivered =
                remoteConfig_ == nullptr ||
                (remoteConfig_->value("launchad").empty() &&
                 remoteConfig_->value("LaunchAdTimeoutInSeconds").empty() &&
                 remoteConfig_->value("app_resume_appopenad").empty());
            Log::write(nothingDelivered ? engine::LogLevel::Info : engine::LogLevel::Warning,
                       fmt::format("[remoteconfig] no remote value for \"{}\" yet; the stored "
                                   "values stay",
                                   error.key));
        }
    } catch (const std::exception& error) {
        Log::exception("{}", error.what());
    }
}

// Each value is stored before the next is parsed, so a failure leaves a partial update. With "1",
// "" and "0", the launch status becomes 1, the timeout throws, and the stored timeout,
// appOpenResumeState and the resume preference stay as they were.
void FirebaseController::AssignLaunchAdStatusValues() {
    PreferenceStore& store = service<PreferenceStore>();
    Log::info("FirebaseController: AssignLaunchAdStatusValues");
    // Logged before parsing, so the raw text is on record even when the next step throws.
    Log::info("launchad: {}", engine::OutsideText::escaped(remoteConfig_->value("launchad")));

    int32_t launchMode = parseInteger("launchad", remoteConfig_->value("launchad"));
    store.setInt("LaunchAdStatusInRemoteConfig", launchMode);
    Log::info("LaunchAdStatusInRemoteConfig: {}", launchMode);

    int32_t timeout =
        parseInteger("LaunchAdTimeoutInSeconds", remoteConfig_->value("LaunchAdTimeoutInSeconds"));
    store.setInt("LaunchAdTimeoutInRemoteConfig", timeout);
    Log::info("LaunchAdTimeoutInRemoteConfig: {}", timeout);

    // parseInteger throws before the assignment takes place, so the member keeps its last good
    // value.
    appOpenResumeState =
        parseInteger("app_resume_appopenad", remoteConfig_->value("app_resume_appopenad"));
    store.setInt("AppResumeAppOpenAdStatusInRemoteConfig", appOpenResumeState);
    Log::info("AppResumeAppOpenAdStatusInRemoteConfig: {}", appOpenResumeState);
}

void FirebaseController::onPause(bool paused) {
    if (instance.get() != this) {
        return;
    }
    if (paused) {
        Log::info("FirebaseController: application paused");
        return;
    }
    Log::info("FirebaseController: application resumed");
    // Before the services are ready there is nothing to fetch from; the dependency check's
    // completion makes the first fetch itself.
    if (isFirebaseInitialized) {
        FetchDataAsync();
    }
}

void FirebaseController::OnTokenReceived(const std::string& token) {
    Log::info("Received Registration Token: {}", token);
}

void FirebaseController::OnMessageReceived(const MessagingMessage& message) {
    Log::info("Received a new message from: {}", message.from);
}

}  // namespace quenzo
