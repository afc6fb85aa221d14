#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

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

    EXPECT_EQ(Font::defaultFont(), nullptr);
    Log::setConsoleEnabled(true);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[ui] cannot open font '/nonexistent/font.ttf'"));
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
