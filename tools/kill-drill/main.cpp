// kill-drill: kills headless runs of the game at random moments and checks the preferences store.
//
// Each run is a `quenzo --headless` process that writes preferences at a high rate: a script of
// `pref` lines (one counter, its copy and a long text every frame), alone in the menu or beside a
// bot game (--autoplay). After a random wall-clock delay it gets SIGKILL. Then a copy of the data
// folder's store files must pass SQLite's `PRAGMA integrity_check`, and the store must hold the
// values of some prefix of the run's `pref` trace lines, at least up to the writes of two frames
// before the last frame that the trace shows begun: the flush at the end of frame F has returned
// when a line of frame F+1 is written, and the trace goes to the file line by line, so a kill
// keeps every line written. A write made between frames flushes with the next one, hence two.
//
// Each worker keeps one data folder for all its runs, so every run opens a store that the run
// before it left killed; its trace must have no "[prefs]" error and no store may be moved aside as
// damaged. At the end each folder opens once more in a run that quits at once, whose state line
// must show the values read from the file. Exits 0 when every check held, 1 when one failed, 2 on
// bad options or runs that could not be started.
#include "tools/support/ChildProcess.h"
#include "tools/support/TempFolder.h"

#include <sqlite3.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace quenzo::tools {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, nlohmann::json>;

struct Options {
    std::string quenzo = "build/quenzo";
    int runs = 100;
    int jobs = 4;
    int minDelayMs = 30;
    int maxDelayMs = 1500;
    int frames = 6000;  // frames of `pref` lines in the script (well past a run before its kill)
    unsigned seed = 1;
};

struct Tally {
    std::atomic<int> runs{0};
    std::atomic<int> killed{0};   // still running when the signal came
    std::atomic<int> damaged{0};  // failed the integrity check, could not be read, or moved aside
    std::atomic<int> lost{0};     // held no prefix of the writes that reaches what was committed
    std::atomic<int> failed{0};   // could not be started
    std::atomic<long> framesSeen{0};
};

// The shortest decimal of a float, as the trace writes it.
nlohmann::json floatJson(double stored) {
    const auto value = static_cast<float>(stored);
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    if (error != std::errc()) {
        return stored;
    }
    *end = '\0';
    return std::strtod(text, nullptr);
}

// Reads a store file straight through SQLite: nullopt (with the reason) when it fails the
// integrity check or cannot be read. A missing file reads as an empty store, and so does a
// database with no schema yet (killed before the game's first open made its table): the game
// opens that as a fresh store.
std::optional<Values> readStore(const fs::path& file, std::string& why) {
    if (!fs::exists(file)) {
        return Values{};
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = std::string("open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<Values> values = Values{};
    auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            why = std::string(sql) + ": " + sqlite3_errmsg(db);
            values.reset();
            return;
        }
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            row(statement);
        }
        if (code != SQLITE_DONE) {
            why = std::string(sql) + ": " + sqlite3_errmsg(db);
            values.reset();
        }
        sqlite3_finalize(statement);
    };
    std::string integrity;
    each("PRAGMA integrity_check", [&](sqlite3_stmt* row) {
        integrity += reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    });
    if (values && integrity != "ok") {
        why = "integrity_check: " + integrity;
        values.reset();
    }
    int schemaObjects = 0;
    int schemaVersion = 0;
    if (values) {
        each("SELECT count(*) FROM sqlite_master",
             [&](sqlite3_stmt* row) { schemaObjects = sqlite3_column_int(row, 0); });
        each("PRAGMA user_version",
             [&](sqlite3_stmt* row) { schemaVersion = sqlite3_column_int(row, 0); });
    }
    if (values && (schemaObjects != 0 || schemaVersion != 0)) {
        each("SELECT key, type, value FROM preferences", [&](sqlite3_stmt* row) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            if (type == "int") {
                (*values)[key] = sqlite3_column_int64(row, 2);
            } else if (type == "float") {
                (*values)[key] = floatJson(sqlite3_column_double(row, 2));
            } else {
                (*values)[key] = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            }
        });
    }
    sqlite3_close(db);
    return values;
}

// Copies the store and its companions, so reading it leaves the killed files to the next run.
void copyStore(const fs::path& data, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path file = data / (std::string("preferences.sqlite") + suffix);
        if (fs::exists(file)) {
            fs::copy_file(file, to / file.filename());
        }
    }
}

bool movedAside(const fs::path& data) {
    if (!fs::exists(data)) {
        return false;
    }
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().starts_with("preferences.sqlite.damaged")) {
            return true;
        }
    }
    return false;
}

struct Write {
    uint64_t frame;
    std::string key;
    nlohmann::json value;  // null: deleted
};

struct Trace {
    std::vector<Write> writes;
    uint64_t lastFrame = 0;
    bool prefsError = false;
    std::optional<nlohmann::json> state;
};

Trace readTrace(const fs::path& file) {
    Trace trace;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_object()) {
            continue;  // a line cut by the kill
        }
        const uint64_t frame = entry.value("frame", uint64_t{0});
        trace.lastFrame = std::max(trace.lastFrame, frame);
        const std::string type = entry.value("type", "");
        if (type == "pref") {
            trace.writes.push_back({frame, entry.value("key", ""), entry["value"]});
        } else if (type == "log" && entry.value("level", "") == "error" &&
                   entry.value("text", "").starts_with("[prefs]")) {
            trace.prefsError = true;
        } else if (type == "state") {
            trace.state = entry;
        }
    }
    return trace;
}

void apply(Values& values, const Write& write) {
    if (write.value.is_null()) {
        values.erase(write.key);
    } else {
        values[write.key] = write.value;
    }
}

// True when `stored` is the state after some prefix of the writes that holds every write made
// two or more frames before the last frame begun.
bool holdsCommittedPrefix(const Values& before, const Trace& trace, const Values& stored) {
    const uint64_t committedUpTo = trace.lastFrame >= 2 ? trace.lastFrame - 2 : 0;
    std::size_t committed = 0;
    while (committed < trace.writes.size() && trace.lastFrame >= 2 &&
           trace.writes[committed].frame <= committedUpTo) {
        ++committed;
    }
    Values state = before;
    for (std::size_t i = 0; i < committed; ++i) {
        apply(state, trace.writes[i]);
    }
    for (std::size_t i = committed;; ++i) {
        if (state == stored) {
            return true;
        }
        if (i == trace.writes.size()) {
            return false;
        }
        apply(state, trace.writes[i]);
    }
}

void writeScript(const fs::path& file, int frames, int fps) {
    std::ofstream out(file);
    const std::string padding(800, 'x');
    for (int n = 1; n <= frames; ++n) {
        char at[32];
        std::snprintf(at, sizeof at, "%.5f", static_cast<double>(n) / fps);
        out << at << " pref drill.count int " << n << '\n'
            << at << " pref drill.copy int " << n << '\n'
            << at << " pref drill.text text " << n << ' ' << padding << '\n';
    }
}

class Worker {
public:
    Worker(const Options& options, Tally& tally, const fs::path& folder, const fs::path& script,
           unsigned seed)
        : options_(options), tally_(tally), folder_(folder), script_(script), random_(seed) {
        fs::create_directories(folder_);
    }

    void kill(int run) {
        const fs::path trace = folder_ / "trace.jsonl";
        std::vector<std::string> args = {
            options_.quenzo, "--headless", "--seconds",    "100000",   "--data-dir",
            data_.string(),  "--trace",    trace.string(), "--script", script_.string()};
        if (run % 2 == 1) {
            args.insert(args.end(), {"--scene", "Game", "--autoplay", "--bot-error", "0.3",
                                     "--seed", std::to_string(run)});
        }
        std::uniform_int_distribution<int> delay(options_.minDelayMs, options_.maxDelayMs);
        const pid_t pid = tools::quietSpawn(args);
        if (pid == 0) {
            ++tally_.failed;
            return;
        }
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(delay(random_));
        int status = 0;
        bool ended = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ++tally_.killed;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            report("run " + std::to_string(run) + " ended before its kill with status " +
                   std::to_string(status));
            ++tally_.failed;
        }
        ++tally_.runs;
        check(readTrace(trace), run);
    }

    // One run that opens the store and quits: the game must read what the file holds.
    void finalOpen() {
        const fs::path quit = folder_ / "quit.txt";
        std::ofstream(quit) << "0 quit\n";
        const fs::path trace = folder_ / "final.jsonl";
        const pid_t pid =
            tools::quietSpawn({options_.quenzo, "--headless", "--data-dir", data_.string(),
                               "--trace", trace.string(), "--script", quit.string()});
        int status = 0;
        if (pid == 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            report("the final open did not run");
            ++tally_.failed;
            return;
        }
        const Trace read = readTrace(trace);
        Values shown;
        if (read.state) {
            for (const auto& [key, value] : (*read.state)["prefs"].items()) {
                shown[key] = value;
            }
        }
        // The quitting run may write values of its own before its state line.
        Values expected = known_;
        for (const Write& write : read.writes) {
            apply(expected, write);
        }
        if (read.prefsError || movedAside(data_) || !read.state || shown != expected) {
            report("the final open did not show the stored values");
            ++tally_.lost;
        }
    }

private:
    void check(const Trace& trace, int run) {
        tally_.framesSeen += static_cast<long>(trace.lastFrame);
        if (trace.prefsError || movedAside(data_)) {
            report("run " + std::to_string(run) + ": the store did not open cleanly");
            ++tally_.damaged;
        }
        const fs::path copy = folder_ / "check";
        copyStore(data_, copy);
        std::string why;
        const std::optional<Values> stored = readStore(copy / "preferences.sqlite", why);
        if (!stored) {
            report("run " + std::to_string(run) + ": damaged store: " + why);
            ++tally_.damaged;
            fs::remove_all(data_);
            known_.clear();
            return;
        }
        if (!holdsCommittedPrefix(known_, trace, *stored)) {
            report("run " + std::to_string(run) + ": the store lost committed values (last frame " +
                   std::to_string(trace.lastFrame) + ")");
            ++tally_.lost;
        }
        known_ = *stored;
    }

    void report(const std::string& text) {
        static std::mutex printing;
        std::lock_guard lock(printing);
        std::fprintf(stderr, "\nkill-drill: %s (folder %s)\n", text.c_str(), folder_.c_str());
    }

    const Options& options_;
    Tally& tally_;
    fs::path folder_;
    fs::path data_ = folder_ / "data";
    fs::path script_;
    std::mt19937 random_;
    Values known_;  // what the store held after the last run
};

}  // namespace
}  // namespace quenzo::tools

int main(int argc, char** argv) {
    using namespace quenzo::tools;
    CLI::App app("Kills headless runs of the game at random moments and checks the preferences");
    Options options;
    app.add_option("--runs", options.runs, "Runs in all")->check(CLI::PositiveNumber);
    app.add_option("--jobs", options.jobs, "Runs at once (at most 4)")->check(CLI::Range(1, 4));
    app.add_option("--min-delay-ms", options.minDelayMs, "Shortest time before the kill")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--max-delay-ms", options.maxDelayMs, "Longest time before the kill")
        ->check(CLI::PositiveNumber);
    app.add_option("--frames", options.frames, "Frames of preference writes in the script")
        ->check(CLI::PositiveNumber);
    app.add_option("--seed", options.seed, "Seed of the kill moments");
    app.add_option("--quenzo", options.quenzo, "The game binary")->check(CLI::ExistingFile);
    CLI11_PARSE(app, argc, argv);
    if (options.maxDelayMs < options.minDelayMs) {
        std::fprintf(stderr, "kill-drill: --max-delay-ms is below --min-delay-ms\n");
        return 2;
    }

    const fs::path scratch = quenzo::tools::makeTempFolder("quenzo-kill-drill");
    if (scratch.empty()) {
        std::fprintf(stderr, "kill-drill: cannot make a scratch folder\n");
        return 2;
    }
    const fs::path script = scratch / "prefs.txt";
    writeScript(script, options.frames, 60);

    Tally tally;
    std::atomic<int> next{0};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    const int jobs = std::min(options.jobs, options.runs);
    for (int j = 0; j < jobs; ++j) {
        threads.emplace_back([&, j] {
            Worker worker(options, tally, scratch / std::to_string(j), script, options.seed + j);
            for (int run = next++; run < options.runs; run = next++) {
                worker.kill(run);
                std::fprintf(stderr, "\rkill-drill: %d/%d runs", tally.runs.load(), options.runs);
            }
            worker.finalOpen();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::error_code ignored;
    fs::remove_all(scratch, ignored);

    std::printf("\n%d runs (%d killed while running, half of them bot games), %d at once, %.0f s\n",
                tally.runs.load(), tally.killed.load(), jobs, seconds);
    std::printf("frames reached per run: %.0f on average\n",
                tally.runs > 0 ? static_cast<double>(tally.framesSeen) / tally.runs : 0.0);
    std::printf("damaged stores: %d; stores that lost committed values: %d\n", tally.damaged.load(),
                tally.lost.load());
    if (tally.failed > 0) {
        std::fprintf(stderr, "kill-drill: %d runs could not be started\n", tally.failed.load());
        return 2;
    }
    return tally.damaged == 0 && tally.lost == 0 ? 0 : 1;
}
