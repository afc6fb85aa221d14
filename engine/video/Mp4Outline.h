// Mp4Outline: checks that an MP4-family file is whole before the demuxer sees it.
//
// The file is a row of top-level boxes, each with its length in its header. A file cut short
// ends inside its last box; the demuxer would still read what is left of it when the part lost
// was not essential, and play a video missing its end. Only the headers are read (a seek from one
// to the next), so a large file costs a few reads.
#pragma once

#include <filesystem>
#include <string>

namespace quenzo::engine {

class Mp4Outline {
public:
    // More top-level boxes than any video of ours has; a file with more is refused.
    static constexpr int kMaximumBoxes = 4096;

    // True when the boxes end exactly at the end of the file; else false with the reason.
    static bool whole(const std::filesystem::path& path, std::string& error);
};

}  // namespace quenzo::engine
