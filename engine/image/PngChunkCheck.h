// PngChunkCheck: refuses a PNG with a chunk whose stated length runs past the end of the file.
//
// The decoder library we link grows its buffer for a data chunk to the length the chunk states
// before it reads the bytes: a file of a few hundred bytes that states a length near 2 GiB makes
// it allocate that much (found by fuzzing the image decoder). The library could not decode such a
// file anyway (it fails when the bytes are missing), so nothing that decodes today is refused.
// Bytes that are not a PNG pass. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quenzo::engine {

class PngChunkCheck {
public:
    // Why the bytes are refused ("a chunk of 1090584576 bytes in a file of 147"); nullopt when
    // they pass.
    static std::optional<std::string> problem(std::span<const std::uint8_t> bytes);
};

}  // namespace quenzo::engine
