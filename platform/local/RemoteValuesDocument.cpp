/*
 * Parses a fetched document into a map of text values, or gives an error and no map.
 */
#include "platform/local/RemoteValuesDocument.h"

#include "engine/core/OutsideJson.h"

namespace quenzo {

RemoteValuesDocument::Read RemoteValuesDocument::read(std::string_view text) {
    engine::OutsideJson::Parsed parsed = engine::OutsideJson::parse(text);
    if (!parsed.ok()) {
        return {std::nullopt, parsed.error};
    }
    if (!parsed.document.is_object()) {
        return {std::nullopt, "not a JSON object"};
    }
    Values values;
    for (auto& [key, item] : parsed.document.items()) {
        // Calling dump on a string would keep its JSON quotes, so strings are taken directly:
        // {"a":3,"b":"x"} gives "3" and "x".
        values[key] = item.is_string() ? item.get<std::string>() : item.dump();
    }
    return {std::move(values), {}};
}

}  // namespace quenzo
