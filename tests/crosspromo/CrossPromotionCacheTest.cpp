// The catalogue's cache through whole refreshes, over HTTPS against the studio server.
#include "tests/crosspromo/CrossPromoFixture.h"

#include "engine/core/Log.h"

namespace quenzo {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using namespace test;
namespace fs = std::filesystem;

TEST(CrossPromotionCache, AFirstRefreshWithoutNetworkOrCacheMakesEmptyFoldersAndShowsNothing) {
    test::CrossPromoFixture run("https://127.0.0.1:1");
    // With the network reported as off and no cached catalogue, the refresh has no source at all.
    run.system.setNetworkOverride(false);
    LogCapture log;
    run.open();
    run.runFor(0.2);
    EXPECT_TRUE(log.contains(LogLevel::Info, "[crosspromo] no network"));
    // The folders are made even though there is nothing to put in them.
    EXPECT_TRUE(fs::is_directory(run.resources() / "Icons"));
    EXPECT_TRUE(fs::is_directory(run.resources() / "Videos"));
    EXPECT_TRUE(fs::is_empty(run.resources() / "Icons"));
    EXPECT_FALSE(fs::exists(run.resources() / "gamespromotion.json"));
    EXPECT_TRUE(run.captions().empty());
    EXPECT_TRUE(run.promotion->jsonData.empty());
    // The loading placeholder stays up as long as there is nothing to show; the next test sees it
    // go once a cached catalogue fills the grid.
    EXPECT_TRUE(run.show->PrototypeLoading->activeInHierarchy());
}

TEST(CrossPromotionCache, TheCachedCatalogueIsShownBeforeTheServerAnswers) {
    const std::string fresh =
        catalogue({game("com.velmor.a", "a", "Alpha"), game("com.velmor.b", "b", "Beta")});
    // The server has no icon for Alpha, only for Beta: Alpha's picture has to come from the cache
    // and Beta's from a download.
    StudioServer studio(StudioServerSetup{
        .files = {{served(kCataloguePath), fresh}, {served(kIconFolder) + "b.jpg", iconBytes(200)}},
        .faults = {std::string(kCataloguePath) + "=slow"}});
    test::CrossPromoFixture run(studio.url(""));
    run.cache(run.resources() / "gamespromotion.json",
              catalogue({game("com.velmor.a", "a", "Alpha")}));
    run.cache(run.icon("a"), iconBytes(10));

    run.open();
    // No frame runs between opening and this check, so the cached catalogue is shown within the
    // call itself, while the slow answer is still pending.
    EXPECT_EQ(run.captions(), std::vector<std::string>{"Alpha"});
    EXPECT_FALSE(run.promotion->jsonDownloaded());
    EXPECT_FALSE(run.show->PrototypeLoading->activeSelf());

    // The new catalogue adds Beta once its icon is in.
    ASSERT_TRUE(run.runUntil([&] { return run.captions().size() == 2; }));
    // Beta joins behind Alpha, in catalogue order, and Alpha is not listed a second time by the
    // second catalogue.
    EXPECT_EQ(run.captions(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(readFile(run.resources() / "gamespromotion.json"), fresh);
}

TEST(CrossPromotionCache, TheCatalogueIsFetchedAsJSONAndStoredAsJsonByteForByte) {
    // Uneven spacing, a tab, a CRLF ending and an escaped letter: parsing the text and writing it
    // out again would change at least one of them, so equality below means that the received bytes
    // were stored.
    const std::string body = "{ \"GameDetails\" : [ ],\n\t\"Other\": \"\\u00e9\" }\r\n";
    StudioServer studio(StudioServerSetup{.files = {{served(kCataloguePath), body}}});
    test::CrossPromoFixture run(studio.url(""));
    run.open();
    ASSERT_TRUE(run.runUntil([&] { return run.promotion->jsonDownloaded(); }));
    EXPECT_EQ(readFile(run.resources() / "gamespromotion.json"), body);
    EXPECT_EQ(run.promotion->jsonPath,
              (run.data.path() / "Resources/gamespromotion.json").string());
}

TEST(CrossPromotionCache, AnIconChangedOnTheServerUnderTheSameNameIsNotFetchedAgain) {
    StudioServer studio(StudioServerSetup{
        .files = {{served(kCataloguePath), catalogue({game("com.velmor.a", "a", "Alpha")})},
                  {served(kIconFolder) + "a.jpg", iconBytes(250)}}});
    test::CrossPromoFixture run(studio.url(""));
    // The cached bytes differ from the server's (seed 10 against 250), so a second fetch would
    // show in the file's content.
    const std::string cached = iconBytes(10);
    run.cache(run.icon("a"), cached);
    run.open();
    ASSERT_TRUE(run.runUntil([&] { return run.promotion->jsonDownloaded(); }));
    // The catalogue is in by now; the extra time gives an unwanted icon request the chance to
    // finish and overwrite the file.
    run.runFor(0.3);
    EXPECT_EQ(readFile(run.icon("a")), cached);
}

TEST(CrossPromotionCache, UnusedFilesGoOnlyAfterADownloadInThisRunAndOtherKindsNever) {
    const std::string text = catalogue({game("com.velmor.a", "a", "Alpha")});
    // Fills the cache with an icon and a video called "gone", which the cached catalogue does not
    // list, and with three files of other kinds. Each block below starts from this same state, so
    // the blocks differ only in how the download goes.
    auto stale = [](const test::CrossPromoFixture& run) {
        run.cache(run.icon("gone"), iconBytes(1));
        run.cache(run.videoFile("gone"), "old video");
        run.cache(run.resources() / "Icons" / "notes.txt", "keep");
        run.cache(run.resources() / "Icons" / "gone.png", "keep");
        run.cache(run.resources() / "Videos" / "gone.webm", "keep");
        run.cache(
            run.resources() / "gamespromotion.json",
            catalogue({game("com.velmor.a", "a", "Alpha")},
                      {test::video("com.velmor.a", "kept", "Alpha", "https://127.0.0.1:1/v")}));
    };
    {
        // No network: the cached catalogue is shown and nothing is deleted.
        test::CrossPromoFixture run("https://127.0.0.1:1");
        stale(run);
        run.system.setNetworkOverride(false);
        run.open();
        // The video pass and a second refresh both run without a download behind them, and neither
        // may take the unlisted files as unused.
        run.promotion->StartDownloadingVideos();
        run.open();
        run.runFor(0.2);
        EXPECT_TRUE(fs::exists(run.icon("gone")));
        EXPECT_TRUE(fs::exists(run.videoFile("gone")));
    }
    {
        // The server fails: the retry chain goes on and still nothing is deleted.
        StudioServer studio(StudioServerSetup{.faults = {std::string(kCataloguePath) + "=500"}});
        test::CrossPromoFixture run(studio.url(""));
        stale(run);
        run.open();
        // Long enough for the failed answer to come back; the video pass then runs after a
        // failure, not before it.
        run.runFor(0.5);
        run.promotion->StartDownloadingVideos();
        EXPECT_TRUE(fs::exists(run.icon("gone")));
        EXPECT_TRUE(fs::exists(run.videoFile("gone")));
    }
    {
        StudioServer studio(
            StudioServerSetup{.files = {{served(kCataloguePath),
                                         catalogue({game("com.velmor.a", "a", "Alpha")},
                                                   {test::video("com.velmor.a", "kept", "Alpha",
                                                                "https://127.0.0.1:1/never")})},
                                        {served(kIconFolder) + "a.jpg", iconBytes(99)}}});
        test::CrossPromoFixture run(studio.url(""));
        stale(run);
        // The fresh catalogue lists this video, and its address never answers, so the file can
        // only survive by being kept.
        run.cache(run.videoFile("kept"), "cached video");
        run.open();
        // The icon may come from the cached catalogue before the fresh one is written.
        ASSERT_TRUE(run.runUntil(
            [&] { return run.promotion->jsonDownloaded() && fs::exists(run.icon("a")); }));
        // Icons are cleared out as part of the refresh that downloaded the catalogue, whereas
        // videos wait for their own pass.
        EXPECT_FALSE(fs::exists(run.icon("gone")));
        EXPECT_TRUE(fs::exists(run.videoFile("gone")));  // until the video pass
        run.promotion->StartDownloadingVideos();
        // Checked with no frame in between: the video pass deletes unlisted files before it
        // returns.
        EXPECT_FALSE(fs::exists(run.videoFile("gone")));
        EXPECT_EQ(readFile(run.videoFile("kept")), "cached video");
        // The catalogue lists none of these three either. They stay because the clean-up goes by
        // the kind of file as well as by the name.
        EXPECT_TRUE(fs::exists(run.resources() / "Icons" / "notes.txt"));
        EXPECT_TRUE(fs::exists(run.resources() / "Icons" / "gone.png"));
        EXPECT_TRUE(fs::exists(run.resources() / "Videos" / "gone.webm"));
        EXPECT_EQ(run.promotion->GetPathToVideo("kept"), run.videoFile("kept").string());
        // The path is given only for a video that is on disk, so the deleted one has none.
        EXPECT_EQ(run.promotion->GetPathToVideo("gone"), std::nullopt);
    }
}

TEST(CrossPromotionCache, TwoGamesWithOneImageNameGiveOneListedPathAndOneButton) {
    StudioServer studio(StudioServerSetup{
        .files = {{served(kCataloguePath), catalogue({game("com.velmor.a", "same", "First"),
                                                      game("com.velmor.b", "same", "Second")})},
                  {served(kIconFolder) + "same.jpg", iconBytes(120)}}});
    test::CrossPromoFixture run(studio.url(""));
    run.open();
    ASSERT_TRUE(run.runUntil([&] { return !run.captions().empty(); }));
    // Time for a second button to appear, since the wait above ends at the first caption.
    run.runFor(0.3);
    // The first entry with an image name wins; the second game gets no button of its own.
    EXPECT_EQ(run.captions(), std::vector<std::string>{"First"});
    // The list holds full cache paths, and the shared name is entered once.
    EXPECT_EQ(run.promotion->imageNameListFromJSON,
              std::vector<std::string>{run.icon("same").string()});
}

TEST(CrossPromotionCache, VideosAreFetchedFromTheirOwnAddressAndWrittenWhole) {
    // The clip is 204,800 bytes long, so a file cut short or written twice over would differ in
    // length as well as in content.
    const std::string clip(200 * 1024, 'v');
    StudioServer studio(StudioServerSetup{.files = {{"clips/a.mp4", clip}}});
    test::CrossPromoFixture run(studio.url(""));
    // The first video has a file behind its address and the second has none, so one pass covers
    // both a success and a 404.
    run.cache(
        run.resources() / "gamespromotion.json",
        catalogue({}, {test::video("com.velmor.a", "a", "Alpha", studio.url("/clips/a.mp4")),
                       test::video("com.velmor.b", "b", "Beta", studio.url("/clips/no.mp4"))}));
    LogCapture log;
    // The override keeps the refresh on the cached catalogue. The video requests still go out, and
    // the rest of the test depends on that.
    run.system.setNetworkOverride(false);
    run.open();
    run.promotion->StartDownloadingVideos();
    ASSERT_TRUE(run.runUntil([&] { return run.promotion->GetPathToVideo("a").has_value(); }));
    // Read as soon as the path is reported: a path must not be given out while the file is still
    // incomplete.
    EXPECT_EQ(readFile(run.videoFile("a")), clip);
    ASSERT_TRUE(run.runUntil([&] { return log.contains(LogLevel::Error, "404"); }));
    EXPECT_FALSE(run.promotion->GetPathToVideo("b"));
    // Neither the finished download nor the failed one may leave a partial file under another
    // extension.
    for (const fs::directory_entry& entry : fs::directory_iterator(run.resources() / "Videos")) {
        EXPECT_EQ(entry.path().extension(), ".mp4") << entry.path();
    }
}

}  // namespace
}  // namespace quenzo
