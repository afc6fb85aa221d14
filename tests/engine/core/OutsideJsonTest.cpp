// Outside JSON: the nesting limit is measured on the text, strings and escapes included.
#include "engine/core/OutsideJson.h"

#include <gtest/gtest.h>

#include <string>

namespace quenzo::engine {
namespace {

// Holds the limit at 64 levels from both sides: 64 nested arrays are accepted and 65 refused.
// Brackets within a string are text and do not count, so even 1000 of them pass.
TEST(OutsideJsonTest, RefusesDocumentsNestedBeyondTheLimitOnly) {
    struct Case {
        std::string what;
        std::string text;
        bool accepted;
    };
    // Well-formed JSON, but deep enough to exhaust the stack of a parser that recurses once per
    // level, so it has to be refused before any such descent.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {"flat object", R"({"launchad":"2"})", true},
        {"at the limit", std::string(64, '[') + std::string(64, ']'), true},
        {"one past the limit", std::string(65, '[') + std::string(65, ']'), false},
        {"100 000 deep under a key", R"({"launchad":)" + deep + "}", false},
        {"brackets inside a string", R"({"a":")" + std::string(1000, '[') + R"("})", true},
        {"escaped quote does not end the string",
         R"({"a":"\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", true},
        {"not JSON", "{not json", false},
    };
    for (const Case& c : cases) {
        OutsideJson::Parsed parsed = OutsideJson::parse(c.text);
        EXPECT_EQ(parsed.ok(), c.accepted) << c.what << ": " << parsed.error;
        // A refused document must also be marked as discarded, whether its depth or its syntax was
        // the reason.
        EXPECT_EQ(parsed.document.is_discarded(), !c.accepted) << c.what;
    }
}

}  // namespace
}  // namespace quenzo::engine
