// StateFile: the small files the game keeps for itself in its data folder (the messaging token,
// the notification schedule, the remote values, analytics, the files a recording restores).
//
// The data folder is the game's, but what is in it need not be: nothing here goes through a
// symbolic link, and a FIFO, device or folder in a state file's place is neither read nor
// written into, nor waited on. read() takes regular files only, without blocking, within a size
// limit. Replacing a state file is WholeFile::write (whole, by rename, so a link or FIFO in the
// way is replaced itself). append() adds to a log-like file and keeps it bounded: past the limit
// the file is moved to "<name>.1" (replacing an older one) and a new one begun, so the two
// together stay under twice the limit. Files are made readable by the user only. Any thread, one
// writer per file.
#pragma once

#include "engine/system/OutsideFile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quenzo::engine {

class StateFile {
public:
    static OutsideFile::Read read(const std::filesystem::path& file, std::size_t maxBytes);

    // Appends `text` whole, or nothing of it: a write the disk or a file size limit cuts short is
    // taken back. Something other than a regular file in the file's place (a link, a FIFO) is
    // removed and a new file begun. False, and why in `error`, when `text` is not in the file.
    static bool append(const std::filesystem::path& file, std::string_view text,
                       std::size_t rotateBytes, std::string& error);
};

}  // namespace quenzo::engine
