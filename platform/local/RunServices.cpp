/*
 * Creates the parts of a run and hands each to the world's service registry, which owns them from
 * then on; the callers get references. The store and the HTTP client also need work on each frame,
 * so their steps register a hook or a pump and keep the subscription here. Some steps lean on
 * earlier ones, such as the font search, which asks the System already provided.
 */
#include "platform/local/RunServices.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/MakeHttpClient.h"
#include "engine/system/FontFiles.h"
#include "engine/ui/Fonts.h"
#include "platform/PreferenceStore.h"
#include "platform/Settings.h"

#include <utility>

namespace quenzo {

RunServices::RunServices(engine::World& world, engine::Product product)
    : world_(world), product_(std::move(product)) {}

RunServices::~RunServices() = default;

Settings& RunServices::settings(Settings settings) {
    return world_.services().provide(std::make_unique<Settings>(std::move(settings)));
}

engine::System& RunServices::system(engine::RunMode mode, const std::filesystem::path& dataFolder) {
    engine::System& system =
        world_.services().provide(std::make_unique<engine::System>(world_.trace(), product_));
    system.setRunMode(mode);
    if (!dataFolder.empty()) {
        system.setDataFolder(dataFolder);
    }
    return system;
}

engine::Fonts& RunServices::fonts(const Settings& settings) {
    // The System is looked up only when the settings name no fallback font; in that case system()
    // must have been called before this step.
    const std::string fallbackFont =
        !settings.fallbackFontPath.empty()
            ? settings.fallbackFontPath
            : world_.services().get<engine::System>().findFont(engine::FontFiles::kFallbackNames);
    if (fallbackFont.empty()) {
        engine::Log::warning(
            "[ui] no fallback font is installed ({}); characters the font lacks "
            "read as '?'",
            engine::FontFiles::kFallbackNames.front());
    }
    engine::Fonts& fonts = world_.services().provide(std::make_unique<engine::Fonts>(
        !settings.fontPath.empty() ? settings.fontPath : engine::Font::installedDefault(),
        fallbackFont));
    fonts.prepareDefaultFont();
    return fonts;
}

engine::Fonts& RunServices::fonts(std::unique_ptr<engine::Fonts> fonts) {
    return world_.services().provide(std::move(fonts));
}

PreferenceStore& RunServices::preferences(std::unique_ptr<PreferenceStore> store) {
    // The reference from provide is used from here on, since the pointer has been moved from. The
    // hook captures that reference too, and flush_ drops the hook when this object goes.
    PreferenceStore& provided = world_.services().provide<PreferenceStore>(std::move(store));
    provided.traceTo(world_.trace());
    flush_ = world_.addEndOfFrameHook([&provided] { provided.flush(); });
    return provided;
}

engine::HttpClient& RunServices::http(const Settings& settings) {
    // Goes through the overload below, so a client made here gets its frame pump in the same way
    // as one handed in.
    return http(engine::makeHttpClient({.caFile = settings.caFile,
                                        .allowLoopbackHttp = settings.allowLoopbackHttp,
                                        .userAgent = product_.userAgent},
                                       world_.externalWork()));
}

engine::HttpClient& RunServices::http(std::unique_ptr<engine::HttpClient> client) {
    engine::HttpClient& provided = world_.services().provide<engine::HttpClient>(std::move(client));
    // Without the pump being kept in pump_, the subscription would end with this statement and the
    // client would not be pumped by it.
    pump_ = world_.addFramePump([&provided] { provided.pump(); });
    return provided;
}

void RunServices::sdkServices(const Settings& settings, const std::filesystem::path& dataFolder,
                              LocalServices::DesktopOutput output, uint64_t seed) {
    LocalServices::provide(world_, settings, dataFolder, output, seed);
}

}  // namespace quenzo
