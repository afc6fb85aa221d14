#include "platform/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quenzo {

namespace {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "preferences hold 32-bit ints and floats");

const char* typeName(const PreferenceValue& value) {
    switch (value.index()) {
        case 0:
            return "an int";
        case 1:
            return "a float";
        default:
            return "a text";
    }
}

// A float goes into JSON through its shortest decimal form, so 0.1f reads as 0.1 in the trace
// rather than as the double nearest to it. JSON has no NaN or infinity; those become null.
nlohmann::ordered_json floatToJson(float value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    std::array<char, 32> text{};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size() - 1, value);
    if (error != std::errc()) {
        return static_cast<double>(value);
    }
    *end = '\0';
    return std::strtod(text.data(), nullptr);
}

nlohmann::ordered_json toJson(const PreferenceValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) {
                return floatToJson(v);
            } else {
                return v;
            }
        },
        value);
}

}  // namespace

template <typename T>
T PreferenceStore::read(const std::string& key, const T& defaultValue) const {
    const Values& stored = values();
    auto it = stored.find(key);
    if (it == stored.end()) {
        return defaultValue;
    }
    if (const T* value = std::get_if<T>(&it->second)) {
        return *value;
    }
    if (warnedKeys_.insert(key).second) {
        engine::Log::warning("[prefs] \"{}\" holds {}, not {}; reading the default instead", key,
                             typeName(it->second), typeName(PreferenceValue(T{})));
    }
    return defaultValue;
}

void PreferenceStore::write(const std::string& key, PreferenceValue value) {
    if (trace_ != nullptr) {
        trace_->write("pref", {{"key", key}, {"value", toJson(value)}});
    }
    const Values& stored = values();
    auto it = stored.find(key);
    // An unchanged value needs no storage work; the engine flushes every frame.
    if (it != stored.end() && it->second == value) {
        return;
    }
    put(key, std::move(value));
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    return read<int>(key, defaultValue);
}

void PreferenceStore::setInt(const std::string& key, int value) {
    write(key, value);
}

float PreferenceStore::getFloat(const std::string& key, float defaultValue) const {
    return read<float>(key, defaultValue);
}

void PreferenceStore::setFloat(const std::string& key, float value) {
    write(key, value);
}

std::string PreferenceStore::getString(const std::string& key,
                                       const std::string& defaultValue) const {
    return read<std::string>(key, defaultValue);
}

void PreferenceStore::setString(const std::string& key, const std::string& value) {
    write(key, value);
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return values().contains(key);
}

void PreferenceStore::deleteKey(const std::string& key) {
    if (trace_ != nullptr) {
        trace_->write("pref", {{"key", key}, {"value", nullptr}});
    }
    if (hasKey(key)) {
        remove(key);
    }
}

void PreferenceStore::flush() {
    commit();
}

nlohmann::ordered_json PreferenceStore::allValues() const {
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    // The keys come sorted and unique, so each is appended without the ordered object's search
    // for an existing key, which would make a large store quadratic.
    auto& object = all.get_ref<nlohmann::ordered_json::object_t&>();
    object.reserve(values().size());
    for (const auto& [key, value] : values()) {
        object.Container::emplace_back(key, toJson(value));
    }
    return all;
}

}  // namespace quenzo
