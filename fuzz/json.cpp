// Outside JSON (OutsideJson and the JsonValue view the catalogue readers use) on arbitrary text:
// a refused document says why, an accepted one can be walked to its leaves and written back out.
#include "engine/core/JsonValue.h"
#include "engine/core/OutsideJson.h"

#include "QuietLog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void walk(const quenzo::engine::JsonValue& value) {
    value.text();
    value.has("GameDetails");
    for (std::size_t i = 0; i < value.size(); ++i) {
        walk(value[i]);
    }
    // One past the end and a member of the wrong kind of value read empty.
    if (!value[value.size()].empty() || (!value.isObject() && !value["x"].empty())) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quenzo::engine::OutsideJson::Parsed parsed = quenzo::engine::OutsideJson::parse(text);
    if (parsed.ok() == parsed.document.is_discarded()) {
        __builtin_trap();
    }
    if (parsed.ok()) {
        parsed.document.dump();
    }
    std::string error;
    const std::optional<quenzo::engine::JsonValue> value =
        quenzo::engine::JsonValue::parse(text, &error);
    if (value.has_value() != parsed.ok() || value.has_value() == !error.empty()) {
        __builtin_trap();
    }
    if (value) {
        walk(*value);
    }
    return 0;
}
