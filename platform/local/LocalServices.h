// LocalServices: every SDK-kind service of a desktop or headless run, made from the settings.
//
// provide() makes the local implementations and provides each to the world as a service, in this
// order: DesktopHost, Analytics, AdSdk, MessagingClient, LocalNotifications, JavaBridge,
// RemoteConfigService. The world destroys them in reverse, so the remote configuration goes first
// (its dependency check may still be finishing on a worker, and that completion subscribes to the
// messaging client). The world must already provide the engine::HttpClient and engine::System.
// Files go to the data folder: analytics.jsonl, remote_config.json, messaging_token,
// notifications.json. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quenzo::engine {
class World;
}  // namespace quenzo::engine

namespace quenzo {

struct Settings;

class LocalServices {
public:
    enum class DesktopOutput { Off, On };

    // DesktopOutput::On is a window run: due notifications go to the desktop, and a shown ad
    // waits for the player to close it. `seed` is the run's (--seed); the ad network draws from
    // a stream of its own made from it.
    static void provide(engine::World& world, const Settings& settings,
                        const std::filesystem::path& dataFolder, DesktopOutput output,
                        uint64_t seed);

    // The small files of the data folder whose content the services start from (a recording
    // keeps them): the messaging token, the notification schedule, the remote values.
    static constexpr std::array<std::string_view, 3> kStateFiles{
        "messaging_token", "notifications.json", "remote_config.json"};
};

}  // namespace quenzo
