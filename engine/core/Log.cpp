#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quenzo::engine {

namespace {

// One observer. Calls run outside the log's lock (an observer may log, or take locks of its own
// that another logging thread holds); `calls` counts those in flight so removal can wait for them.
struct Entry {
    explicit Entry(Log::Observer o) : observer(std::move(o)) {}
    Log::Observer observer;
    std::atomic<int> calls{0};
    std::atomic<bool> removed{false};
};

// The observers this thread is calling now: a line such an observer logs goes to the others but
// not back into it, and its own removal from inside the call does not wait for itself.
thread_local std::vector<const Entry*> callingOnThisThread;

struct LogState {
    std::mutex mutex;
    std::map<int, std::shared_ptr<Entry>> observers;
    int nextId = 1;
    std::atomic<bool> console{true};
    std::atomic<LogLevel> consoleLevel{LogLevel::Info};
    std::shared_ptr<spdlog::logger> logger = spdlog::stderr_color_mt("engine");

    LogState() { logger->set_pattern("%^%l%$ %v"); }
};

LogState& state() {
    static LogState instance;
    return instance;
}

spdlog::level::level_enum toSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Exception:
            return spdlog::level::critical;
    }
    return spdlog::level::info;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (s.console.load() && level >= s.consoleLevel.load()) {
        s.logger->log(toSpdlog(level), "{}", text);
    }
    std::vector<std::shared_ptr<Entry>> observers;
    {
        std::lock_guard lock(s.mutex);
        if (s.observers.empty()) {
            return;
        }
        observers.reserve(s.observers.size());
        for (const auto& [id, entry] : s.observers) {
            observers.push_back(entry);
        }
    }
    for (const std::shared_ptr<Entry>& entry : observers) {
        if (std::find(callingOnThisThread.begin(), callingOnThisThread.end(), entry.get()) !=
            callingOnThisThread.end()) {
            continue;
        }
        entry->calls.fetch_add(1);
        if (!entry->removed.load()) {
            callingOnThisThread.push_back(entry.get());
            entry->observer(level, text);
            callingOnThisThread.pop_back();
        }
        entry->calls.fetch_sub(1);
    }
}

int Log::addObserver(Observer observer) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.observers.emplace(id, std::make_shared<Entry>(std::move(observer)));
    return id;
}

void Log::removeObserver(int id) {
    LogState& s = state();
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(s.mutex);
        auto found = s.observers.find(id);
        if (found == s.observers.end()) {
            return;
        }
        entry = std::move(found->second);
        s.observers.erase(found);
    }
    entry->removed = true;
    // Whoever removes an observer may free what it captured: wait for calls on other threads.
    const int own = static_cast<int>(
        std::count(callingOnThisThread.begin(), callingOnThisThread.end(), entry.get()));
    while (entry->calls.load() > own) {
        std::this_thread::yield();
    }
}

void Log::setConsoleEnabled(bool enabled) {
    state().console = enabled;
}

void Log::setConsoleLevel(LogLevel lowest) {
    state().consoleLevel = lowest;
}

LogCapture::LogCapture()
    : id_(Log::addObserver([this](LogLevel level, std::string_view text) {
          std::lock_guard lock(mutex_);
          lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    Log::removeObserver(id_);
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    return count(level, text) > 0;
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

int LogCapture::count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Line& line : lines_) {
        if (line.level == level && line.text.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace quenzo::engine
