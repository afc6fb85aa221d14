/*
 * Answers questions about parsed JSON through small handles. parse() moves the tree into one
 * shared Document, and each handle pairs that owner with an untyped pointer to a node inside it.
 * Lookups return further handles on the same Document or an empty one, so a chain of lookups
 * through missing members simply stays empty.
 */
#include "engine/core/JsonValue.h"

#include "engine/core/OutsideJson.h"

namespace quenzo::engine {

struct JsonValue::Document {
    nlohmann::json root;
};

namespace {

const nlohmann::json* json(const void* node) {
    return static_cast<const nlohmann::json*>(node);
}

}  // namespace

std::optional<JsonValue> JsonValue::parse(std::string_view text, std::string* error) {
    OutsideJson::Parsed parsed = OutsideJson::parse(text);
    if (!parsed.ok()) {
        if (error != nullptr) {
            *error = parsed.error;
        }
        return std::nullopt;
    }
    auto document = std::make_shared<Document>();
    document->root = std::move(parsed.document);
    // Read before the call below, where document is moved from and argument order is unspecified.
    const nlohmann::json* root = &document->root;
    return JsonValue(std::move(document), root);
}

bool JsonValue::empty() const {
    return node_ == nullptr;
}

bool JsonValue::isObject() const {
    return node_ != nullptr && json(node_)->is_object();
}

bool JsonValue::isArray() const {
    return node_ != nullptr && json(node_)->is_array();
}

bool JsonValue::isString() const {
    return node_ != nullptr && json(node_)->is_string();
}

bool JsonValue::isNumber() const {
    return node_ != nullptr && json(node_)->is_number();
}

bool JsonValue::has(std::string_view member) const {
    return isObject() && json(node_)->contains(member);
}

std::size_t JsonValue::size() const {
    // The kind is tested first because the library reports size 1 for a string or number.
    return isArray() || isObject() ? json(node_)->size() : 0;
}

JsonValue JsonValue::operator[](std::size_t index) const {
    // The library's const operator[] does not check the range itself.
    if (!isArray() || index >= json(node_)->size()) {
        return {};
    }
    const nlohmann::json& element = (*json(node_))[index];
    return JsonValue(document_, &element);
}

JsonValue JsonValue::operator[](std::string_view member) const {
    if (!isObject()) {
        return {};
    }
    const auto found = json(node_)->find(member);
    if (found == json(node_)->end()) {
        return {};
    }
    return JsonValue(document_, &*found);
}

std::string JsonValue::text() const {
    if (node_ == nullptr) {
        return {};
    }
    const nlohmann::json& value = *json(node_);
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        // Gives 42 as "42" and 1.5 as "1.5"; booleans, null, arrays and objects fall through to
        // the empty string.
        return value.dump();
    }
    return {};
}

}  // namespace quenzo::engine
