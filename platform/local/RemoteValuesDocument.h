// RemoteValuesDocument: the remote values in a fetched document, one JSON object of key -> text.
//
// A string value is taken as it is, any other JSON value as its JSON text ("3", "true",
// "[1,2]"). Text that does not parse as outside JSON, or whose top is not an object, gives no
// values and says why. Pure; any thread.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quenzo {

class RemoteValuesDocument {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    struct Read {
        std::optional<Values> values;
        std::string error;  // empty when there are values
    };

    static Read read(std::string_view text);
};

}  // namespace quenzo
