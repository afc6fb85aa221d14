// Outside text in log lines: nothing in it can drive the terminal, forge a line or cut the line.
#include "engine/core/OutsideText.h"

#include <gtest/gtest.h>

#include <string>

namespace quenzo::engine {
namespace {

TEST(OutsideTextTest, EscapesControlCharactersAndCutsLongTexts) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"2", "2"},
        {"Küche ✓", "Küche ✓"},
        {"a\nwarning forged", "a\\nwarning forged"},
        {"\r\t", "\\r\\t"},
        {std::string("a\0b", 3), "a\\0b"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"\x7f", "\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {std::string(300, 'x'), std::string(200, 'x') + "… (300 bytes)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutsideText::escaped(c.text), c.shown);
    }
    EXPECT_EQ(OutsideText::escaped("abcdef", 3), "abc… (6 bytes)");
}

}  // namespace
}  // namespace quenzo::engine
