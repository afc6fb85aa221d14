// Log: the engine's debug log.
//
// Every subsystem and the game write here, from any thread. Lines go to the console through
// spdlog and to every observer (the trace writer, tests that capture lines). Observers run on
// the writing thread outside the log's lock, so an observer may log itself (that line reaches
// the other observers, not it again) or take locks that another logging thread holds. Prefix a line
// with the subsystem in brackets ("[prefs] ...") so a reader can tell where it came from.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

enum class LogLevel { Info, Warning, Error, Exception };

// The level's name as it appears in the trace ("info", "warning", "error", "exception").
std::string_view logLevelName(LogLevel level);

class Log {
public:
    using Observer = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view text);

    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void exception(std::string_view text) { write(LogLevel::Exception, text); }

    template <typename... Args>
    static void info(fmt::format_string<Args...> format, Args&&... args) {
        writeFormatted(LogLevel::Info, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void warning(fmt::format_string<Args...> format, Args&&... args) {
        writeFormatted(LogLevel::Warning, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void error(fmt::format_string<Args...> format, Args&&... args) {
        writeFormatted(LogLevel::Error, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void exception(fmt::format_string<Args...> format, Args&&... args) {
        writeFormatted(LogLevel::Exception, format, std::forward<Args>(args)...);
    }

    // Observers see every line after the console does. The id removes it again; removal waits
    // for calls of it in flight on other threads, so what it captured may go right after.
    static int addObserver(Observer observer);
    static void removeObserver(int id);

    // Console output can be silenced (benchmarks, tests that expect noisy errors).
    static void setConsoleEnabled(bool enabled);
    // Only lines of this level or graver reach the console (every level at first); observers
    // still see them all.
    static void setConsoleLevel(LogLevel lowest);

private:
    // Formats on the stack: a line of up to a few hundred characters allocates nothing.
    template <typename... Args>
    static void writeFormatted(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
        write(level, std::string_view(line.data(), line.size()));
    }
};

// Records every line while alive; for tests. Lines may arrive from any thread while the test reads.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: lines keep arriving from other threads.
    std::vector<Line> lines() const;
    // True when some line of the level contains the text.
    bool contains(LogLevel level, std::string_view text) const;
    int count(LogLevel level, std::string_view text) const;

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int id_;
};

}  // namespace quenzo::engine
