// sweep: plays many bot games headless over seeds and timing errors and sums them up.
//
// Each game is its own `quenzo --headless --scene Game --autoplay` process with a trace file;
// as many run at once as there are cores (or --jobs). Per timing error it prints the median and
// quartile scores, what ended the games (top of the stick, floor, a ring at rest off the stick),
// and two counts that must stay 0: games that stopped scoring for --stall simulated seconds with
// no game over, and game overs caused by a ring other than the one in play. Exits 1 when either
// count is not 0, 2 on bad options or when games could not be run. With --table FILE it also
// writes the figures per error as whitespace-separated columns (for plotting), with a header line.
// The error is uniform up to the value given, or with --gaussian Gaussian with that standard
// deviation (a player's spread). The game runs its own fixed steps, so --fps changes no game.
#include "tools/support/ChildProcess.h"
#include "tools/support/TempFolder.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quenzo::tools {
namespace {

struct Game {
    double error = 0.0;
    int seed = 0;
    bool ran = false;
    int score = 0;
    bool over = false;
    std::string cause;
    bool ringInPlay = true;
    double longestWait = 0.0;  // simulated seconds without a point while the game was on
};

// Runs one game to its trace file; true when the process ran and exited cleanly.
bool runGame(const std::string& quenzo, const Game& game, bool gaussian, double seconds, int fps,
             const std::filesystem::path& trace, const std::filesystem::path& data) {
    char error[32];
    std::snprintf(error, sizeof error, "%.4f", game.error);
    std::vector<std::string> args = {quenzo,
                                     "--headless",
                                     "--scene",
                                     "Game",
                                     "--autoplay",
                                     gaussian ? "--bot-sigma" : "--bot-error",
                                     error,
                                     "--seed",
                                     std::to_string(game.seed),
                                     "--seconds",
                                     std::to_string(seconds),
                                     "--fps",
                                     std::to_string(fps),
                                     "--data-dir",
                                     data.string(),
                                     "--trace",
                                     trace.string()};
    const pid_t pid = tools::quietSpawn(std::move(args));
    if (pid == 0) {
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads what the game did from its trace: the frames that scored, the game overs, the last state.
void readTrace(const std::filesystem::path& trace, double seconds, Game& game) {
    std::ifstream in(trace);
    std::string line;
    double lastPoint = 0.0;
    double overAt = -1.0;
    bool state = false;
    while (std::getline(in, line)) {
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_object()) {
            continue;
        }
        const std::string type = entry.value("type", "");
        const double at = entry.value("t", 0.0);
        if (type == "log") {
            const std::string text = entry.value("text", "");
            if (text.starts_with("New Ring:")) {
                if (overAt < 0.0) {
                    game.longestWait = std::max(game.longestWait, at - lastPoint);
                }
                lastPoint = at;
            } else if (text.starts_with("Called Gameover") && overAt < 0.0) {
                game.longestWait = std::max(game.longestWait, at - lastPoint);
                overAt = at;
            }
        } else if (type == "state") {
            state = true;
            game.score = entry.value("score", 0);
            game.over = entry.value("game_over", false);
            if (const auto loss = entry.find("loss"); loss != entry.end() && loss->is_object()) {
                game.cause = loss->value("cause", "");
                game.ringInPlay = loss->value("ring_in_play", true);
            }
        }
    }
    if (!game.over) {
        game.longestWait = std::max(game.longestWait, seconds - lastPoint);
    }
    game.ran = state;
}

double quantile(std::vector<int> scores, double q) {
    if (scores.empty()) {
        return 0.0;
    }
    std::sort(scores.begin(), scores.end());
    const double at = q * static_cast<double>(scores.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, scores.size() - 1);
    return scores[low] + (at - static_cast<double>(low)) * (scores[high] - scores[low]);
}

}  // namespace
}  // namespace quenzo::tools

int main(int argc, char** argv) {
    using namespace quenzo::tools;
    CLI::App app("Bot games over seeds and timing errors, summed up per error");
    int games = 200;
    std::vector<double> errors = {0.02, 0.05, 0.1, 0.2, 0.3};
    double seconds = 600.0;
    int fps = 60;
    int firstSeed = 1;
    double stall = 60.0;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string quenzo = "build/quenzo";
    std::string table;
    bool gaussian = false;
    app.add_option("--games", games, "Games in all, shared out over the errors")
        ->check(CLI::PositiveNumber);
    app.add_option("--errors", errors, "Largest timing errors of the bot, in seconds")
        ->delimiter(',');
    app.add_flag("--gaussian", gaussian,
                 "The errors are standard deviations of a Gaussian timing error instead");
    app.add_option("--seconds", seconds, "Simulated seconds per game")->check(CLI::PositiveNumber);
    app.add_option("--fps", fps, "Frames per simulated second")->check(CLI::PositiveNumber);
    app.add_option("--first-seed", firstSeed, "Seed of each error's first game");
    app.add_option("--stall", stall, "Simulated seconds without a point that count as stopped")
        ->check(CLI::PositiveNumber);
    app.add_option("--jobs", jobs, "Games at once")->check(CLI::PositiveNumber);
    app.add_option("--quenzo", quenzo, "The game binary")->check(CLI::ExistingFile);
    app.add_option("--table", table, "Also write the figures per error to this file");
    CLI11_PARSE(app, argc, argv);
    if (errors.empty()) {
        std::fprintf(stderr, "sweep: --errors is empty\n");
        return 2;
    }

    std::vector<Game> all;
    const int perError = std::max(1, games / static_cast<int>(errors.size()));
    for (double error : errors) {
        for (int i = 0; i < perError; ++i) {
            Game game;
            game.error = error;
            game.seed = firstSeed + i;
            all.push_back(game);
        }
    }

    std::error_code ignored;
    const std::filesystem::path scratch = quenzo::tools::makeTempFolder("quenzo-sweep");
    if (scratch.empty()) {
        std::fprintf(stderr, "sweep: cannot make a scratch folder\n");
        return 2;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    std::mutex printing;
    auto worker = [&] {
        for (std::size_t i = next++; i < all.size(); i = next++) {
            Game& game = all[i];
            const std::filesystem::path folder = scratch / std::to_string(i);
            std::filesystem::create_directories(folder);
            const std::filesystem::path trace = folder / "trace.jsonl";
            if (runGame(quenzo, game, gaussian, seconds, fps, trace, folder / "data")) {
                readTrace(trace, seconds, game);
            }
            std::filesystem::remove_all(folder, ignored);
            const int finished = ++done;
            std::lock_guard lock(printing);
            std::fprintf(stderr, "\rsweep: %d/%zu games", finished, all.size());
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < std::min<int>(jobs, static_cast<int>(all.size())); ++i) {
        threads.emplace_back(worker);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::filesystem::remove_all(scratch, ignored);
    std::fprintf(stderr, "\n");

    std::printf("%d games, %g simulated s each at %d fps, seeds %d..%d per error (%s)\n",
                static_cast<int>(all.size()), seconds, fps, firstSeed, firstSeed + perError - 1,
                gaussian ? "Gaussian, the error is its standard deviation" : "uniform");
    std::printf("%-7s %5s %7s %7s %7s %6s %6s %6s %6s %8s %9s %6s %6s %6s\n", "error", "games",
                "q1", "median", "q3", "top", "floor", "rest", "on", "stalled", "not-ring", ">10",
                ">50", ">100");
    std::FILE* tableFile = nullptr;
    if (!table.empty()) {
        tableFile = std::fopen(table.c_str(), "w");
        if (tableFile == nullptr) {
            std::fprintf(stderr, "sweep: cannot write '%s'\n", table.c_str());
            return 2;
        }
        std::fprintf(tableFile,
                     "# %d games per error, %g simulated s each at %d fps, seeds %d..%d, %s\n"
                     "# error games q1 median q3 p10 p90 past10 past50 past100\n",
                     perError, seconds, fps, firstSeed, firstSeed + perError - 1,
                     gaussian ? "Gaussian error" : "uniform error");
    }
    int stalledAll = 0;
    int otherRingAll = 0;
    int failedAll = 0;
    for (double error : errors) {
        std::vector<int> scores;
        std::map<std::string, int> causes;
        int on = 0;
        int stalled = 0;
        int otherRing = 0;
        for (const Game& game : all) {
            if (game.error != error) {
                continue;
            }
            if (!game.ran) {
                ++failedAll;
                continue;
            }
            scores.push_back(game.score);
            if (game.over) {
                ++causes[game.cause];
                otherRing += game.ringInPlay ? 0 : 1;
            } else {
                ++on;
            }
            stalled += game.longestWait >= stall ? 1 : 0;
        }
        stalledAll += stalled;
        otherRingAll += otherRing;
        // Shares of the games that scored more than 10, 50 and 100 points.
        auto past = [&](int points) {
            const auto count = std::count_if(scores.begin(), scores.end(),
                                             [points](int score) { return score > points; });
            return scores.empty() ? 0.0 : static_cast<double>(count) / scores.size();
        };
        std::printf("%-7.3f %5zu %7.1f %7.1f %7.1f %6d %6d %6d %6d %8d %9d %6.3f %6.3f %6.3f\n",
                    error, scores.size(), quantile(scores, 0.25), quantile(scores, 0.5),
                    quantile(scores, 0.75), causes["top"], causes["floor"], causes["rest"], on,
                    stalled, otherRing, past(10), past(50), past(100));
        if (tableFile != nullptr) {
            std::fprintf(tableFile, "%.3f %zu %.1f %.1f %.1f %.1f %.1f %.4f %.4f %.4f\n", error,
                         scores.size(), quantile(scores, 0.25), quantile(scores, 0.5),
                         quantile(scores, 0.75), quantile(scores, 0.1), quantile(scores, 0.9),
                         past(10), past(50), past(100));
        }
    }
    if (tableFile != nullptr) {
        std::fclose(tableFile);
    }
    std::printf(
        "top: lost on the top of the stick; floor: on the floor trigger; rest: at rest off "
        "the stick (a floor loss); on: still playing at the end\n");
    std::printf("stalled (no point for %g s, no game over): %d; lost by a ring not in play: %d\n",
                stall, stalledAll, otherRingAll);
    if (failedAll > 0) {
        std::fprintf(stderr, "sweep: %d games did not run\n", failedAll);
        return 2;
    }
    return stalledAll == 0 && otherRingAll == 0 ? 0 : 1;
}
