// PreferenceStore: the persistent key/value store of 32-bit ints, 32-bit floats and texts.
//
// Game components read and write it from the main thread; the engine calls flush() at the end of
// every frame, so a write is durable from that frame's end on. Implementations live in
// platform/local/ (SQLite file, memory only for tests).
//
// Semantics every implementation shares (they are implemented here, once):
// - A missing key reads as the caller's default.
// - A key has the type of its last write; setInt on a key that holds a text makes it an int.
// - Reading a key with a getter of another type (getInt on a float key, ...) gives the caller's
//   default and logs one "[prefs]" warning per key, so a type mix-up is visible but not noisy.
// - Every write (set or delete) writes a trace line `pref` with `key` and `value` (null for a
//   delete), also when the value is unchanged, to the trace given with traceTo() (the app gives
//   the run's trace when it provides the store as a service).
// - allValues() returns every stored key in key order with its typed value, for the run's final
//   "state" line.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace quenzo::engine {
class Trace;
}

namespace quenzo {

using PreferenceValue = std::variant<int, float, std::string>;

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);

    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    void setFloat(const std::string& key, float value);

    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    void setString(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);

    // Commits the writes made since the last flush durably. Cheap when nothing changed.
    void flush();

    // Every stored key -> its value (JSON integer, number or string), in key order.
    nlohmann::ordered_json allValues() const;

    // Where `pref` lines go from now on; the trace must outlive the store's writes.
    void traceTo(engine::Trace& trace) { trace_ = &trace; }

protected:
    using Values = std::map<std::string, PreferenceValue, std::less<>>;

    PreferenceStore() = default;

    // What an implementation provides: its current values (including unflushed writes), how a
    // changed value or a removal is taken in, and how pending changes reach storage.
    virtual const Values& values() const = 0;
    virtual void put(const std::string& key, PreferenceValue value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual void commit() = 0;

private:
    template <typename T>
    T read(const std::string& key, const T& defaultValue) const;
    void write(const std::string& key, PreferenceValue value);

    engine::Trace* trace_ = nullptr;
    // Keys already reported for a read of the wrong type.
    mutable std::set<std::string, std::less<>> warnedKeys_;
};

}  // namespace quenzo
