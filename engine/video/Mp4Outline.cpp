/*
 * Hops from one box header to the next, adding each box's length to a running offset. The file
 * passes when that offset lands exactly on its size, or when a box declares that it runs to the
 * end; the first header that cannot be read or does not fit ends the walk with its reason in
 * `error`.
 */
#include "engine/video/Mp4Outline.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace quenzo::engine {

namespace {

// Most significant byte first, so 00 00 01 20 gives 288; `count` is at most 8.
uint64_t bigEndian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

}  // namespace

bool Mp4Outline::whole(const std::filesystem::path& path, std::string& error) {
    std::error_code status;
    if (!std::filesystem::is_regular_file(path, status)) {
        error = status ? status.message() : "not a file";
        return false;
    }
    const uintmax_t length = std::filesystem::file_size(path, status);
    if (status) {
        error = status.message();
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open it";
        return false;
    }
    uint64_t at = 0;
    for (int boxes = 0; at < length; ++boxes) {
        if (boxes == kMaximumBoxes) {
            error = fmt::format("more than {} top-level boxes", kMaximumBoxes);
            return false;
        }
        std::array<unsigned char, 16> header{};
        in.seekg(static_cast<std::streamoff>(at));
        // Asks only for the bytes that remain, so a last box of 8 bytes still reads; with 5 left
        // the file is refused.
        const uint64_t headerBytes = length - at < 16 ? length - at : 16;
        if (headerBytes < 8 || !in.read(reinterpret_cast<char*>(header.data()),
                                        static_cast<std::streamsize>(headerBytes))) {
            error = "it ends inside a box header (cut short?)";
            return false;
        }
        uint64_t size = bigEndian(header.data(), 4);
        if (size == 0) {
            return true;  // the last box runs to the end of the file
        }
        // A length of 1 says the real one is in the 8 bytes after the type, which makes the header
        // 16 bytes long.
        if (size == 1) {
            if (headerBytes < 16) {
                error = "it ends inside a box header (cut short?)";
                return false;
            }
            size = bigEndian(header.data() + 8, 8);
            if (size < 16) {
                error = "a box is shorter than its header";
                return false;
            }
        } else if (size < 8) {
            error = "a box is shorter than its header";
            return false;
        }
        // Compared with the bytes left, because `at + size` could wrap around with a 64-bit
        // length.
        if (size > length - at) {
            error = "its last box runs past the end of the file (cut short?)";
            return false;
        }
        at += size;
    }
    return true;
}

}  // namespace quenzo::engine
