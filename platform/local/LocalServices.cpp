/*
 * Wires the services of a run together in one pass, drawing on the world for the trace, the main
 * thread queue and the HTTP client, and on the settings for the rest. Objects made or fetched
 * early are handed to later ones, so the order of the calls matters. The output choice reaches
 * just the ad network and the notifications.
 */
#include "platform/local/LocalServices.h"

#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/system/System.h"
#include "platform/Settings.h"
#include "platform/local/AdNetworkLocal.h"
#include "platform/local/AnalyticsLocal.h"
#include "platform/local/DesktopHost.h"
#include "platform/local/JavaBridgeLocal.h"
#include "platform/local/LocalNotificationsLocal.h"
#include "platform/local/MessagingClientLocal.h"
#include "platform/local/RemoteConfigServiceLocal.h"

namespace quenzo {

void LocalServices::provide(engine::World& world, const Settings& settings,
                            const std::filesystem::path& dataFolder, DesktopOutput output,
                            uint64_t seed) {
    engine::Services& services = world.services();
    DesktopHost& host = services.provide(std::make_unique<DesktopHost>(world.trace()));
    // The explicit template argument registers the object under its interface, so code that asks
    // for Analytics never names the local class.
    services.provide<Analytics>(
        std::make_unique<AnalyticsLocal>(dataFolder / "analytics.jsonl", world.trace()));
    // The ad network's lambda holds this by reference and the notifications may hold its address,
    // so the System has to outlive both.
    engine::System& system = services.get<engine::System>();
    services.provide<AdSdk>(std::make_unique<AdNetworkLocal>(
        world,
        AdNetworkLocal::Config{
            .formats = settings.adNetwork,
            .seed = seed,
            .presentation = output == DesktopOutput::On ? AdNetworkLocal::Presentation::Window
                                                        : AdNetworkLocal::Presentation::Headless,
            .isNetworkReachable = [&system] { return system.isNetworkReachable(); }}));
    // File names are picked by position in kStateFiles; reordering that array would hand each
    // service another's file.
    services.provide<MessagingClient>(
        std::make_unique<MessagingClientLocal>(world.mainThread(), dataFolder / kStateFiles[0]));
    services.provide<LocalNotifications>(std::make_unique<LocalNotificationsLocal>(
        world, LocalNotificationsLocal::Config{
                   .scheduleFile = dataFolder / kStateFiles[1],
                   .desktop = output == DesktopOutput::On ? &system : nullptr}));
    services.provide<JavaBridge>(std::make_unique<JavaBridgeLocal>(host));
    services.provide<RemoteConfigService>(std::make_unique<RemoteConfigServiceLocal>(
        world, services.get<engine::HttpClient>(),
        RemoteConfigServiceLocal::Config{
            .address = settings.remoteConfigUrl,
            .placeholder = settings.remoteConfigUrl == Settings{}.remoteConfigUrl,
            .allowLoopbackHttp = settings.allowLoopbackHttp,
            .stateFile = dataFolder / kStateFiles[2],
            // At most a gigabyte, so it fits any size_t.
            .maxBodyBytes = static_cast<std::size_t>(settings.bodyLimits.document)}));
}

}  // namespace quenzo
