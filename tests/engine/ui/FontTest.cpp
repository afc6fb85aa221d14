/*
 * Checks how the default font is loaded, either baked ahead by prepareDefaultFont() or on the
 * first call of defaultFont(), and what happens when its file cannot be used. A bad path or
 * damaged data must still yield a font, the installed one, along with a logged error. The log is
 * part of the contract, so tests capture it and switch console output off meanwhile; that switch
 * is global and is turned back on at the end. The last test calls the TrueTypeCheck directly on
 * the same font file.
 */
#include "engine/ui/Fonts.h"

#include "engine/core/Log.h"
#include "engine/ui/TrueTypeCheck.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

namespace quenzo::engine {
namespace {

// defaultFont() is asked for straight after the bake was started and must still return a finished
// font. Later calls return the same shared object.
TEST(Fonts, AFontPreparedInTheBackgroundIsTheOneTextsGet) {
    Fonts fonts(Font::installedDefault());
    fonts.prepareDefaultFont();
    fonts.prepareDefaultFont();  // a second call while it bakes changes nothing

    const std::shared_ptr<Font> font = fonts.defaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fonts.defaultFont(), font);
    EXPECT_GT(font->glyph('Q').advance, 0.0f);
    ASSERT_NE(font->atlas(), nullptr);
    // The atlas holds four bytes per pixel; the cast makes the product a size_t before it can
    // overflow an int.
    EXPECT_EQ(font->atlas()->rgba().size(),
              static_cast<std::size_t>(font->atlas()->width()) * font->atlas()->height() * 4);
}

// The failure is kept until defaultFont() is called, and that call reports it. This is why the log
// is checked both before and after.
TEST(Fonts, ABackgroundBakeThatFailsIsLoggedWhenTheFontIsFirstUsed) {
    LogCapture log;
    Log::setConsoleEnabled(false);
    Fonts fonts("/nonexistent/font.ttf");
    fonts.prepareDefaultFont();
    EXPECT_FALSE(log.contains(LogLevel::Error, "[ui]")) << "the worker thread never logs";

    EXPECT_NE(fonts.defaultFont(), nullptr) << "the installed default font takes its place";
    Log::setConsoleEnabled(true);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[ui] cannot open font '/nonexistent/font.ttf'"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "using the default font"));
}

// Both objects are alive at once and the broken one starts first. Its error may appear only when
// its own defaultFont() is called, so neither a font nor an error may be shared through the
// process.
TEST(Fonts, EachRunBakesItsOwnPathWhateverAnotherRunInTheProcessAsked) {
    LogCapture log;
    Log::setConsoleEnabled(false);
    Fonts broken("/nonexistent/font.ttf");
    broken.prepareDefaultFont();
    Fonts working(Font::installedDefault());
    EXPECT_NE(working.defaultFont(), nullptr);
    EXPECT_FALSE(log.contains(LogLevel::Error, "[ui]")) << "the other run's path is not this one's";
    EXPECT_NE(broken.defaultFont(), nullptr);
    Log::setConsoleEnabled(true);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[ui] cannot open font '/nonexistent/font.ttf'"));
}

// Returns the bytes of the installed font, or an empty string if it cannot be opened; the size
// check in the damaged file test stops on that.
std::string installedFont() {
    std::ifstream in(Font::installedDefault(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Damaged files would send stb_truetype reading past its buffer; each is refused, logged and
// replaced by the installed font, in the background bake and on the main thread alike.
TEST(Fonts, ADamagedFontFileIsRefusedAndTheDefaultFontTakesItsPlace) {
    test::ScratchFolder folder("fonts");
    const std::string font = installedFont();
    ASSERT_GT(font.size(), 100000u);
    std::string farTable = font;
    // The file header takes 12 bytes, and a table record begins with a 4 byte tag and a 4 byte
    // checksum, so byte 20 is the highest byte of the big-endian offset. With 0x7f there the
    // offset is at least 2130706432.
    farTable[12 + 8] = '\x7f';  // the first table's offset now points far past the end
    struct Case {
        std::string what;
        std::string bytes;
        std::string logged;
    };
    const Case cases[] = {
        {"cut to 3000 bytes", font.substr(0, 3000), "is not a TrueType font"},
        {"cut to half", font.substr(0, font.size() / 2), "is not a TrueType font"},
        {"cut inside the header", font.substr(0, 8), "is not a TrueType font"},
        {"a table outside the file", farTable, "is not a TrueType font"},
        {"text", "not a font at all, just text", "is not a TrueType font"},
        {"empty", "", "is not a TrueType font"},
    };
    Log::setConsoleEnabled(false);
    for (const Case& c : cases) {
        // Both ways of loading have to refuse the file with the same messages.
        for (bool background : {true, false}) {
            const std::string path = (folder.path() / "font.ttf").string();
            folder.write("font.ttf", c.bytes);
            // A new capture for each run, so an error logged by an earlier case cannot satisfy
            // this one.
            LogCapture log;
            Fonts fonts(path);
            if (background) {
                fonts.prepareDefaultFont();
            }
            EXPECT_NE(fonts.defaultFont(), nullptr) << c.what;
            EXPECT_TRUE(log.contains(LogLevel::Error, c.logged)) << c.what;
            EXPECT_TRUE(log.contains(LogLevel::Error, "using the default font")) << c.what;
        }
    }
    Log::setConsoleEnabled(true);
}

// A device or a FIFO as the font is not read at all (it would never end or never start).
TEST(Fonts, AFontPathThatIsNoRegularFileFallsBackAtOnce) {
    test::ScratchFolder folder("fonts");
    const std::filesystem::path fifo = folder.path() / "fifo.ttf";
    // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would
    // hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Log::setConsoleEnabled(false);
    for (const std::string& path : {std::string("/dev/zero"), fifo.string()}) {
        LogCapture log;
        Fonts fonts(path);
        fonts.prepareDefaultFont();
        EXPECT_NE(fonts.defaultFont(), nullptr) << path;
        EXPECT_TRUE(log.contains(LogLevel::Error, "not a regular file")) << path;
    }
    Log::setConsoleEnabled(true);
}

TEST(TrueTypeCheckTest, PassesTheInstalledFontAndRefusesEveryCutOfIt) {
    const std::string font = installedFont();
    // Views the characters as bytes without copying them, so the text must outlive the span; here
    // the font string lives to the end of the test.
    const auto bytes = [](std::string_view text) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    EXPECT_EQ(TrueTypeCheck::problem(bytes(font)), "");
    // Tries lengths in steps of 997, beginning with an empty file and staying below the full size.
    // An empty problem text means the font passed, so each cut must give a non-empty one.
    for (std::size_t length = 0; length < font.size(); length += 997) {
        EXPECT_NE(TrueTypeCheck::problem(bytes(std::string_view(font).substr(0, length))), "")
            << length;
    }
}

}  // namespace
}  // namespace quenzo::engine
