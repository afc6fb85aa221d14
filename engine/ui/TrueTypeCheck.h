// TrueTypeCheck: looks a font file over before stb_truetype reads it.
//
// stb_truetype trusts every offset in the file it is given, so a truncated or damaged font makes
// it read far past the end of its buffer. This check walks what it reads first: the header, the
// table directory, every table's place inside the file, and the tables it indexes by glyph (head,
// hhea, maxp, hmtx, loca, cmap), each against the bytes actually present. A file that passes is
// one stb_truetype can bake. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quenzo::engine {

class TrueTypeCheck {
public:
    // Empty when the font can be handed to stb_truetype; otherwise what is wrong with it.
    static std::string problem(std::span<const uint8_t> file);
};

}  // namespace quenzo::engine
