// The promotion catalogue's reading rules on arbitrary text: whatever the document holds, every
// entry that comes out names a bare file, so nothing from the server reaches a path outside the
// cache folders.
#include "crosspromo/CatalogueEntries.h"
#include "engine/core/JsonValue.h"

#include "QuietLog.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool staysInFolder(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quenzo::CatalogueEntries;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<quenzo::engine::JsonValue> catalogue =
        quenzo::engine::JsonValue::parse(text);
    if (!catalogue) {
        return 0;
    }
    std::vector<std::string> problems;
    for (const CatalogueEntries::Game& game : CatalogueEntries::games(*catalogue, problems)) {
        if (!staysInFolder(game.imageName)) {
            __builtin_trap();
        }
    }
    for (const CatalogueEntries::Video& video : CatalogueEntries::videos(*catalogue, problems)) {
        if (!staysInFolder(video.videoName)) {
            __builtin_trap();
        }
    }
    return 0;
}
