#include "platform/local/LocalServices.h"

#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "platform/Settings.h"
#include "platform/local/AnalyticsLocal.h"
#include "platform/local/DesktopHost.h"
#include "platform/local/JavaBridgeLocal.h"
#include "platform/local/LocalNotificationsLocal.h"
#include "platform/local/MessagingClientLocal.h"
#include "platform/local/RemoteConfigServiceLocal.h"

namespace quenzo {

void LocalServices::provide(engine::World& world, const Settings& settings,
                            const std::filesystem::path& dataFolder, DesktopOutput output) {
    engine::Services& services = world.services();
    DesktopHost& host = services.provide(std::make_unique<DesktopHost>(world.trace()));
    services.provide<Analytics>(
        std::make_unique<AnalyticsLocal>(dataFolder / "analytics.jsonl", world.trace()));
    services.provide<MessagingClient>(
        std::make_unique<MessagingClientLocal>(world.mainThread(), dataFolder / "messaging_token"));
    services.provide<LocalNotifications>(std::make_unique<LocalNotificationsLocal>(
        world, LocalNotificationsLocal::Config{.scheduleFile = dataFolder / "notifications.json",
                                               .showOnDesktop = output == DesktopOutput::On}));
    services.provide<JavaBridge>(std::make_unique<JavaBridgeLocal>(host));
    services.provide<RemoteConfigService>(std::make_unique<RemoteConfigServiceLocal>(
        world, services.get<engine::HttpClient>(),
        RemoteConfigServiceLocal::Config{.address = settings.remoteConfigUrl,
                                         .allowLoopbackHttp = settings.allowLoopbackHttp,
                                         .stateFile = dataFolder / "remote_config.json"}));
}

}  // namespace quenzo
