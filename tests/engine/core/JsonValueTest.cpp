/*
 * Parses small documents and walks them with chained lookups. A lookup that finds nothing, or is
 * made on the wrong kind of value, gives an empty JsonValue that can itself be looked into, so a
 * reader can follow a whole path and test only the end. Parsing is the one step that reports
 * failure, through an empty optional and an error text.
 */
#include "engine/core/JsonValue.h"

#include <gtest/gtest.h>

namespace quenzo::engine {
namespace {

TEST(JsonValue, ReadsMembersElementsAndTextsAndNeverThrowsOnTheWrongKind) {
    std::optional<JsonValue> parsed =
        JsonValue::parse(R"({"games": [["a", 42, 3.5, -7, true, null], {"k": "v"}], "n": 1e3})");
    ASSERT_TRUE(parsed);
    const JsonValue& root = *parsed;
    EXPECT_TRUE(root.isObject());
    EXPECT_TRUE(root.has("games"));
    EXPECT_FALSE(root.has("missing"));
    EXPECT_EQ(root.size(), 2u);

    const JsonValue row = root["games"][0];
    EXPECT_TRUE(row.isArray());
    EXPECT_EQ(row.size(), 6u);
    EXPECT_EQ(row[0].text(), "a");
    EXPECT_EQ(row[1].text(), "42");
    EXPECT_EQ(row[2].text(), "3.5");
    EXPECT_EQ(row[3].text(), "-7");
    EXPECT_TRUE(row[1].isNumber());
    EXPECT_EQ(row[4].text(), "");  // a boolean is no text
    // empty() tells whether a value is there at all, so null differs from the index past the end
    // checked below, although both give an empty text.
    EXPECT_FALSE(row[5].empty());  // null is a value, with no text
    EXPECT_EQ(row[5].text(), "");
    EXPECT_TRUE(row[6].empty());
    EXPECT_TRUE(row["k"].empty());  // an array has no members
    EXPECT_TRUE(root[0].empty());   // an object has no elements
    EXPECT_EQ(root["games"][1]["k"].text(), "v");
    // The first lookup already fails; the two after it work on empty values and pass the emptiness
    // on.
    EXPECT_EQ(root["missing"]["deeper"][3].text(), "");

    // A value keeps its document alive.
    const JsonValue kept = JsonValue::parse(R"({"a": ["x"]})")->operator[]("a")[0];
    EXPECT_EQ(kept.text(), "x");
    EXPECT_TRUE(JsonValue().empty());
    EXPECT_EQ(JsonValue().size(), 0u);
}

TEST(JsonValue, RefusesWhatIsNotJsonOrNestsTooDeep) {
    // A cut-off object, a bare word and an empty text are not JSON. The 200 nested arrays are well
    // formed and are refused for their depth alone.
    for (const std::string& text : {std::string("{\"a\": "), std::string("nope"), std::string(""),
                                    std::string(200, '[') + std::string(200, ']')}) {
        std::string error;
        EXPECT_FALSE(JsonValue::parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace quenzo::engine
