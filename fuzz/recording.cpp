// A recording handed to --replay, of arbitrary bytes: it reads as a recording or is refused with
// the line and why. An accepted one names only the data folder's state files, since the replay
// writes them there.
#include "app/Recording.h"
#include "platform/local/LocalServices.h"

#include "QuietLog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const quenzo::LoadedRecording loaded = quenzo::Recording::parse(text);
    if (loaded.recording.has_value() == !loaded.error.empty()) {
        __builtin_trap();  // exactly one of the two
    }
    if (loaded.recording) {
        const auto& names = quenzo::LocalServices::kStateFiles;
        for (const auto& [name, bytes] : loaded.recording->files) {
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
