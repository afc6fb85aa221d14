// Platform: the SDK-kind services of this run, for game code to reach.
//
// The runner (or a test) builds the services, usually the local ones of platform/local/, and
// keeps a Platform alive for the run; while it lives, Platform::current() hands them out. Game
// code asks for the one it needs and logs and skips its step when that service is not part of
// the run (a null pointer). Main thread only; the services document their own threading.
#pragma once

#include "platform/AdSdk.h"
#include "platform/Analytics.h"
#include "platform/JavaBridge.h"
#include "platform/LocalNotifications.h"
#include "platform/MessagingClient.h"
#include "platform/RemoteConfigService.h"

#include <memory>

namespace quenzo {

namespace engine {
class HttpClient;
}

class Platform {
public:
    struct Services {
        std::unique_ptr<Analytics> analytics;
        std::unique_ptr<AdSdk> adSdk;
        std::unique_ptr<RemoteConfigService> remoteConfig;
        std::unique_ptr<MessagingClient> messaging;
        std::unique_ptr<LocalNotifications> notifications;
        std::unique_ptr<JavaBridge> javaBridge;
        // The run's HTTP client, owned by the run (the connectivity check's probe).
        engine::HttpClient* http = nullptr;
    };

    // Becomes current(); the previous one (if any) is restored when this one goes.
    explicit Platform(Services services);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The live platform; null outside a run.
    static Platform* current();

    Analytics* analytics() const { return services_.analytics.get(); }
    AdSdk* adSdk() const { return services_.adSdk.get(); }
    RemoteConfigService* remoteConfig() const { return services_.remoteConfig.get(); }
    MessagingClient* messaging() const { return services_.messaging.get(); }
    LocalNotifications* notifications() const { return services_.notifications.get(); }
    JavaBridge* javaBridge() const { return services_.javaBridge.get(); }
    engine::HttpClient* http() const { return services_.http; }

private:
    Services services_;
    Platform* previous_;
};

}  // namespace quenzo
