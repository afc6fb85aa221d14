/*
 * Drives a VideoPlayer inside a real engine and judges it by its state, its texture's pixels and
 * the log. Preparation runs on a worker, so tests first run frames paced to the wall clock until
 * it ends, then step the engine by fixed sixtieths of a second, which makes the pictures depend on
 * frame counts alone. Copies of the pixels taken at chosen frames are compared to tell playing,
 * paused, looping and stopped apart. The placement arithmetic is checked separately from a table,
 * and unusable sources are made by damaging a generated clip or writing other files.
 */
#include "engine/video/VideoPlayer.h"

#include "app/HeadlessRunner.h"
#include "app/WallClock.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ParamName.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestVideos.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace quenzo::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Preparation of a small clip takes milliseconds; a headless run paces to the wall clock while
// it works, so this many frames are seconds of real time, room enough under the sanitizers.
constexpr uint64_t kPrepareFrames = 1200;

// A player on an object of its own, its fields set as a scene's builder sets them: before the
// component wakes.
struct Player {
    // The members are initialised in the order they are declared below, so the build scope is
    // already open when the object and its component are created.
    explicit Player(const std::filesystem::path& path, bool playOnAwake = false,
                    const std::function<void(VideoPlayer&)>& set = {})
        : build(std::make_unique<World::BuildScope>(engine)),
          object(engine.createObject("video")),
          player(object.addComponent<VideoPlayer>()) {
        player.playOnAwake = playOnAwake;
        player.source = VideoSource::Url;
        player.url = path.string();
        // Runs after the defaults above, so a test can override them or set further fields while
        // the scope is still open.
        if (set) {
            set(player);
        }
        // Closing the scope lets the component wake, so playOnAwake and the source must be set by
        // now.
        build.reset();
    }

    Engine engine;
    std::unique_ptr<World::BuildScope> build;
    // Both references point at what the engine holds; after engine.destroy(object) a test may use
    // only the engine.
    SceneObject& object;
    VideoPlayer& player;

    // Runs headless frames, pacing to the wall clock while work is in flight, until `done` or
    // the limit; the frames it ran.
    uint64_t runUntil(const std::function<bool()>& done, uint64_t limit = kPrepareFrames) {
        WallClock clock;
        HeadlessRunner runner(60, limit, clock);
        uint64_t frames = 0;
        // The return value is a frame count, not a success flag: at the limit the run ends with
        // `done` still false, so callers check the state themselves afterwards.
        runner.run(engine, [&] {
            ++frames;
            return done();
        });
        return frames;
    }

    // Render size and source must be set before this call. It gives up silently at the frame
    // limit, so tests assert isPrepared() after it.
    void prepare() {
        player.Prepare();
        runUntil([&] { return player.isPrepared(); });
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Steps the engine directly, without pacing, so 60 calls are one second of video time
            // however long they really take.
            engine.frame(kFrame);
        }
    }

    // Returns a copy, so later frames can't alter a picture kept for comparison. The texture must
    // exist, which means the player has been prepared.
    std::vector<uint8_t> pixels() const { return player.texture()->rgba(); }
};

// A pixel of a texture: {r, g, b, a}.
std::array<uint8_t, 4> pixelAt(const Texture& texture, int x, int y) {
    // Rows follow each other from the top, four bytes a pixel; x and y must lie inside the
    // texture, as nothing checks them here.
    const std::size_t at = (static_cast<std::size_t>(y) * texture.width() + x) * 4;
    const auto& rgba = texture.rgba();
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST(VideoPlayer, PreparesOnAWorkerWhileTheRunPacesThenPlaysPicturesThatChange) {
    Player p(test::TestVideos::make(320, 180, 2.0));
    p.player.Prepare();
    // Checked before any frame has run: Prepare() itself registers the work, and that is what
    // makes the headless run pace to the wall clock.
    EXPECT_TRUE(p.engine.externalWork().inFlight());
    EXPECT_FALSE(p.player.isPrepared());
    EXPECT_EQ(p.player.texture(), nullptr);
    const uint64_t frames = p.runUntil([&] { return p.player.isPrepared(); });
    ASSERT_TRUE(p.player.isPrepared()) << "after " << frames << " frames";
    EXPECT_FALSE(p.engine.externalWork().inFlight());
    EXPECT_FALSE(p.player.isPlaying()) << "playOnAwake is off";
    ASSERT_NE(p.player.texture(), nullptr);
    EXPECT_EQ(p.player.texture()->width(), 320);
    EXPECT_EQ(p.player.texture()->height(), 180);

    const std::vector<uint8_t> first = p.pixels();
    p.frames(30);
    EXPECT_EQ(p.pixels(), first) << "not playing: the first picture stays";

    p.player.Play();
    EXPECT_TRUE(p.player.isPlaying());
    std::vector<std::vector<uint8_t>> seen{first};
    // Six rounds of 10 frames are exactly one second, half of the two-second clip, so the end
    // can't freeze the picture. Each round is compared with the one before it.
    for (int i = 0; i < 6; ++i) {
        p.frames(10);
        EXPECT_NE(p.pixels(), seen.back()) << "after " << (i + 1) * 10 << " frames";
        seen.push_back(p.pixels());
    }
    EXPECT_NEAR(p.player.playbackTime(), 1.0, 1e-3);

    p.player.Pause();
    const std::vector<uint8_t> paused = p.pixels();
    p.frames(20);
    EXPECT_EQ(p.pixels(), paused);
    EXPECT_FALSE(p.player.isPlaying());
}

TEST(VideoPlayer, ShowsTheSamePictureOnTheSameFrameEveryRun) {
    const auto run = [] {
        Player p(test::TestVideos::make(160, 90, 1.0), true);
        // How many frames preparation takes may differ between runs. The pictures match only if
        // playback counts from the moment of being prepared, not from the engine's start.
        p.runUntil([&] { return p.player.isPrepared(); });
        p.frames(37);
        return p.pixels();
    };
    EXPECT_EQ(run(), run());
}

TEST(VideoPlayer, PlayOnAwakePlaysAsSoonAsPreparedAndStopsAtTheEndWithoutLooping) {
    Player p(test::TestVideos::make(160, 90, 0.5), true);
    p.runUntil([&] { return p.player.isPrepared(); });
    ASSERT_TRUE(p.player.isPrepared());
    EXPECT_TRUE(p.player.isPlaying());
    // 60 frames are 1.0 s, twice the clip's length. Playing has ended by then, but the texture
    // stays and keeps its last picture.
    p.frames(60);
    EXPECT_FALSE(p.player.isPlaying()) << "a second into half a second of video";
    const std::vector<uint8_t> last = p.pixels();
    p.frames(10);
    EXPECT_EQ(p.pixels(), last);
}

TEST(VideoPlayer, LoopsBackToTheStartAndShowsThePicturesOfTheFirstPassAgain) {
    // 0.5 s at 30 fps: frame 6 of our 60 is at 0.1 s, frame 36 at 0.6 s, the same picture of
    // the next pass.
    Player p(test::TestVideos::make(160, 90, 0.5), true,
             [](VideoPlayer& player) { player.isLooping = true; });
    p.runUntil([&] { return p.player.isPrepared(); });
    ASSERT_TRUE(p.player.isPlaying());
    p.frames(6);
    const std::vector<uint8_t> firstPass = p.pixels();
    // Now at frame 21, or 0.35 s: still the first pass, but a different picture. This shows that
    // the match at frame 36 is not just a still image.
    p.frames(15);
    EXPECT_NE(p.pixels(), firstPass);
    p.frames(15);
    EXPECT_EQ(p.pixels(), firstPass);
    // Frame 96 is at 1.6 s; the passes end at 0.5, 1.0 and 1.5 s, so this is the fourth.
    p.frames(60);
    EXPECT_TRUE(p.player.isPlaying()) << "still looping after three passes";
}

TEST(VideoPlayer, FitsAWideVideoInsideATallFrameWithTransparentBandsAboveAndBelow) {
    // 320x180 into 90x160: the picture is 90x50 (rounded to even: 50), centred at y = 54.
    Player p(test::TestVideos::make(320, 180, 1.0));
    // Setting the size after construction is early enough here because playOnAwake is off, so
    // nothing has begun preparing yet.
    p.player.renderWidth = 90;
    p.player.renderHeight = 160;
    p.prepare();
    ASSERT_TRUE(p.player.isPrepared());
    const Texture& texture = *p.player.texture();
    ASSERT_EQ(texture.width(), 90);
    ASSERT_EQ(texture.height(), 160);
    struct Row {
        int y;
        bool picture;
    };
    // The picture covers rows 54 to 103, since 54 + 50 = 104 is the first row below it. Rows 53
    // and 54, and 103 and 104, pin both edges to the pixel.
    for (const Row row : {Row{0, false}, Row{53, false}, Row{54, true}, Row{80, true},
                          Row{103, true}, Row{104, false}, Row{159, false}}) {
        for (int x : {0, 45, 89}) {
            EXPECT_EQ(pixelAt(texture, x, row.y)[3], row.picture ? 255 : 0)
                << "x " << x << " y " << row.y;
        }
    }
}

TEST(VideoFit, PlacesThePictureByAspectMode) {
    using Rect = VideoFit::Rect;
    // `source` is the part of the video that is used, in video pixels; `destination` is where it
    // lands in the frame. A render size of 0 by 0 takes the video's own size.
    struct Case {
        const char* what;
        int videoWidth, videoHeight, renderWidth, renderHeight;
        VideoAspectRatio mode;
        int frameWidth, frameHeight;
        Rect source, destination;
    };
    const auto fit = VideoAspectRatio::FitInside;
    const auto stretch = VideoAspectRatio::Stretch;
    const auto none = VideoAspectRatio::NoScaling;
    // Fitted sizes go to the nearest even number and offsets down to an even one: 1920x1080 into
    // 540 wide gives 303.75, so 304, at (960 - 304) / 2 = 328. 360x640 into 360 high gives 202.5,
    // so 202, and the offset 219 becomes 218. Without scaling the offset stays exact, as in (960 -
    // 50) / 2 = 455, and a larger video is cropped around its centre: (1920 - 540) / 2 = 690.
    const std::vector<Case> cases = {
        {"own size", 360, 640, 0, 0, fit, 360, 640, {0, 0, 360, 640}, {0, 0, 360, 640}},
        {"wide into tall",
         1920,
         1080,
         540,
         960,
         fit,
         540,
         960,
         {0, 0, 1920, 1080},
         {0, 328, 540, 304}},
        {"tall into wide", 360, 640, 640, 360, fit, 640, 360, {0, 0, 360, 640}, {218, 0, 202, 360}},
        {"same shape, larger",
         360,
         640,
         540,
         960,
         fit,
         540,
         960,
         {0, 0, 360, 640},
         {0, 0, 540, 960}},
        {"square into tall",
         100,
         100,
         540,
         960,
         fit,
         540,
         960,
         {0, 0, 100, 100},
         {0, 210, 540, 540}},
        {"stretch ignores the shape",
         1920,
         1080,
         540,
         960,
         stretch,
         540,
         960,
         {0, 0, 1920, 1080},
         {0, 0, 540, 960}},
        {"no scaling, smaller: centred",
         100,
         50,
         540,
         960,
         none,
         540,
         960,
         {0, 0, 100, 50},
         {220, 455, 100, 50}},
        {"no scaling, larger: cropped",
         1920,
         1080,
         540,
         960,
         none,
         540,
         960,
         {690, 60, 540, 960},
         {0, 0, 540, 960}},
    };
    for (const Case& c : cases) {
        const VideoFit result =
            VideoFit::compute(c.videoWidth, c.videoHeight, c.renderWidth, c.renderHeight, c.mode);
        EXPECT_EQ(result.frameWidth, c.frameWidth) << c.what;
        EXPECT_EQ(result.frameHeight, c.frameHeight) << c.what;
        EXPECT_EQ(result.source, c.source) << c.what;
        EXPECT_EQ(result.destination, c.destination) << c.what;
    }
}

// ---- What never becomes prepared -------------------------------------------------------------

struct BadSource {
    std::string name;
    // A function rather than a ready path, because the scratch folder exists only while a test
    // runs, long after the parameters were listed.
    std::function<std::string(const test::ScratchFolder&)> make;  // the url to play
};

void PrintTo(const BadSource& source, std::ostream* out) {
    *out << source.name;
}

std::string cutShort(const test::ScratchFolder& folder, double fraction) {
    const std::filesystem::path whole = test::TestVideos::make(160, 90, 1.0);
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // A negative fraction means all but the last byte; otherwise the length is rounded down, so
    // 0.5 of 1001 bytes keeps 500.
    const std::size_t length =
        fraction < 0.0 ? bytes.size() - 1 : static_cast<std::size_t>(bytes.size() * fraction);
    return folder.write("cut.mp4", bytes.substr(0, length)).string();
}

// A whole video of ours with every `from` in its bytes turned into `to` (same length): a
// sample entry or a handler of another kind, its boxes' lengths untouched.
std::string patched(const test::ScratchFolder& folder, std::string_view from, std::string_view to) {
    const std::filesystem::path whole = test::TestVideos::make(160, 90, 1.0);
    std::ifstream in(whole, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The search resumes at the place just replaced, so `to` must not contain `from`, or the loop
    // would never end. Equal lengths keep the following bytes where they were.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
        bytes.replace(at, from.size(), to);
    }
    return folder.write("patched.mp4", bytes).string();
}

// A whole video of ours whose sample entry declares a picture 5000 pixels wide.
std::string tooWide(const test::ScratchFolder& folder) {
    const std::filesystem::path whole = test::TestVideos::make(160, 90, 1.0);
    std::ifstream in(whole, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The entry's type (after the sample description's header: the file type box names "avc1"
    // too), then 6 reserved bytes, its data reference, 16 bytes, then the width.
    const std::size_t width = bytes.find("avc1", bytes.find("stsd")) + 4 + 6 + 2 + 16;
    // The width is a 16-bit big-endian number: 5000 is 0x1388, so 0x13 goes first and 0x88 after
    // it.
    bytes[width] = static_cast<char>(5000 >> 8);
    bytes[width + 1] = static_cast<char>(5000 & 0xFF);
    return folder.write("wide.mp4", bytes).string();
}

class VideoPlayerRefuses : public testing::TestWithParam<BadSource> {};

TEST_P(VideoPlayerRefuses, NeverPreparesAndLogsOneLine) {
    test::ScratchFolder folder("quenzo-video");
    LogCapture log;
    Player p(GetParam().make(folder));
    // Play() without Prepare() starts the preparation too, so the failure is reached the way a
    // scene would reach it.
    p.player.Play();
    // Waits for the work to end rather than for isPrepared(), which stays false here and would use
    // up the whole frame limit.
    p.runUntil([&] { return !p.engine.externalWork().inFlight(); });
    p.frames(10);
    p.player.Prepare();  // polling it again retries nothing
    p.frames(10);
    EXPECT_FALSE(p.engine.externalWork().inFlight());
    EXPECT_FALSE(p.player.isPrepared());
    EXPECT_FALSE(p.player.isPlaying());
    EXPECT_EQ(p.player.texture(), nullptr);
    const auto lines = log.lines();
    int videoLines = 0;
    for (const auto& line : lines) {
        // Other parts of the engine may log as well; only lines with this prefix are counted, and
        // each must be an error.
        if (line.text.starts_with("[video]")) {
            ++videoLines;
            EXPECT_EQ(line.level, LogLevel::Error) << line.text;
        }
    }
    // The count covers both the Play() and the later Prepare(), so a second attempt on the same
    // source would show up as a second line.
    EXPECT_EQ(videoLines, 1);
}

INSTANTIATE_TEST_SUITE_P(
    BadSources, VideoPlayerRefuses,
    testing::Values(
        BadSource{"random bytes",
                  [](const test::ScratchFolder& f) {
                      // The fixed seed gives the same 64 KiB of noise on every run.
                      std::mt19937 random(7);
                      std::string bytes(64 * 1024, '\0');
                      for (char& c : bytes) {
                          c = static_cast<char>(random());
                      }
                      return f.write("noise.mp4", bytes).string();
                  }},
        BadSource{"a text file",
                  [](const test::ScratchFolder& f) {
                      return f.write("notes.mp4", "not a video\n\x1b[31mred\n").string();
                  }},
        BadSource{"an empty file",
                  [](const test::ScratchFolder& f) { return f.write("empty.mp4", "").string(); }},
        BadSource{"a missing file",
                  [](const test::ScratchFolder& f) { return (f / "missing.mp4").string(); }},
        BadSource{"a folder", [](const test::ScratchFolder& f) { return f.path().string(); }},
        BadSource{"cut to a tenth", [](const test::ScratchFolder& f) { return cutShort(f, 0.1); }},
        BadSource{"cut in half", [](const test::ScratchFolder& f) { return cutShort(f, 0.5); }},
        BadSource{"cut by a byte", [](const test::ScratchFolder& f) { return cutShort(f, -1.0); }},
        BadSource{"an unknown codec",
                  [](const test::ScratchFolder& f) { return patched(f, "avc1", "qzx9"); }},
        BadSource{"a picture over the size limit", tooWide},
        BadSource{"no video stream",
                  [](const test::ScratchFolder& f) { return patched(f, "vide", "soun"); }},
        BadSource{
            "a network address",
            [](const test::ScratchFolder&) { return std::string("http://127.0.0.1:1/video.mp4"); }},
        BadSource{"an empty address", [](const test::ScratchFolder&) { return std::string(); }}),
    test::ParamName{});

TEST(VideoPlayer, RefusesARenderSizeOverTheLimitBeforeDecoding) {
    LogCapture log;
    Player p(test::TestVideos::make(160, 90, 0.5));
    // The width alone is over the limit; the clip is a sound one, so only the render size can
    // cause the error.
    p.player.renderWidth = 5000;
    p.player.renderHeight = 100;
    p.player.Prepare();
    p.runUntil([&] { return !p.engine.externalWork().inFlight(); });
    p.frames(2);
    EXPECT_FALSE(p.player.isPrepared());
    EXPECT_EQ(log.count(LogLevel::Error, "[video] cannot prepare"), 1);
}

// ---- Going away at any moment ----------------------------------------------------------------

TEST(VideoPlayer, DestroyingItWhilePreparingOrPlayingStopsTheWorker) {
    const std::filesystem::path path = test::TestVideos::make(640, 360, 3.0);
    // With 0 the object goes before any frame has run; the larger counts let preparation get
    // further, though how far depends on the worker's speed.
    for (int framesFirst : {0, 1, 5, 40}) {
        Player p(path, true);
        p.frames(framesFirst);
        p.engine.destroy(p.object);
        // One frame after the destroy no work may be left in flight. Only the engine is used from
        // here, as p.object and p.player are gone.
        p.frames(1);
        EXPECT_FALSE(p.engine.externalWork().inFlight()) << framesFirst;
    }
    // And an engine torn down with a video playing.
    Player p(path, true);
    p.runUntil([&] { return p.player.isPrepared(); });
    // Nothing is asserted after this: the check is that p's destructor, which takes the engine
    // down in mid-playback, returns normally.
    p.frames(5);
}

TEST(VideoPlayer, StopLetsTheVideoGoAndPlayStartsItAgainFromTheBeginning) {
    Player p(test::TestVideos::make(160, 90, 1.0), true);
    p.runUntil([&] { return p.player.isPrepared(); });
    const std::vector<uint8_t> first = p.pixels();
    p.frames(20);
    p.player.Stop();
    EXPECT_FALSE(p.player.isPrepared());
    EXPECT_FALSE(p.player.isPlaying());
    // Stop() let the video go but left the url in place, so Play() prepares the same file again.
    p.player.Play();
    p.runUntil([&] { return p.player.isPrepared(); });
    EXPECT_TRUE(p.player.isPlaying());
    EXPECT_EQ(p.pixels(), first);
    // Exactly zero: the frame on which preparation completes shows the first picture and does not
    // yet advance the time.
    EXPECT_EQ(p.player.playbackTime(), 0.0);
}

TEST(VideoPlayer, ANewSourceReplacesThePreparedOneAndMayBringANewTexture) {
    Player p(test::TestVideos::make(160, 90, 1.0));
    p.prepare();
    // Holding the pointer keeps the first texture alive, so it can be examined after the player
    // has moved to another one.
    const TexturePtr small = p.player.texture();
    p.player.url = test::TestVideos::make(320, 180, 1.0).string();
    // A changed url makes Prepare() start over and drop the prepared state at once, whereas
    // repeating it on an unchanged, refused source does nothing.
    p.player.Prepare();
    EXPECT_FALSE(p.player.isPrepared());
    p.runUntil([&] { return p.player.isPrepared(); });
    ASSERT_TRUE(p.player.isPrepared());
    EXPECT_EQ(p.player.texture()->width(), 320);
    EXPECT_EQ(small->width(), 160) << "the old texture is left as it was";
}

TEST(VideoPlayer, PlaysTheCommittedDefaultPromotionVideo) {
    auto clip = std::make_shared<VideoClip>(
        VideoClip{"default-promotion",
                  std::filesystem::path(QUENZO_SOURCE_DIR) / "assets/video/default-promotion.mp4"});
    // The empty url is never tried: playOnAwake is off, and the source is switched to the clip
    // before prepare() is called.
    Player p("", false);
    p.player.source = VideoSource::VideoClip;
    p.player.clip = clip;
    p.player.renderWidth = 540;
    p.player.renderHeight = 960;
    p.prepare();
    ASSERT_TRUE(p.player.isPrepared());
    EXPECT_EQ(p.player.texture()->width(), 540);
    EXPECT_EQ(p.player.texture()->height(), 960);
    const std::vector<uint8_t> first = p.pixels();
    p.player.Play();
    p.frames(30);
    EXPECT_NE(p.pixels(), first);
}

}  // namespace
}  // namespace quenzo::engine
