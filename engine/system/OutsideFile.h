// OutsideFile: reads a file that came from outside the game (settings, scripts, fonts, CA files,
// data files) whole, within a size limit.
//
// Only a regular file is read: a FIFO, a device or a folder in its place is refused at once
// instead of blocking the start or reading without end, and so is a file larger than the limit.
// The file is opened without blocking and checked on the open descriptor, so what is checked is
// what is read. Any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quenzo::engine {

class OutsideFile {
public:
    struct Read {
        // The bytes; empty when the file could not be read.
        std::optional<std::string> bytes;
        // Why not ("no such file", "not a regular file", "larger than 1048576 bytes", ...).
        std::string error;
        bool missing = false;
    };

    // Links::Refuse reads nothing through a symbolic link in the file's place (the game's own
    // state files); the files a player names (settings, fonts) may well be links.
    enum class Links { Follow, Refuse };

    static Read read(const std::filesystem::path& file, std::size_t maxBytes,
                     Links links = Links::Follow);
    // True when the path names a regular file (not a FIFO or device); false for a missing one.
    static bool isRegular(const std::filesystem::path& file);
};

}  // namespace quenzo::engine
