// What a slow or hostile studio server cannot make the promotion cache do: fetch a file twice at
// once, run every download at once, keep pictures larger than an icon, fill the disk, ask for a
// catalogue over its limit again and again, or repeat a warning every pass. And what it must
// still do: take names with spaces and dots, and clear out what a killed run left behind.
#include "tests/crosspromo/CrossPromoFixture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using namespace test;
namespace fs = std::filesystem;

// How many requests the server has seen whose line starts with `prefix` ("GET /path").
int requestsFor(const StudioServer& studio, const std::string& prefix) {
    // Kept in a local so that begin() and end() belong to the same list.
    const std::vector<std::string> requests = studio.requests();
    // rfind from position 0 can match only at the start, so this is a starts-with test. A line may
    // go on after the path, as in `GET /clips/v0.mp4 -> fault`.
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const auto& line) {
        return line.rfind(prefix, 0) == 0;
    }));
}

// Video entries v0, v1, ... fetched from `folder` on the server.
std::vector<std::string> videoEntries(const StudioServer& studio, const std::string& folder,
                                      int count) {
    std::vector<std::string> videos;
    for (int i = 0; i < count; ++i) {
        const std::string name = "v" + std::to_string(i);
        videos.push_back(video("com.velmor.v" + std::to_string(i), name, "Video " + name,
                               studio.url(folder + name + ".mp4")));
    }
    return videos;
}

TEST(CrossPromoBounds, NamesWithSpacesMarksAndDotsAreFetchedUnderTheirOwnNames) {
    // Put raw into an address, `?` would start a query, `#` a fragment and `%` an escape, and the
    // server would be asked for another name. `v1..2` and `..x` hold two dots without being a step
    // to the parent folder, so a check for `..` anywhere in the name would refuse them too.
    const std::vector<std::string> names = {"pixel pond", "what?", "no#1", "v1..2", "..x", "100%"};
    StudioServerSetup setup;
    std::vector<std::string> games;
    for (std::size_t i = 0; i < names.size(); ++i) {
        setup.files[served(kIconFolder) + names[i] + ".jpg"] = iconBytes(static_cast<uint8_t>(i));
        games.push_back(game("com.velmor.g" + std::to_string(i), names[i], names[i]));
    }
    setup.files["clips/pixel pond.mp4"] = "a video";
    StudioServer studio(setup);
    test::CrossPromoFixture run(studio.url(""));
    run.cache(run.resources() / "gamespromotion.json",
              catalogue(games, {video("com.velmor.p", "pixel pond", "Pixel Pond",
                                      studio.url("/clips/pixel pond.mp4"))}));
    // The server is given no catalogue here, so the cached one has to drive the downloads. The
    // override does not stop icons and videos from being fetched.
    run.system.setNetworkOverride(false);
    LogCapture log;
    run.open();
    run.promotion->StartDownloadingVideos();

    ASSERT_TRUE(run.runUntil([&] { return run.captions().size() == names.size(); }))
        << run.captions().size();
    for (const std::string& name : names) {
        EXPECT_TRUE(fs::exists(run.icon(name))) << name;
    }
    ASSERT_TRUE(run.runUntil([&] { return fs::exists(run.videoFile("pixel pond")); }));
    EXPECT_FALSE(log.contains(LogLevel::Warning, "not a bare file name"));
    EXPECT_FALSE(log.contains(LogLevel::Warning, "address refused"));
}

TEST(CrossPromoBounds, ACatalogueOverItsLimitIsAskedForOnceARefreshAndTheCacheStays) {
    // Well-formed JSON with an empty game list and 307,200 spaces of padding, so its size is the
    // only ground for refusing it. Were it accepted, the grid would lose Alpha.
    const std::string oversized =
        R"({"GameDetails": [], "padding": ")" + std::string(300 * 1024, ' ') + R"("})";
    StudioServer studio(StudioServerSetup{.files = {{served(kCataloguePath), oversized}}});
    test::CrossPromoFixture run(studio.url(""));
    const std::string cached = catalogue({game("com.velmor.a", "a", "Alpha")});
    run.cache(run.resources() / "gamespromotion.json", cached);
    run.cache(run.icon("a"), iconBytes(3));
    LogCapture log;
    run.open();
    // Long enough for a repeated request to show. A failed connection is tried again within a few
    // frames; a body over the limit must not be.
    run.runFor(1.5);

    EXPECT_EQ(requestsFor(studio, std::string("GET ") + kCataloguePath), 1);
    EXPECT_EQ(log.count(LogLevel::Error, "body larger than"), 1);
    EXPECT_EQ(readFile(run.resources() / "gamespromotion.json"), cached);
    EXPECT_EQ(run.captions(), std::vector<std::string>{"Alpha"});
}

TEST(CrossPromoBounds, ABadEntryIsLoggedOncePerCatalogueHoweverManyIconsArrive) {
    StudioServerSetup setup;
    // The broken entry stands first, so it is entry 0 and the three good ones are 1 to 3.
    std::vector<std::string> games = {R"({"packagename_imagename_gamename": ["p"]})"};
    for (const char* name : {"a", "b", "c"}) {
        setup.files[served(kIconFolder) + name + ".jpg"] = iconBytes(40);
        games.push_back(game(std::string("com.velmor.") + name, name, name));
    }
    StudioServer studio(setup);
    test::CrossPromoFixture run(studio.url(""));
    run.cache(run.resources() / "gamespromotion.json", catalogue(games));
    run.system.setNetworkOverride(false);
    LogCapture log;
    run.open();
    ASSERT_TRUE(run.runUntil([&] { return run.captions().size() == 3; }));
    // Opens the grid again on the same catalogue, after the icons have come in; the warning must
    // still have been logged just once.
    run.open();
    run.runFor(0.2);

    EXPECT_EQ(log.count(LogLevel::Warning, "game entry 0"), 1);
}

TEST(CrossPromoBounds, TheCleanUpTakesBareExtensionsAndTemporaryFilesAKilledRunLeft) {
    // The same text is cached and served, and it names both `a` and `v`. The refresh therefore
    // drops no entry, and the files below are not removed because their game has left the
    // catalogue.
    const std::string text =
        catalogue({game("com.velmor.a", "a", "Alpha")},
                  {video("com.velmor.a", "v", "Alpha", "https://127.0.0.1:1/v")});
    StudioServer studio(StudioServerSetup{
        .files = {{served(kCataloguePath), text}, {served(kIconFolder) + "a.jpg", iconBytes(9)}}});
    test::CrossPromoFixture run(studio.url(""));
    const fs::path icons = run.resources() / "Icons";
    const fs::path videos = run.resources() / "Videos";
    // A bare `.jpg` is the path an empty name leads to. std::filesystem treats a leading dot as
    // part of the stem, so extension() is empty for it and a match on the extension alone would
    // pass it over.
    for (const fs::path& file : {icons / ".jpg", videos / ".mp4", icons / "a.jpg.4242-1.part",
                                 videos / "v.mp4.77-3.part", icons / "fresh.jpg.4243-1.part"}) {
        run.cache(file, "left over");
    }
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    // The time is set after the files are written, since writing sets it to now.
    // `fresh.jpg.4243-1.part` keeps its new time, and that age is what separates it from the other
    // two temporary files.
    fs::last_write_time(icons / "a.jpg.4242-1.part", longAgo);
    fs::last_write_time(videos / "v.mp4.77-3.part", longAgo);
    run.cache(run.resources() / "gamespromotion.json", text);
    run.open();
    ASSERT_TRUE(
        run.runUntil([&] { return run.promotion->jsonDownloaded() && fs::exists(run.icon("a")); }));
    // No frame runs between this call and the checks, so both folders must have been cleared by
    // the time it returns.
    run.promotion->StartDownloadingVideos();

    EXPECT_FALSE(fs::exists(icons / ".jpg"));
    EXPECT_FALSE(fs::exists(videos / ".mp4"));
    EXPECT_FALSE(fs::exists(icons / "a.jpg.4242-1.part"));
    EXPECT_FALSE(fs::exists(videos / "v.mp4.77-3.part"));
    // One being written now is no leftover.
    EXPECT_TRUE(fs::exists(icons / "fresh.jpg.4243-1.part"));
}

TEST(CrossPromoBounds, AFileIsFetchedOnceAtATimeHoweverOftenItIsAskedFor) {
    // 30 kB at 20 kB/s: still coming when the later passes ask for it.
    StudioServer studio(StudioServerSetup{.files = {{"clips/v0.mp4", std::string(30000, 'v')}},
                                          .faults = {"/clips/*=trickle:20000"}});
    test::CrossPromoFixture run(studio.url(""));
    run.cache(run.resources() / "gamespromotion.json",
              catalogue({}, videoEntries(studio, "/clips/", 1)));
    run.system.setNetworkOverride(false);
    run.open();
    // At 20,000 bytes a second the 30,000 take about 1.5 seconds. The passes start at about 0, 0.3
    // and 0.6 seconds, so the second and third fall within the first transfer.
    for (int pass = 0; pass < 3; ++pass) {
        run.promotion->StartDownloadingVideos();
        run.runFor(0.3);
    }
    ASSERT_TRUE(run.runUntil([&] { return run.promotion->GetPathToVideo("v0").has_value(); }));
    EXPECT_EQ(requestsFor(studio, "GET /clips/v0.mp4 -> fault"), 1);
    EXPECT_EQ(readFile(run.videoFile("v0")), std::string(30000, 'v'));
}

TEST(CrossPromoBounds, StalledDownloadsRunAFewAtATimeAndTheRestWait) {
    StudioServer studio(
        StudioServerSetup{.faults = {"/stalled/*=stall-after:1000",
                                     std::string(kIconFolder) + "*=stall-after:1000"}});
    test::CrossPromoFixture run(studio.url(""));
    std::vector<std::string> games;
    for (int i = 0; i < 30; ++i) {
        games.push_back(game("com.velmor.g" + std::to_string(i), "g" + std::to_string(i), "G"));
    }
    run.cache(run.resources() / "gamespromotion.json",
              catalogue(games, videoEntries(studio, "/stalled/", 20)));
    run.system.setNetworkOverride(false);
    run.open();
    run.promotion->StartDownloadingVideos();
    // Shorter than the 3 seconds of stall the fixture's client is set to, so no transfer is given
    // up and no place falls free for a waiting file.
    run.runFor(1.0);

    EXPECT_EQ(requestsFor(studio, "GET /stalled/"),
              static_cast<int>(CrossPromotionAds::kVideosAtOnce));
    EXPECT_EQ(requestsFor(studio, std::string("GET ") + kIconFolder),
              static_cast<int>(CrossPromotionAds::kIconsAtOnce));
    // The two limits account for the whole total, so no catalogue request is among those in
    // flight.
    EXPECT_EQ(run.http->inFlight(),
              CrossPromotionAds::kVideosAtOnce + CrossPromotionAds::kIconsAtOnce);
}

TEST(CrossPromoBounds, AHugeIconIsCachedAtMostIconSizedAndWholeInShape) {
    StudioServer studio(
        StudioServerSetup{.files = {{served(kIconFolder) + "wide.jpg", []() {
                                         engine::Picture picture{4096, 2048, {}};
                                         picture.rgba.assign(std::size_t{4096} * 2048 * 4, 200);
                                         const std::vector<std::uint8_t> jpeg =
                                             engine::ImageCodec::encodeJpeg(picture, 20);
                                         return std::string(jpeg.begin(), jpeg.end());
                                     }()}}});
    test::CrossPromoFixture run(studio.url(""));
    run.cache(run.resources() / "gamespromotion.json",
              catalogue({game("com.velmor.w", "wide", "Wide")}));
    run.system.setNetworkOverride(false);
    run.open();
    ASSERT_TRUE(run.runUntil([&] { return fs::exists(run.icon("wide")); }));

    // Read as soon as the file exists, so the icon must appear under its own name only when it is
    // complete.
    const std::string stored = readFile(run.icon("wide"));
    const std::optional<engine::ImageCodec::Size> size = engine::ImageCodec::size(
        {reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()});
    ASSERT_TRUE(size);
    // The source is twice as wide as it is high, so its longer side comes down to the limit and
    // the other to half of it; an icon forced into a square would fail.
    EXPECT_EQ(size->width, CrossPromotionAds::kIconMaxSide);
    EXPECT_EQ(size->height, CrossPromotionAds::kIconMaxSide / 2);
}

TEST(CrossPromoBounds, AVideoPastTheCacheSizeIsNotWrittenNorFetchedAgain) {
    StudioServerSetup setup;
    for (int i = 0; i < 3; ++i) {
        setup.files["clips/v" + std::to_string(i) + ".mp4"] = std::string(200 * 1000, 'v');
    }
    StudioServer studio(setup);
    // The limit is changed through `adjust`, which the fixture calls before it creates the
    // promotion component.
    test::CrossPromoFixture run(studio.url(""), "gamequit", nullptr, [](Settings& settings) {
        // Two videos of 200,000 bytes make 400,000 and fit; the third would make 600,000.
        settings.cacheLimits.videos = 500 * 1000;
    });
    run.cache(run.resources() / "gamespromotion.json",
              catalogue({}, videoEntries(studio, "/clips/", 3)));
    run.system.setNetworkOverride(false);
    LogCapture log;
    run.open();
    run.promotion->StartDownloadingVideos();
    ASSERT_TRUE(run.runUntil([&] { return log.contains(LogLevel::Warning, "is not cached"); }));
    run.runFor(0.5);
    // A second pass, with one video still missing from the folder. The three requests counted
    // below are used up by the first pass, so the refused video was not asked for again.
    run.promotion->StartDownloadingVideos();
    run.runFor(0.5);

    int cached = 0;
    std::uintmax_t bytes = 0;
    // Files of any name are counted, so a temporary file left by the refused video would show up
    // as a third.
    for (const fs::directory_entry& entry : fs::directory_iterator(run.resources() / "Videos")) {
        ++cached;
        bytes += entry.file_size();
    }
    EXPECT_EQ(cached, 2);
    EXPECT_LE(bytes, 500u * 1000u);
    EXPECT_EQ(requestsFor(studio, "GET /clips/"), 3);
    EXPECT_EQ(log.count(LogLevel::Warning, "is not cached"), 1);
}

}  // namespace
}  // namespace quenzo
