#include "platform/local/LocalServices.h"

#include "engine/core/Engine.h"
#include "engine/system/System.h"
#include "platform/Settings.h"
#include "platform/local/AdNetworkLocal.h"
#include "platform/local/AnalyticsLocal.h"
#include "platform/local/JavaBridgeLocal.h"
#include "platform/local/LocalNotificationsLocal.h"
#include "platform/local/MessagingClientLocal.h"
#include "platform/local/RemoteConfigServiceLocal.h"

namespace quenzo {

LocalServices::LocalServices(engine::Engine& engine, engine::HttpClient& http,
                             const Settings& settings, const std::filesystem::path& dataFolder,
                             DesktopOutput output, uint64_t seed) {
    Platform::Services services;
    services.analytics = std::make_unique<AnalyticsLocal>(dataFolder / "analytics.jsonl");
    services.adSdk = std::make_unique<AdNetworkLocal>(
        engine,
        AdNetworkLocal::Config{
            .formats = settings.adNetwork,
            .seed = seed,
            .presentation = output == DesktopOutput::On ? AdNetworkLocal::Presentation::Window
                                                        : AdNetworkLocal::Presentation::Headless,
            .isNetworkReachable = [] { return engine::System::instance().isNetworkReachable(); }});
    services.remoteConfig = std::make_unique<RemoteConfigServiceLocal>(
        engine, http,
        RemoteConfigServiceLocal::Config{.address = settings.remoteConfigUrl,
                                         .allowLoopbackHttp = settings.allowLoopbackHttp,
                                         .stateFile = dataFolder / "remote_config.json",
                                         .maxBodyBytes = settings.bodyLimits.document});
    services.messaging =
        std::make_unique<MessagingClientLocal>(engine.mainThread(), dataFolder / "messaging_token");
    services.notifications = std::make_unique<LocalNotificationsLocal>(
        engine, LocalNotificationsLocal::Config{.scheduleFile = dataFolder / "notifications.json",
                                                .showOnDesktop = output == DesktopOutput::On});
    services.javaBridge = std::make_unique<JavaBridgeLocal>(host_);
    platform_ = std::make_unique<Platform>(std::move(services));
}

}  // namespace quenzo
