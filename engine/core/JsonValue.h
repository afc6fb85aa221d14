// JsonValue: a read-only view of a parsed outside JSON document, for code that must not see the
// JSON library (the game's catalogue readers).
//
// parse() goes through OutsideJson, so a document nested deeper than its limit is refused like
// one that does not parse. A value is a handle on the shared document: copying one is cheap and
// a member or element keeps the whole document alive. Lookups never throw: a missing member, an
// index out of range or a question asked of the wrong kind of value gives an empty value, 0 or
// "". Any thread, as long as one value is not shared between threads.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quenzo::engine {

class JsonValue {
public:
    JsonValue() = default;  // empty: no document

    // Parses outside text; nullopt, and why in `error`, when it is refused.
    static std::optional<JsonValue> parse(std::string_view text, std::string* error = nullptr);

    // No document, or a member or element that is not there.
    bool empty() const;
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNumber() const;
    // An object with that member.
    bool has(std::string_view member) const;
    // Array elements or object members, else 0.
    std::size_t size() const;
    // The element; empty when out of range or not an array.
    JsonValue operator[](std::size_t index) const;
    // The member; empty when missing or not an object.
    JsonValue operator[](std::string_view member) const;
    // Any integer index (v[0] would otherwise be ambiguous); a negative one reads empty.
    template <std::integral Index>
    JsonValue operator[](Index index) const {
        if constexpr (std::is_signed_v<Index>) {
            if (index < 0) {
                return {};
            }
        }
        return (*this)[static_cast<std::size_t>(index)];
    }
    // A string unchanged, a number as its decimal text (integers without a point), else "".
    std::string text() const;

private:
    struct Document;

    // `node` is a value inside `document`, typed only in the source file so the JSON library
    // stays out of this header.
    JsonValue(std::shared_ptr<const Document> document, const void* node)
        : document_(std::move(document)), node_(node) {}

    std::shared_ptr<const Document> document_;
    const void* node_ = nullptr;
};

}  // namespace quenzo::engine
