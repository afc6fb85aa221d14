// Runs the built quenzo binary as a child process and collects what it reports.
//
// Arguments go to the child as they are (posix_spawn, no shell); startQuenzo leaves it running
// for a test that drives it from outside (real clicks into its window) and then waits for it. The
// child's home and desktop folders point into the test's temp folder, so a developer's own settings
// or saved data never leak into a test.
#pragma once

#include "tests/support/ScratchFolder.h"
#include "tools/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quenzo::test {

struct ProcessResult {
    int exitCode = -1;
    std::string errorOutput;
};

inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every line of a trace file, parsed.
inline std::vector<nlohmann::json> readTrace(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

// The lines of one type, in order.
inline std::vector<nlohmann::json> linesOfType(const std::vector<nlohmann::json>& lines,
                                               const std::string& type) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& line : lines) {
        if (line["type"] == type) {
            found.push_back(line);
        }
    }
    return found;
}

// A quenzo child that is still running; waitFor() collects it.
struct StartedQuenzo {
    pid_t pid = 0;
    std::string errorFile;
};

inline StartedQuenzo startQuenzo(const ScratchFolder& home,
                                 const std::vector<std::string>& arguments,
                                 const std::string& binary = QUENZO_BINARY) {
    std::vector<std::string> argumentStore{binary};
    argumentStore.insert(argumentStore.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentStore;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry(*variable);
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0) {
            environmentStore.push_back(entry);
        }
    }
    environmentStore.push_back("HOME=" + home.path().string());
    environmentStore.push_back("XDG_DATA_HOME=" + (home / "data-home").string());
    environmentStore.push_back("XDG_CONFIG_HOME=" + (home / "config-home").string());

    const std::string errorFile = (home / "stderr.txt").string();
    const pid_t child =
        tools::spawnChild(argumentStore, {.output = tools::ChildStream::discard(),
                                          .error = tools::ChildStream::toFile(errorFile),
                                          .environment = std::move(environmentStore)});
    if (child == 0) {
        ADD_FAILURE() << "cannot start " << argumentStore.front();
        return {};
    }
    return {child, errorFile};
}

inline ProcessResult waitFor(const StartedQuenzo& started) {
    if (started.pid == 0) {
        return {};
    }
    ProcessResult result;
    result.exitCode = tools::waitForChild(started.pid);
    result.errorOutput = readWholeFile(started.errorFile);
    return result;
}

inline ProcessResult runQuenzo(const ScratchFolder& home, const std::vector<std::string>& arguments,
                               const std::string& binary = QUENZO_BINARY) {
    return waitFor(startQuenzo(home, arguments, binary));
}

// Runs a program found on PATH with `arguments` (no shell) and waits; its exit code, or -1 when
// it cannot start or did not exit.
inline int runTool(const std::vector<std::string>& arguments) {
    return tools::runChild(arguments, {.searchPath = true});
}

// How many log lines say exactly `text`.
inline int logCount(const std::vector<nlohmann::json>& lines, const std::string& text) {
    int found = 0;
    for (const nlohmann::json& line : linesOfType(lines, "log")) {
        found += line["text"] == text ? 1 : 0;
    }
    return found;
}

// A headless run of the binary as most end-to-end tests make one: its settings and script are
// written into `home`, its data folder is `home`/data and its trace, read back, is the result.
struct HeadlessRun {
    nlohmann::json settings = nlohmann::json::object();
    std::string script;
    double seconds = 1.0;
    std::vector<std::string> moreArguments;
    std::string binary = QUENZO_BINARY;
};

inline std::filesystem::path traceFileOf(const ScratchFolder& home) {
    return home / "trace.jsonl";
}

inline std::vector<nlohmann::json> runHeadless(const ScratchFolder& home, const HeadlessRun& run) {
    const std::string settingsFile = (home / "settings.json").string();
    std::ofstream(settingsFile) << run.settings.dump();
    const std::string scriptFile = (home / "script.txt").string();
    std::ofstream(scriptFile) << run.script;
    const std::string trace = traceFileOf(home).string();
    std::vector<std::string> arguments{"--headless",
                                       "--data-dir",
                                       (home / "data").string(),
                                       "--trace",
                                       trace,
                                       "--settings",
                                       settingsFile,
                                       "--script",
                                       scriptFile,
                                       "--seconds",
                                       std::to_string(run.seconds)};
    arguments.insert(arguments.end(), run.moreArguments.begin(), run.moreArguments.end());
    const ProcessResult result = runQuenzo(home, arguments, run.binary);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return readTrace(trace);
}

}  // namespace quenzo::test
