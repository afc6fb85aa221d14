// Trace: the run's record as JSON lines, one object per line.
//
// Every line carries "t" (seconds of real time since start), "frame" and "type"; the rest are the
// type's own fields (see the README's trace table). Each run has one, owned by its World
// (engine().trace()); services that write lines are handed it when they are made. The engine
// keeps the clock current once per frame; any subsystem may write. Writing is thread-safe and
// does nothing while no file is open, so callers never need to ask first.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

namespace quenzo::engine {

class Trace {
public:
    Trace() = default;
    ~Trace() = default;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Opens (truncates) the trace file; false with a logged error when it cannot be written.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;

    // The moment stamped on lines written from now on.
    void setClock(double realSeconds, uint64_t frame);

    // Writes {"t":…,"frame":…,"type":type, …fields}. `fields` must be an object (or null).
    void write(const std::string& type,
               const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

private:
    mutable std::mutex mutex_;
    std::ofstream file_;
    double realSeconds_ = 0.0;
    uint64_t frame_ = 0;
};

}  // namespace quenzo::engine
