// WholeFile: writes a file whole, so a reader never sees half of it.
//
// The bytes go to a temporary file beside the target ("<name>.<pid>-<n>.part"), reach the disk
// (fsync) and are renamed over it, and the rename is synced with the folder: a failed or
// interrupted write, a killed process or a power cut leaves the old file as it was, and a
// failed write removes its temporary file again. A killed writer cannot: the next write of the
// file removes the temporary files of it that have been left untouched for a minute. The
// temporary name ends in ".part", so listings by the target's extension never see it. Nothing is
// written through a symbolic link: the temporary file is made new (never opened through a link or
// over an existing file), and the rename replaces whatever is in the target's place (a link, a
// FIFO) itself, never what a link points to. Files are made readable by the user only. A write the
// disk or a file size limit cuts short is a failed write. Any thread, one writer per file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace quenzo::engine {

class WholeFile {
public:
    // True when the file now holds exactly `bytes`; otherwise false and why in `error`.
    static bool write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                      std::string& error);
    static bool write(const std::filesystem::path& file, std::string_view text, std::string& error);
    // True for a temporary file a killed writer left: a ".part" file untouched for a minute (a
    // write in flight touches its temporary file all through). Folder clean-ups share the rule.
    static bool isLeftTemporary(const std::filesystem::directory_entry& entry);
};

}  // namespace quenzo::engine
