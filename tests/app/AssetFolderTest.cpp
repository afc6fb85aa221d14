/*
 * Prepares a headless session while a scratch folder is the current one, then asks the engine's
 * System for its asset folder and checks that the promotion video there is a file of the same size
 * as the source asset. That path is then given to a VideoPlayer, and the engine runs until the
 * player is prepared and playing.
 */
#include "app/ExecutableFolder.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/RunHooks.h"
#include "app/Session.h"
#include "app/WallClock.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenzo {
namespace {

// The build puts assets/ beside the game's binary, as an install does; a run finds the default
// promotion video there through its system's asset folder, whatever the current folder is.
TEST(AssetFolder, ARunFindsTheDefaultPromotionVideoBesideTheBuiltGameAndPlaysIt) {
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::canonical(ExecutableFolder::find()),
              fs::canonical(fs::path(QUENZO_BINARY).parent_path()))
        << "the tests run from the game's own build folder";

    test::ScratchFolder data("quenzo-assets");
    const fs::path before = fs::current_path();
    // An asset path resolved against the current folder would miss the video from here, so the
    // lookup cannot pass by luck of where the tests were started.
    fs::current_path(data.path());
    Options options;
    options.headless = true;
    options.dataDir = data / "data";
    RunHooks hooks;
    Session::Prepared prepared = Session::prepare(options, hooks);
    // Restored before the assertion, because ASSERT_TRUE leaves the test at once and later tests
    // in this process would inherit the scratch folder.
    fs::current_path(before);
    ASSERT_TRUE(prepared.session) << prepared.error;
    engine::Engine& engine = prepared.session->engine();

    const fs::path video =
        engine.services().get<engine::System>().assetFolder() / "video/default-promotion.mp4";
    ASSERT_TRUE(fs::is_regular_file(video)) << video;
    EXPECT_EQ(fs::file_size(video),
              fs::file_size(fs::path(QUENZO_SOURCE_DIR) / "assets/video/default-promotion.mp4"));

    engine::VideoPlayer* player = nullptr;
    {
        engine::World::BuildScope build(engine);
        player = &engine.createObject("video").addComponent<engine::VideoPlayer>();
        player->clip = std::make_shared<engine::VideoClip>(engine::VideoClip{"default", video});
    }
    WallClock clock;
    // The runner's outcome is not looked at here, so the isPrepared check below is what tells
    // success from a run that ended too early.
    HeadlessRunner(60, 1200, clock).run(engine, [&] { return player->isPrepared(); });
    EXPECT_TRUE(player->isPrepared());
    EXPECT_TRUE(player->isPlaying());
}

}  // namespace
}  // namespace quenzo
