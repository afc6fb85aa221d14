// OutsideText: text from outside the game (remote values, server headers, script lines) made
// safe to put in a log line.
//
// Control characters (escape sequences that would drive the terminal, forged line breaks, NULs
// that end a C string) are written as \n, \r, \t, \0 or \xNN, a backslash as \\, and a text
// longer than the limit is cut with "…" and its full length, so one hostile value cannot fill the
// console. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quenzo::engine {

class OutsideText {
public:
    static constexpr std::size_t kDefaultLimit = 200;

    static std::string escaped(std::string_view text, std::size_t limit = kDefaultLimit);
};

}  // namespace quenzo::engine
