/*
 * Checks the structure of a font file and returns the first problem found as text, or an empty
 * string. problem() finds where the font starts, readDirectory() collects the tables that lie
 * inside the file, and checkTables() then tests the sizes and offsets within those it knows. The
 * order matters, because u16() and u32() do no bounds check: each read depends on a range test
 * made before it.
 */
#include "engine/ui/TrueTypeCheck.h"

#include <fmt/format.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzo::engine {

namespace {

struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> file) : file_(file) {}

    bool has(uint64_t offset, uint64_t length) const {
        // Subtracting avoids a sum that could wrap: in a file of 100 bytes, offset 90 leaves 10,
        // so a length of 20 fails.
        return offset <= file_.size() && length <= file_.size() - offset;
    }
    uint16_t u16(uint64_t at) const {
        // Font files are big-endian: bytes 0x01 0x02 give 0x0102.
        return static_cast<uint16_t>((file_[at] << 8) | file_[at + 1]);
    }
    uint32_t u32(uint64_t at) const { return (static_cast<uint32_t>(u16(at)) << 16) | u16(at + 2); }

    // The table directory of the font starting at `start`; a problem otherwise.
    std::string readDirectory(uint64_t start) {
        if (!has(start, 12)) {
            return "too short for a font header";
        }
        const uint32_t version = u32(start);
        if (version != 0x00010000 && version != 0x74727565 /* true */ &&
            version != 0x4F54544F /* OTTO */) {
            return "no TrueType signature";
        }
        const uint64_t count = u16(start + 4);
        if (!has(start + 12, count * 16)) {
            return "the table directory runs past the end of the file";
        }
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t entry = start + 12 + i * 16;
            // The offset is at byte 8 of the entry and the length at 12. Offsets count from the
            // start of the file, not from `start`, also inside a collection.
            const Table table{u32(entry + 8), u32(entry + 12)};
            if (!has(table.offset, table.length)) {
                return fmt::format(
                    "table '{}' lies outside the file",
                    std::string_view(reinterpret_cast<const char*>(&file_[entry]), 4));
            }
            // Only tables that passed has() are stored, so later checks need to compare only with
            // the table's own length.
            tables_.push_back({u32(entry), table});
        }
        return {};
    }

    std::optional<Table> find(std::string_view tag) const {
        // Packs the tag as u32() reads it, so "cmap" becomes 0x636D6170. The tag must have four
        // characters; if a table is listed twice, the first entry wins.
        const uint32_t wanted = (static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(tag[3]));
        for (const auto& [name, table] : tables_) {
            if (name == wanted) {
                return table;
            }
        }
        return std::nullopt;
    }

    std::string checkTables() const {
        for (std::string_view tag : {"cmap", "head", "hhea", "hmtx"}) {
            if (!find(tag)) {
                return fmt::format("no '{}' table", tag);
            }
        }
        const Table head = *find("head");
        const Table hhea = *find("hhea");
        const Table hmtx = *find("hmtx");
        // Long enough for the furthest fields read later, at head + 50 and hhea + 34.
        if (head.length < 54 || hhea.length < 36) {
            return "a header table is cut short";
        }
        // The field at hhea + 34 counts the full 4-byte entries of 'hmtx': 200 of them need 800
        // bytes.
        if (hmtx.length < uint64_t{u16(hhea.offset + 34)} * 4) {
            return "the 'hmtx' table is cut short";
        }
        if (std::string problem = checkGlyphIndex(head); !problem.empty()) {
            return problem;
        }
        return checkCmap(*find("cmap"));
    }

private:
    std::string checkGlyphIndex(Table head) const {
        const std::optional<Table> glyf = find("glyf");
        const std::optional<Table> loca = find("loca");
        if (!glyf || !loca) {
            // Fonts with CFF outlines have no 'glyf' or 'loca'; for them the presence of the table
            // is enough. Its tag is padded with a space to four characters.
            return find("CFF ") ? std::string() : "no glyph outlines";
        }
        const std::optional<Table> maxp = find("maxp");
        if (!maxp || maxp->length < 6) {
            return "no usable 'maxp' table";
        }
        const uint64_t glyphs = u16(maxp->offset + 4);
        // Picks the form of 'loca': 4-byte offsets, or 2-byte ones that store half the offset, so
        // 300 stands for 600.
        const bool longOffsets = u16(head.offset + 50) != 0;
        const uint64_t entrySize = longOffsets ? 4 : 2;
        // There is one entry more than there are glyphs, marking the end of the last one: 100
        // glyphs in the short form need 202 bytes.
        if (loca->length < (glyphs + 1) * entrySize) {
            return "the 'loca' table is cut short";
        }
        for (uint64_t i = 0; i <= glyphs; ++i) {
            const uint64_t at = loca->offset + i * entrySize;
            const uint64_t offset = longOffsets ? u32(at) : uint64_t{u16(at)} * 2;
            // An offset equal to the length is allowed, since that is where the last glyph may
            // end.
            if (offset > glyf->length) {
                return "a glyph lies outside the 'glyf' table";
            }
        }
        return {};
    }

    std::string checkCmap(Table cmap) const {
        // The first test must come first: it covers the count that the second one reads.
        if (cmap.length < 4 || cmap.length < 4 + uint64_t{u16(cmap.offset + 2)} * 8) {
            return "the 'cmap' table is cut short";
        }
        const uint64_t count = u16(cmap.offset + 2);
        for (uint64_t i = 0; i < count; ++i) {
            // Counted from the start of the 'cmap' table; held in 64 bits, so adding 4 cannot
            // wrap.
            const uint64_t sub = u32(cmap.offset + 4 + i * 8 + 4);
            if (sub + 4 > cmap.length) {
                return "a character map lies outside the 'cmap' table";
            }
            const uint64_t at = cmap.offset + sub;
            const uint64_t left = cmap.length - sub;
            // The 4 bytes already tested; formats not listed below pass with just these.
            uint64_t needed = 4;
            switch (u16(at)) {
                case 0:
                    needed = 6 + 256;
                    break;
                case 4:
                    // The field at 6 is twice the segment count, and four arrays of that many
                    // bytes follow: 10 segments store 20 and need 16 + 80 = 96. When too few bytes
                    // are left to read the count, `needed` is set above `left` and the test below
                    // fails.
                    needed = left >= 14 ? 16 + uint64_t{u16(at + 6)} * 4 : 14;
                    break;
                case 6:
                    needed = left >= 10 ? 10 + uint64_t{u16(at + 8)} * 2 : 10;
                    break;
                case 12:
                case 13:
                    needed = left >= 16 ? 16 + uint64_t{u32(at + 12)} * 12 : 16;
                    break;
                default:
                    break;
            }
            if (needed > left) {
                return "a character map is cut short";
            }
        }
        return {};
    }

    std::span<const uint8_t> file_;
    std::vector<std::pair<uint32_t, Table>> tables_;
};

}  // namespace

std::string TrueTypeCheck::problem(std::span<const uint8_t> file) {
    Reader reader(file);
    uint64_t start = 0;
    if (reader.has(0, 16) && reader.u32(0) == 0x74746366 /* ttcf */) {
        // In a collection only the first font is checked. The offset is taken as it stands,
        // because readDirectory() tests it with has() before reading there.
        start = reader.u32(12);
    }
    std::string problem = reader.readDirectory(start);
    return problem.empty() ? reader.checkTables() : problem;
}

}  // namespace quenzo::engine
