#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <map>
#include <mutex>

namespace quenzo::engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Observer> observers;
    int nextId = 1;
    std::atomic<bool> console{true};
    std::atomic<LogLevel> consoleLevel{LogLevel::Info};
    std::shared_ptr<spdlog::logger> logger = spdlog::stderr_color_mt("quenzo");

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
    std::lock_guard lock(s.mutex);
    for (auto& [id, observer] : s.observers) {
        observer(level, text);
    }
}

int Log::addObserver(Observer observer) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.observers.emplace(id, std::move(observer));
    return id;
}

void Log::removeObserver(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.observers.erase(id);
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
