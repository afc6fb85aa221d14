// RunServices: builds a run's services, one step each, in the order a run provides them:
// Settings, engine::System, engine::Fonts, PreferenceStore, engine::HttpClient, then the SDK-kind
// services (LocalServices.h). The world destroys them in reverse, after its objects.
//
// The app's Session takes every step with the real parts; a test or a benchmark takes the steps
// its code needs and may hand in parts of its own (a memory store, a scripted ad network, an HTTP
// client of its own), so that every run, real or not, is built the one way. What a step adds
// beyond providing (the store's trace and frame-end flush, the client's frame pump) lasts as long
// as this object, which must go before the world. Main thread only.
#pragma once

#include "engine/core/HookList.h"
#include "engine/system/Product.h"
#include "engine/system/System.h"
#include "platform/local/LocalServices.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace quenzo::engine {
class Fonts;
class HttpClient;
class World;
}  // namespace quenzo::engine

namespace quenzo {

class PreferenceStore;
struct Settings;

class RunServices {
public:
    // `product` is the game as the run's System is told of it.
    RunServices(engine::World& world, engine::Product product);
    ~RunServices();
    RunServices(const RunServices&) = delete;
    RunServices& operator=(const RunServices&) = delete;

    Settings& settings(Settings settings);
    // A system in that mode; its data folder is `dataFolder` (empty: the system's default).
    engine::System& system(engine::RunMode mode, const std::filesystem::path& dataFolder = {});
    // The settings' font and fallback font (the settings' own, else the first of
    // engine::FontFiles::kFallbackNames installed; a warning when there is none), baking from
    // now on while the rest of the run comes up.
    engine::Fonts& fonts(const Settings& settings);
    // Fonts made elsewhere (tests share one bake).
    engine::Fonts& fonts(std::unique_ptr<engine::Fonts> fonts);
    // The store: its writes go to the trace, and it is flushed at every frame's end.
    PreferenceStore& preferences(std::unique_ptr<PreferenceStore> store);
    // The platform's HTTP client as the settings configure it, pumped every frame.
    engine::HttpClient& http(const Settings& settings);
    // A client made elsewhere, pumped every frame.
    engine::HttpClient& http(std::unique_ptr<engine::HttpClient> client);
    // The local SDK-kind services, as LocalServices::provide makes them.
    void sdkServices(const Settings& settings, const std::filesystem::path& dataFolder,
                     LocalServices::DesktopOutput output, uint64_t seed);

private:
    engine::World& world_;
    engine::Product product_;
    engine::Subscription flush_;
    engine::Subscription pump_;
};

}  // namespace quenzo
