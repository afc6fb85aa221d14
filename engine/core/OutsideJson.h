// OutsideJson: parses a JSON document that came from outside the game (a server, the settings,
// a data file) with a limit on how deeply it nests.
//
// Turning a value back into text, copying it or comparing it walks it recursively, so a document
// nested a hundred thousand levels deep would overflow the stack wherever it is next used. The
// nesting is measured on the text before anything is built, and a document deeper than the limit
// is refused like one that does not parse. Any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace quenzo::engine {

class OutsideJson {
public:
    // Far deeper than anything the game reads (settings nest three levels).
    static constexpr int kMaxDepth = 64;

    struct Parsed {
        // Discarded (is_discarded()) when refused.
        nlohmann::json document = nlohmann::json(nlohmann::json::value_t::discarded);
        // Why it was refused; empty when it parsed.
        std::string error;
        bool ok() const { return error.empty(); }
    };

    static Parsed parse(std::string_view text, int maxDepth = kMaxDepth);
    // How deeply the text's arrays and objects nest (strings are skipped).
    static int depth(std::string_view text);
};

}  // namespace quenzo::engine
