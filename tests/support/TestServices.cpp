#include "tests/support/TestServices.h"

#include "app/QuenzoProduct.h"
#include "engine/core/World.h"
#include "engine/system/FontFiles.h"
#include "engine/system/Platform.h"
#include "engine/ui/Fonts.h"
#include "platform/Settings.h"
#include "platform/local/PreferenceStoreMemory.h"

namespace quenzo::test {

PreferenceStore& providePreferences(engine::World& world) {
    PreferenceStore& store =
        world.services().provide<PreferenceStore>(std::make_unique<PreferenceStoreMemory>());
    store.traceTo(world.trace());
    return store;
}

engine::Fonts& provideFonts(engine::World& world) {
    // Baking takes a while; every test's run gets the same atlas.
    static const std::shared_ptr<engine::Font> baked =
        engine::Fonts(engine::Font::installedDefault(),
                      engine::FontFiles::find(engine::FontFiles::kFallbackNames,
                                              engine::makePlatform()->fontFolders()))
            .defaultFont();
    return world.services().provide(std::make_unique<engine::Fonts>(baked));
}

engine::System& provideSystem(engine::World& world, const std::filesystem::path& dataFolder,
                              engine::RunMode mode) {
    engine::System& system = world.services().provide(
        std::make_unique<engine::System>(world.trace(), QuenzoProduct::describe()));
    system.setRunMode(mode);
    if (!dataFolder.empty()) {
        system.setDataFolder(dataFolder);
    }
    return system;
}

Settings& provideSettings(engine::World& world, const Settings& settings) {
    return world.services().provide(std::make_unique<Settings>(settings));
}

}  // namespace quenzo::test
