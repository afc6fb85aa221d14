// What the studio's server may send that the game must survive: a log line and the fallback,
// never a crash, never a lost cache.
#include "tests/crosspromo/CrossPromoFixture.h"

#include "engine/core/Log.h"
#include "tests/support/ParamName.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

namespace quenzo {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using namespace test;
namespace fs = std::filesystem;

// ---- Catalogues --------------------------------------------------------------------------------

struct BadCatalogue {
    std::string name;
    std::string text;
    // The icons the pass lists, by name.
    std::vector<std::string> listed;
    // A line the refusal logs; empty when silence is right.
    std::string logged;
};

// GoogleTest finds this overload through argument-dependent lookup, so it has to stay in the
// namespace of BadCatalogue. Without it a failing row would be printed as raw bytes.
void PrintTo(const BadCatalogue& c, std::ostream* out) {
    *out << c.name;
}

class CrossPromoBadCatalogue : public ::testing::TestWithParam<BadCatalogue> {};

// Each row goes in through the cache: the file is written first, then the grid is opened, and the
// list, the log and the disk are checked. The network override is off, so the cached text and not
// a downloaded one decides the result.
TEST_P(CrossPromoBadCatalogue, IsLoggedAndOnlyItsUsableEntriesAreUsed) {
    const BadCatalogue& bad = GetParam();
    test::CrossPromoFixture run("https://127.0.0.1:1");
    run.cache(run.resources() / "gamespromotion.json", bad.text);
    // The one icon on disk. A row may still list another, as the one with numbers lists `42`: the
    // list follows the catalogue, not the files present.
    run.cache(run.icon("good"), iconBytes(5));
    run.system.setNetworkOverride(false);
    LogCapture log;
    run.open();
    run.runFor(0.05);

    std::vector<std::string> listed;
    for (const std::string& name : bad.listed) {
        listed.push_back(run.icon(name).string());
    }
    EXPECT_EQ(run.promotion->imageNameListFromJSON, listed);
    if (!bad.logged.empty()) {
        bool found = false;
        for (const LogCapture::Line& line : log.lines()) {
            found = found || line.text.find(bad.logged) != std::string::npos;
        }
        EXPECT_TRUE(found) << "no log line with: " << bad.logged;
    }
    // Nothing was made outside the cache folders, and the cached files stay.
    EXPECT_EQ(readFile(run.resources() / "gamespromotion.json"), bad.text);
    EXPECT_TRUE(fs::exists(run.icon("good")));
    // The row with `../../x` aims here: Resources/Icons/../../x.jpg climbs two folders and comes
    // out as x.jpg right under the data folder.
    EXPECT_FALSE(fs::exists(run.data.path() / "x.jpg"));
}

const std::string kGood = R"({"packagename_imagename_gamename":["com.velmor.g","good","Good"]})";

// `game entry 0` counts from zero within GameDetails, and the broken entry comes first in those
// rows. A hundred nested arrays are well-formed JSON, refused for their depth alone. Numbers are
// taken as texts, so [7, 42, 3.5] lists the image name 42, while null is turned down. The
// backslash is escaped twice: sub\\\\x in the C++ literal is sub\\x in the JSON, which decodes to
// sub\x. Names of one or two dots are refused even though adding .jpg would make them ordinary
// file names.
INSTANTIATE_TEST_SUITE_P(
    Table, CrossPromoBadCatalogue,
    ::testing::Values(
        BadCatalogue{"not JSON", R"({"GameDetails": [)", {}, "is refused"},
        BadCatalogue{"too deep", std::string(100, '[') + std::string(100, ']'), {}, "is refused"},
        BadCatalogue{"not an object", "[1, 2, 3]", {}, ""},
        BadCatalogue{"game details a text", R"({"GameDetails": "good"})", {}, "not an array"},
        BadCatalogue{"entry not an object",
                     R"({"GameDetails": [3, )" + kGood + "]}",
                     {"good"},
                     "game entry 0"},
        BadCatalogue{
            "member a text",
            R"({"GameDetails": [{"packagename_imagename_gamename": "good"}, )" + kGood + "]}",
            {"good"},
            "game entry 0"},
        BadCatalogue{
            "short array",
            R"({"GameDetails": [{"packagename_imagename_gamename": ["p", "x"]}, )" + kGood + "]}",
            {"good"},
            "game entry 0"},
        BadCatalogue{"null where a text goes",
                     R"({"GameDetails": [{"packagename_imagename_gamename": ["p", null, "n"]}]})",
                     {},
                     "game entry 0"},
        BadCatalogue{"numbers where texts go",
                     R"({"GameDetails": [{"packagename_imagename_gamename": [7, 42, 3.5]}]})",
                     {"42"},
                     ""},
        BadCatalogue{"a folder in the name",
                     catalogue({game("p", "sub/x", "n"), kGood}),
                     {"good"},
                     "not a bare file name"},
        BadCatalogue{"a backslash in the name",
                     catalogue({game("p", "sub\\\\x", "n")}),
                     {},
                     "not a bare file name"},
        BadCatalogue{
            "a parent step", catalogue({game("p", "../../x", "n")}), {}, "not a bare file name"},
        BadCatalogue{
            "an absolute path", catalogue({game("p", "/tmp/x", "n")}), {}, "not a bare file name"},
        BadCatalogue{"an empty name", catalogue({game("p", "", "n")}), {}, "not a bare file name"},
        BadCatalogue{"the folder itself",
                     catalogue({game("p", ".", "n"), kGood}),
                     {"good"},
                     "not a bare file name"},
        BadCatalogue{"the parent folder",
                     catalogue({game("p", "..", "n"), kGood}),
                     {"good"},
                     "not a bare file name"}),
    test::ParamName());

// The entries are broken in three ways: a name with a parent step, an array one text short of the
// four needed, and a text where an object belongs. Each costs one warning.
TEST(CrossPromoBadInput, BadVideoEntriesAreSkippedAndFetchNothing) {
    test::CrossPromoFixture run("https://127.0.0.1:1");
    run.cache(run.resources() / "gamespromotion.json",
              R"({"VideoPromotionDetails": [
                    {"packagename_videoname_gamename_url": ["p", "../v", "n", "https://127.0.0.1:1/v"]},
                    {"packagename_videoname_gamename_url": ["p", "v", "n"]},
                    "not an entry"]})");
    run.system.setNetworkOverride(false);
    LogCapture log;
    run.open();
    run.promotion->StartDownloadingVideos();
    EXPECT_TRUE(run.promotion->videoNameListFromJSON.empty());
    EXPECT_EQ(log.count(LogLevel::Warning, "video entry"), 3);
    EXPECT_EQ(run.http->inFlight(), 0u);
    EXPECT_EQ(run.promotion->GetPathToVideo("../v"), std::nullopt);
}

// ---- Icons -------------------------------------------------------------------------------------

// A PNG header that claims a picture far larger than any icon.
std::string hugePngHeader() {
    std::string png = "\x89PNG\r\n\x1a\n";
    // A chunk opens with its length, here 13: four bytes each for width and height and five for
    // the rest. The explicit count is needed because a string built from a bare literal ends at
    // the first zero byte and would be empty here.
    png += std::string("\0\0\0\x0d", 4) + "IHDR";
    png += std::string("\0\0\x13\x88", 4) + std::string("\0\0\x13\x88", 4);  // 5000 x 5000
    png += std::string("\x08\x06\0\0\0", 5) + std::string("\0\0\0\0", 4);
    // No image data follows, only padding, so the `5000 x 5000` expected in the log can come only
    // from the header's claim.
    return png + std::string(64, '\0');
}

struct BadIcon {
    std::string name;
    std::string bytes;
    std::string logged;
};

void PrintTo(const BadIcon& c, std::ostream* out) {
    *out << c.name;
}

class CrossPromoBadIcon : public ::testing::TestWithParam<BadIcon> {};

TEST_P(CrossPromoBadIcon, IsNotStoredAndGetsNoButton) {
    StudioServer studio(StudioServerSetup{
        .files = {{served(kCataloguePath), catalogue({game("com.velmor.a", "a", "Alpha")})},
                  {served(kIconFolder) + "a.jpg", GetParam().bytes}}});
    test::CrossPromoFixture run(studio.url(""));
    LogCapture log;
    run.open();
    // The checks below are mostly that something is missing, which would also hold before the icon
    // arrives. Waiting for the error makes sure it has been answered and judged first.
    ASSERT_TRUE(run.runUntil([&] { return log.contains(LogLevel::Error, ", URL:"); }));
    EXPECT_TRUE(log.contains(LogLevel::Error, GetParam().logged));
    EXPECT_FALSE(fs::exists(run.icon("a")));
    EXPECT_TRUE(run.captions().empty());
    // An empty folder also rules out a partial file under another name. fs::is_empty throws on a
    // missing path, so the folder must exist by now.
    EXPECT_TRUE(fs::is_empty(run.resources() / "Icons"));
}

INSTANTIATE_TEST_SUITE_P(Table, CrossPromoBadIcon,
                         ::testing::Values(BadIcon{"not an image", "hello", "not an image"},
                                           BadIcon{"huge", hugePngHeader(), "5000 x 5000"}),
                         test::ParamName());

// ---- The server failing ------------------------------------------------------------------------

class CrossPromoServerFault : public ::testing::TestWithParam<std::string> {};

// Cache and server disagree on purpose, Alpha against Beta, so a caption tells which catalogue the
// grid was built from. The fault is set for the catalogue's path alone, as that path followed by
// `=500`.
TEST_P(CrossPromoServerFault, KeepsTheCachedCatalogueAndItsGrid) {
    const std::string cached = catalogue({game("com.velmor.a", "a", "Alpha")});
    StudioServer studio(StudioServerSetup{
        .files = {{served(kCataloguePath), catalogue({game("com.velmor.b", "b", "Beta")})}},
        .faults = {std::string(kCataloguePath) + "=" + GetParam()}});
    test::CrossPromoFixture run(studio.url(""));
    run.cache(run.resources() / "gamespromotion.json", cached);
    run.cache(run.icon("a"), iconBytes(3));
    LogCapture log;
    run.open();
    EXPECT_EQ(run.captions(), std::vector<std::string>{"Alpha"});
    // The empty text matches an error of any wording. The fixture gives its client a stall time of
    // 3 seconds, so the wait has to be well above that for the `stall` row.
    ASSERT_TRUE(run.runUntil([&] { return log.count(LogLevel::Error, "") >= 1; }, 8.0));
    run.runFor(0.3);
    EXPECT_FALSE(run.promotion->jsonDownloaded());
    EXPECT_EQ(readFile(run.resources() / "gamespromotion.json"), cached);
    EXPECT_TRUE(fs::exists(run.icon("a")));
    EXPECT_EQ(run.captions(), std::vector<std::string>{"Alpha"});
}

INSTANTIATE_TEST_SUITE_P(Table, CrossPromoServerFault,
                         ::testing::Values("500", "close", "stall", "truncated"),
                         test::ParamName());

TEST(CrossPromoBadInput, AFailedWriteKeepsTheOldCatalogue) {
    const std::string cached = catalogue({game("com.velmor.a", "a", "Alpha")});
    // The name alone is 8000 bytes, so this catalogue cannot fit under the 4096-byte limit set
    // below.
    const std::string fresh = catalogue({game("com.velmor.b", "b", std::string(8000, 'B'))});
    StudioServer studio(StudioServerSetup{.files = {{served(kCataloguePath), fresh}}});
    test::CrossPromoFixture run(studio.url(""));
    run.cache(run.resources() / "gamespromotion.json", cached);
    LogCapture log;

    // The disk takes no file beyond 4 KiB for a moment, as a full one would.
    std::signal(SIGXFSZ, SIG_IGN);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with EFBIG instead, an error the running code can report.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit goes down. An unprivileged process can raise that again up to the hard
    // limit, but could not undo a lowered hard limit.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    run.open();
    const bool failed = run.runUntil(
        [&] { return log.contains(LogLevel::Error, "IOException while Json Write: "); });
    // Restored before the first assertion, since ASSERT_TRUE returns from the test and the limit
    // covers the whole process, later tests included. The limit is lifted before the signal is
    // reset: the other way round, a large write in between would be fatal.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    ASSERT_TRUE(failed);
    EXPECT_FALSE(run.promotion->jsonDownloaded());
    EXPECT_EQ(readFile(run.resources() / "gamespromotion.json"), cached);
    for (const fs::directory_entry& entry : fs::directory_iterator(run.resources())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

// ---- The retry chain ---------------------------------------------------------------------------

// Fails every request on the next pump, as a client with no route to the server does, and
// records how many requests were started between two pumps (one pump a frame).
class RefusingClient final : public engine::HttpClient {
public:
    std::shared_ptr<engine::HttpRequest> get(const std::string& url,
                                             const engine::HttpLimits&) override {
        ++started;
        ++startedSincePump;
        pending_.push_back(std::make_shared<engine::HttpRequest>(url));
        return pending_.back();
    }
    void pump() override {
        // The count since the last pump goes into the maximum before it is reset. Three get()
        // calls between two pumps make it 3; one call per frame keeps it at 1.
        mostInOneFrame = std::max(mostInOneFrame, startedSincePump);
        startedSincePump = 0;
        for (const auto& request : pending_) {
            request->failWithNetworkError("Cannot connect to destination host");
        }
        pending_.clear();
    }
    std::size_t inFlight() const override { return pending_.size(); }

    int started = 0;
    int startedSincePump = 0;
    int mostInOneFrame = 0;

private:
    std::vector<std::shared_ptr<engine::HttpRequest>> pending_;
};

TEST(CrossPromoRetry, AFailedCatalogueRequestIsRetriedWithoutEndButNeverTwiceInAFrame) {
    auto owned = std::make_unique<RefusingClient>();
    // Taken before the pointer is moved into the fixture. The move leaves the object where it is,
    // so the counters can still be read through this reference while `run` lives.
    RefusingClient& client = *owned;
    test::CrossPromoFixture run("https://127.0.0.1:1", "gamequit", std::move(owned));
    LogCapture log;
    run.open();
    run.frames(120);
    // open() adds two frames to the 120, so thirty starts mean about one in four frames, which
    // leaves room for a few frames between a failure and the next try.
    EXPECT_GE(client.started, 30);
    EXPECT_EQ(client.mostInOneFrame, 1);
    // One fewer than the starts, as the last request may still be waiting for the pump that fails
    // it.
    EXPECT_GE(log.count(LogLevel::Error, "Cannot connect to destination host"), 29);
}

TEST(CrossPromoRetry, WithThePlaceholderServerNothingIsSentAndThatIsLoggedOnce) {
    auto owned = std::make_unique<RefusingClient>();
    RefusingClient& client = *owned;
    test::CrossPromoFixture run("", "gamequit", std::move(owned));
    // The listed icon is not on disk, so there would be an icon to fetch as well as a catalogue.
    run.cache(run.resources() / "gamespromotion.json",
              catalogue({game("com.velmor.a", "missing", "Alpha")}));
    LogCapture log;
    run.open();
    run.open();
    run.frames(10);
    EXPECT_EQ(client.started, 0);
    EXPECT_EQ(log.count(LogLevel::Info, "no cross-promotion server is configured"), 1);
}

}  // namespace
}  // namespace quenzo
