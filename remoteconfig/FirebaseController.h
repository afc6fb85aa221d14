// FirebaseController: connects the game to the remote-configuration service and the messaging
// client, and copies the three remote ad switches into the preferences store.
//
// One instance for the whole run (it survives scene loads; a second copy destroys its own object
// on creation). It checks the service's dependencies on start, fetches once the services are
// ready and again at every return from the background, and after every configuration cycle tells
// the RemoteConfigSuccess subscribers, its own AssignLaunchAdStatusValues first.
//
// Threading: the dependency check's completion, and with it the FirebaseInitialized callbacks
// (the first fetch) and the messaging subscriptions, runs on a worker thread; isFirebaseInitialized
// is the one value shared with the main thread and is atomic. Fetch completions, every subscriber
// and every preferences write run on the main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/MessagingClient.h"
#include "platform/RemoteConfigService.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quenzo {

class LaunchAds;

class FirebaseController : public engine::Component {
public:
    // The live controller; the single-instance guard.
    static engine::Ref<FirebaseController> instance;

    // A configuration cycle has finished; called in subscription order.
    std::vector<std::function<void()>> RemoteConfigSuccess;
    // The services are ready.
    std::vector<std::function<void()>> FirebaseInitialized;
    // Set once the dependency check reported the services available (on the worker thread).
    std::atomic<bool> isFirebaseInitialized{false};
    // Set in the scene; this component does not read it.
    engine::Ref<LaunchAds> launchAds;
    // Declared for the scene; this component does not read it.
    int32_t launchAd = 0;
    // The last resume-switch value read from the service.
    int32_t appOpenResumeState = 0;

    // Reads "launchad", "LaunchAdTimeoutInSeconds" and "app_resume_appopenad" and writes them to
    // their preference keys, in that order. A value that is not a decimal integer ends the cycle
    // at that key: it throws, so the subscribers after this one are not called either; the
    // notification logs it (a value never delivered as one warning per run, any other as an
    // error) and the fetch evaluation goes on to its outcome lines.
    void AssignLaunchAdStatusValues();
    // The first fetch, once the services are ready.
    void ActivateRemoteConfig();
    // One fetch that always asks the server; FetchComplete runs on the main thread when it ends.
    void FetchDataAsync();
    void FetchComplete(FetchResult result);

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const MessagingMessage& message);

protected:
    void onCreate() override;
    void onStart() override;
    void onPause(bool paused) override;

private:
    void DependencyCheckFinished(DependencyStatus status);
    void NotifyRemoteConfigSuccess();

    RemoteConfigService* remoteConfig_ = nullptr;
    bool missingValueLogged_ = false;
    MessagingClient* messaging_ = nullptr;
};

}  // namespace quenzo
