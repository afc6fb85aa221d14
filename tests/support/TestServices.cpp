/*
 * Fills in the run's services with choices suited to tests: a headless system, preferences held in
 * memory, and a font shared across runs. Each helper passes its part to the matching RunServices
 * method and returns the reference that gives back.
 */
#include "tests/support/TestServices.h"

#include "app/QuenzoProduct.h"
#include "engine/system/FontFiles.h"
#include "engine/system/Platform.h"
#include "engine/ui/Fonts.h"
#include "platform/local/PreferenceStoreMemory.h"

namespace quenzo::test {

TestServices::TestServices(engine::World& world) : RunServices(world, QuenzoProduct::describe()) {}

engine::System& TestServices::headlessSystem(const std::filesystem::path& dataFolder) {
    return system(engine::RunMode::Headless, dataFolder);
}

engine::Fonts& TestServices::sharedFonts() {
    // Baking takes a while; every test's run gets the same atlas.
    static const std::shared_ptr<engine::Font> baked =
        engine::Fonts(engine::Font::installedDefault(),
                      engine::FontFiles::find(engine::FontFiles::kFallbackNames,
                                              engine::makePlatform()->fontFolders()))
            .defaultFont();
    // Each run gets a Fonts object of its own; only the baked font behind the shared pointer is
    // common to them.
    return fonts(std::make_unique<engine::Fonts>(baked));
}

PreferenceStore& TestServices::memoryPreferences() {
    return preferences(std::make_unique<PreferenceStoreMemory>());
}

}  // namespace quenzo::test
