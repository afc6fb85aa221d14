// The settings file on arbitrary text: bad input gives defaults and log lines, never a stop.
#include "platform/Settings.h"

#include "QuietLog.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quenzo::Settings settings = quenzo::Settings::fromJsonText(text);
    if (!(settings == settings)) {
        __builtin_trap();
    }
    return 0;
}
