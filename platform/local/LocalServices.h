// LocalServices: every SDK-kind service of a desktop or headless run, made from the settings.
//
// The app makes one after the engine, the HTTP client and the settings, and keeps it for the
// run; while it lives, Platform::current() hands its services to the game. It also keeps the
// desktop host, which the runner tells about the Home key and asks about the exit. Files go to
// the data folder: analytics.jsonl, remote_config.json, messaging_token, notifications.json.
// Main thread only; destroy it before the engine and the HTTP client.
#pragma once

#include "platform/Platform.h"
#include "platform/local/DesktopHost.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace quenzo::engine {
class Engine;
class HttpClient;
}  // namespace quenzo::engine

namespace quenzo {

struct Settings;

class LocalServices {
public:
    enum class DesktopOutput { Off, On };

    // DesktopOutput::On is a window run: due notifications go to the desktop, and a shown ad
    // waits for the player to close it. `seed` is the run's (--seed); the ad network draws from
    // a stream of its own made from it.
    LocalServices(engine::Engine& engine, engine::HttpClient& http, const Settings& settings,
                  const std::filesystem::path& dataFolder, DesktopOutput output, uint64_t seed);

    Platform& platform() { return *platform_; }
    DesktopHost& host() { return host_; }

private:
    DesktopHost host_;
    std::unique_ptr<Platform> platform_;
};

}  // namespace quenzo
