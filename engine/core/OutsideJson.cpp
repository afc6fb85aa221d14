/*
 * A flat loop measures the nesting on the raw text, and only text within the limit reaches the
 * parser.
 */
#include "engine/core/OutsideJson.h"

#include <fmt/format.h>

#include <algorithm>

namespace quenzo::engine {

int OutsideJson::depth(std::string_view text) {
    int level = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so the quote in \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // For {"a":[1]} the brace makes the level 1 and the bracket 2, so the depth is 2.
            deepest = std::max(deepest, ++level);
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return deepest;
}

OutsideJson::Parsed OutsideJson::parse(std::string_view text, int maxDepth) {
    Parsed parsed;
    if (depth(text) > maxDepth) {
        parsed.error = fmt::format("nested deeper than {} levels", maxDepth);
        return parsed;
    }
    // The last argument turns exceptions off: a syntax error yields a discarded value.
    parsed.document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.document.is_discarded()) {
        parsed.error = "not valid JSON";
    }
    return parsed;
}

}  // namespace quenzo::engine
