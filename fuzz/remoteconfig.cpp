// A fetched remote-config document on arbitrary text, and each of its values read as the remote
// integers the game reads: values or a reason, and never a stop.
#include "platform/local/RemoteValuesDocument.h"
#include "remoteconfig/RemoteInteger.h"

#include "QuietLog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quenzo::RemoteValuesDocument::Read read = quenzo::RemoteValuesDocument::read(text);
    if (read.values.has_value() == !read.error.empty()) {
        __builtin_trap();
    }
    // The whole input as one value too, so the integer reading sees more than JSON texts.
    quenzo::RemoteInteger::parse(text);
    if (!read.values) {
        return 0;
    }
    for (const auto& [key, value] : *read.values) {
        if (const std::optional<std::int32_t> number = quenzo::RemoteInteger::parse(value)) {
            if (quenzo::RemoteInteger::parse(std::to_string(*number)) != number) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
