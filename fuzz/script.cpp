// The run script parser on arbitrary text: it must answer with a script or a message, nothing else.
#include "app/Script.h"

#include "QuietLog.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quenzo::ScriptParseResult result = quenzo::Script::parse(text, "fuzz.txt");
    if (result.script.has_value() == !result.error.empty()) {
        __builtin_trap();  // exactly one of the two
    }
    return 0;
}
