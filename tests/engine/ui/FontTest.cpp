#include "engine/ui/Font.h"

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

// Puts the default path back, so later tests see the installed font.
class DefaultFontPath : public ::testing::Test {
protected:
    void TearDown() override { Font::setDefaultPath(Font::kDefaultPath); }
};

TEST_F(DefaultFontPath, AFontPreparedInTheBackgroundIsTheOneTextsGet) {
    Font::setDefaultPath("");
    Font::setDefaultPath(Font::kDefaultPath);
    Font::prepareDefaultFont();
    Font::prepareDefaultFont();  // a second call while it bakes changes nothing

    const std::shared_ptr<const Font> font = Font::defaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Font::defaultFont(), font);
    EXPECT_GT(font->glyph('Q').advance, 0.0f);
    ASSERT_NE(font->atlas(), nullptr);
    EXPECT_EQ(font->atlas()->rgba().size(),
              static_cast<std::size_t>(font->atlas()->width()) * font->atlas()->height() * 4);
}

TEST_F(DefaultFontPath, ABackgroundBakeThatFailsIsLoggedWhenTheFontIsFirstUsed) {
    LogCapture log;
    Log::setConsoleEnabled(false);
    Font::setDefaultPath("/nonexistent/font.ttf");
    Font::prepareDefaultFont();
    EXPECT_FALSE(log.contains(LogLevel::Error, "[ui]")) << "the worker thread never logs";

    EXPECT_NE(Font::defaultFont(), nullptr) << "the installed default font takes its place";
    Log::setConsoleEnabled(true);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[ui] cannot open font '/nonexistent/font.ttf'"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "using the default font"));
}

std::string installedFont() {
    std::ifstream in(Font::kDefaultPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Damaged files would send stb_truetype reading past its buffer; each is refused, logged and
// replaced by the installed font, in the background bake and on the main thread alike.
TEST_F(DefaultFontPath, ADamagedFontFileIsRefusedAndTheDefaultFontTakesItsPlace) {
    test::ScratchFolder folder("fonts");
    const std::string font = installedFont();
    ASSERT_GT(font.size(), 100000u);
    std::string farTable = font;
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
        for (bool background : {true, false}) {
            const std::string path = (folder.path() / "font.ttf").string();
            folder.write("font.ttf", c.bytes);
            LogCapture log;
            Font::setDefaultPath(path);
            if (background) {
                Font::prepareDefaultFont();
            }
            const std::shared_ptr<const Font> baked = Font::defaultFont();
            EXPECT_NE(baked, nullptr) << c.what;
            EXPECT_TRUE(log.contains(LogLevel::Error, c.logged)) << c.what;
            EXPECT_TRUE(log.contains(LogLevel::Error, "using the default font")) << c.what;
            Font::setDefaultPath(Font::kDefaultPath);
        }
    }
    Log::setConsoleEnabled(true);
}

// A device or a FIFO as the font is not read at all (it would never end or never start).
TEST_F(DefaultFontPath, AFontPathThatIsNoRegularFileFallsBackAtOnce) {
    test::ScratchFolder folder("fonts");
    const std::filesystem::path fifo = folder.path() / "fifo.ttf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Log::setConsoleEnabled(false);
    for (const std::string& path : {std::string("/dev/zero"), fifo.string()}) {
        LogCapture log;
        Font::setDefaultPath(path);
        Font::prepareDefaultFont();
        EXPECT_NE(Font::defaultFont(), nullptr) << path;
        EXPECT_TRUE(log.contains(LogLevel::Error, "not a regular file")) << path;
        Font::setDefaultPath(Font::kDefaultPath);
    }
    Log::setConsoleEnabled(true);
}

TEST(TrueTypeCheckTest, PassesTheInstalledFontAndRefusesEveryCutOfIt) {
    const std::string font = installedFont();
    const auto bytes = [](std::string_view text) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    EXPECT_EQ(TrueTypeCheck::problem(bytes(font)), "");
    for (std::size_t length = 0; length < font.size(); length += 997) {
        EXPECT_NE(TrueTypeCheck::problem(bytes(std::string_view(font).substr(0, length))), "")
            << length;
    }
}

TEST_F(DefaultFontPath, ANewPathDropsABakeOfTheOldOne) {
    LogCapture log;
    Log::setConsoleEnabled(false);
    Font::setDefaultPath("/nonexistent/font.ttf");
    Font::prepareDefaultFont();
    Font::setDefaultPath(Font::kDefaultPath);

    EXPECT_NE(Font::defaultFont(), nullptr);
    Log::setConsoleEnabled(true);
    EXPECT_FALSE(log.contains(LogLevel::Error, "[ui]"));
}

}  // namespace
}  // namespace quenzo::engine
