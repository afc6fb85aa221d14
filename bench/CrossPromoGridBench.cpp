// The promoted-games grid built from 20 cached 300 x 300 icons: the refresh itself (files on disk
// to buttons, the frame's share), and the time until every button shows its picture (decoded on
// worker tasks). Also one icon's decode and its re-encoding at the stored quality.
#include "app/QuenzoProduct.h"
#include "crosspromo/CrossPromotionAds.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/image/ImageCodec.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/Settings.h"
#include "platform/local/RunServices.h"
#include "scenes/CrossPromoGrid.h"
#include "tools/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quenzo {
namespace {

namespace fs = std::filesystem;
constexpr int kIcons = 20;

// Draws a disc on a shaded background. The squared distance from (150, 150) decides: in row 150,
// column 239 is inside (89 * 89 = 7921) and column 240 is not (8100). Outside the disc, red
// follows index and row, so the icons differ.
engine::Picture icon(int index) {
    engine::Picture picture{300, 300, {}};
    for (int row = 0; row < 300; ++row) {
        for (int column = 0; column < 300; ++column) {
            const bool inside = (row - 150) * (row - 150) + (column - 150) * (column - 150) < 8000;
            // The cast wraps above 255: icon 19 in row 299 gives 228 + 99 = 327, stored as 71.
            const auto shade = static_cast<std::uint8_t>(index * 12 + row / 3);
            picture.rgba.insert(picture.rgba.end(),
                                {inside ? std::uint8_t{250} : shade, 120, 200, 255});
        }
    }
    return picture;
}

// A run with a cached catalogue of 20 games and their icons, the network off.
struct GridRun {
    GridRun() {
        engine::Log::setConsoleEnabled(false);
        folder = tools::makeTempFolder("quenzo-grid-bench");
        const fs::path icons = folder / "Resources" / "Icons";
        fs::create_directories(icons);
        std::string catalogue = R"({"GameDetails":[)";
        for (int i = 0; i < kIcons; ++i) {
            const std::string name = "game" + std::to_string(i);
            // An entry holds three strings, and entry 0 gets no leading comma. The second string
            // is also the stem of the jpg written below, which ties the entry to its cached icon.
            catalogue += (i ? "," : "") +
                         std::string(R"({"packagename_imagename_gamename":["com.velmor.)") + name +
                         R"(",")" + name + R"(","Game )" + std::to_string(i) + R"("]})";
            const std::vector<std::uint8_t> jpeg = engine::ImageCodec::encodeJpeg(icon(i), 75);
            // The stream is a temporary, closed at the end of the statement, so the file is
            // complete before the run reads it.
            std::ofstream(icons / (name + ".jpg"), std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()),
                       static_cast<std::streamsize>(jpeg.size()));
        }
        std::ofstream(folder / "Resources" / "gamespromotion.json") << catalogue << "]}";

        runServices.settings(Settings{});
        runServices.system(engine::RunMode::Headless, folder).setNetworkOverride(false);
        runServices.fonts(std::make_unique<engine::Fonts>());
        promotion = &engine.createObject("CrossPromotionAds").addComponent<CrossPromotionAds>();
        host = &engine.createObject("MoreGamesPanel");
        host->addComponent<engine::RectTransform>();
        host->setTag("gamequit");
        content = &engine.createObject("PrototypeContent", host);
        content->addComponent<engine::RectTransform>();
        button = crossPromoButton(engine, {170, 232});
        // Runs the new objects' first frame during setup, so that its cost stays out of the timed
        // loops.
        engine.frame(1.0 / 60.0);
    }
    ~GridRun() {
        // With an error code, remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void show() { promotion->Show(*host, button, *content, nullptr); }
    // True when exactly kIcons live clones have a texture on their first child's image. The match
    // is exact, so buttons left over from an earlier round would keep it false; clear() has to run
    // between two shows.
    bool picturesShown() {
        int shown = 0;
        for (engine::SceneObject* clone : engine.findAllWithTag("prototype")) {
            auto* image = clone->transform().child(0).sceneObject().getComponent<engine::Image>();
            shown += !clone->isDestroyed() && image->texture() ? 1 : 0;
        }
        return shown == kIcons;
    }
    // Call only after show(): the loop runs frames until all 20 pictures are in, and without
    // buttons it would not end. Waiting also keeps decoding left from this round out of the next
    // timed one.
    void clear() {
        while (!picturesShown()) {
            engine.frame(1.0 / 60.0);
        }
        promotion->DestroyAll();
        engine.frame(1.0 / 60.0);
    }

    fs::path folder;
    engine::Engine engine;
    // Takes the engine by reference, so it is declared after it: built later and destroyed
    // earlier.
    RunServices runServices{engine, QuenzoProduct::describe()};
    CrossPromotionAds* promotion = nullptr;
    engine::SceneObject* host = nullptr;
    engine::SceneObject* content = nullptr;
    engine::Template button;
};

void CrossPromoGridOf20CachedIcons(benchmark::State& state) {
    GridRun run;
    for (auto _ : state) {
        run.show();
        // Only show() is timed; waiting for the pictures and emptying the grid happen with the
        // clock stopped.
        state.PauseTiming();
        run.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(CrossPromoGridOf20CachedIcons)->Unit(benchmark::kMillisecond);

void CrossPromoGridOf20CachedIconsUntilEveryPictureIsShown(benchmark::State& state) {
    GridRun run;
    for (auto _ : state) {
        run.show();
        while (!run.picturesShown()) {
            run.engine.frame(1.0 / 60.0);
        }
        state.PauseTiming();
        run.clear();
        state.ResumeTiming();
    }
}
// Wall-clock time counts here, because the main thread's CPU time would miss the decoding done on
// workers.
BENCHMARK(CrossPromoGridOf20CachedIconsUntilEveryPictureIsShown)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void CrossPromoIconDecodeAndReencode(benchmark::State& state) {
    engine::Log::setConsoleEnabled(false);
    const std::vector<std::uint8_t> jpeg = engine::ImageCodec::encodeJpeg(icon(3), 75);
    for (auto _ : state) {
        engine::ImageCodec::Decoded decoded = engine::ImageCodec::decode(jpeg);
        benchmark::DoNotOptimize(engine::ImageCodec::encodeJpeg(*decoded.picture, 75).data());
    }
}
BENCHMARK(CrossPromoIconDecodeAndReencode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quenzo
