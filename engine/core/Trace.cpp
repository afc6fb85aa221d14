/*
 * Stamps each record with the clock last given to setClock() and appends it to the open file as
 * one JSON line, all under one mutex.
 */
#include "engine/core/Trace.h"

namespace quenzo::engine {

bool Trace::open(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Opening a stream that still has a file open fails, so an earlier one is closed first.
    file_.close();
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        file_.clear();
        return false;
    }
    return true;
}

void Trace::close() {
    std::lock_guard lock(mutex_);
    file_.close();
}

bool Trace::isOpen() const {
    std::lock_guard lock(mutex_);
    return file_.is_open();
}

void Trace::setClock(double realSeconds, uint64_t frame) {
    std::lock_guard lock(mutex_);
    realSeconds_ = realSeconds;
    frame_ = frame;
}

void Trace::write(const std::string& type, const nlohmann::ordered_json& fields) {
    std::lock_guard lock(mutex_);
    if (!file_.is_open()) {
        return;
    }
    nlohmann::ordered_json line;
    line["t"] = realSeconds_;
    line["frame"] = frame_;
    line["type"] = type;
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // A field named "t", "frame" or "type" replaces the stamp in place.
            line[it.key()] = it.value();
        }
    }
    // Invalid UTF-8 is written as the replacement character; the default handler would throw.
    file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file_.flush();
}

}  // namespace quenzo::engine
