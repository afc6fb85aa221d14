// hostile-drill: one scripted session of the game against a studio server that means harm, then
// the same session against one on a slow phone network.
//
// The hostile server's catalogue lists 40 decompression bombs (icons of a few kilobytes that
// decode to 4096 x 4096), 300 icons that send 4 MiB less a byte and then stall, and 40 videos
// that send 64 MiB less a byte and then stall, all served at once. The session (the more-games
// panel, a game lost at once, its continue offer, the results' grid) runs under /usr/bin/time -v;
// it must end on time, exit cleanly, stay under the resident-memory bound, and leave each cache
// within its size. The slow server then sends a 300 kB video at 20 kB/s, which the same session
// must cache whole. Prints one line per phase with its figures; exits 0 when every check held,
// 1 when one failed, 2 on bad options or a phase that could not be started.
#include "engine/image/ImageCodec.h"
#include "tools/support/ChildProcess.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quenzo::tools {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Options {
    std::string quenzo = "build/quenzo";
    std::string studioServer = "build/studio-server";
    std::string out = "build/hostile-drill";
    double seconds = 40.0;
    double maxResidentMb = 400.0;
    // How long past its --seconds the session may take to end.
    double graceSeconds = 10.0;
};

constexpr const char* kFolder = "games/android/newcrosspromotion/";
constexpr std::uint64_t kIconCacheBytes = 32 * 1000 * 1000;
constexpr std::uint64_t kVideoCacheBytes = 256 * 1000 * 1000;

// The more-games panel, a game lost at once with its continue offer (the videos), the results'
// grid, and the panel again from the menu.
constexpr const char* kSession =
    "0 pref LaunchAdStatusInRemoteConfig int 0\n"
    "0.5 click playButton\n"
    "1 back\n"
    "1.8 back\n"
    "2.4 click PlayClick\n"
    "5.9 tap\n"
    "7.9 click ShowContinuePanel\n"
    "12 click NoThanks\n"
    "20 back\n"
    "22 back\n";

// A studio-server child; stopped when this goes.
class Server {
public:
    Server(const Options& options, const fs::path& root, const std::vector<std::string>& faults) {
        int output[2];
        if (pipe(output) != 0) {
            return;
        }
        std::vector<std::string> args = {options.studioServer, "--root", root.string()};
        for (const std::string& fault : faults) {
            args.insert(args.end(), {"--fault", fault});
        }
        pid_ = spawnChild(std::move(args), {.output = ChildStream::toDescriptor(output[1]),
                                            .error = ChildStream::discard(),
                                            .closed = {output[0]}});
        close(output[1]);
        std::string line;
        char c = 0;
        while (read(output[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        close(output[0]);
        if (line.rfind("listening on ", 0) == 0) {
            port_ = std::stoi(line.substr(13));
        }
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool listening() const { return port_ > 0; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

bool writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

std::uint64_t bytesUnder(const fs::path& folder) {
    std::uint64_t total = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            total += entry.file_size();
        }
    }
    return total;
}

// A picture that claims 4096 x 4096 and compresses to a few kilobytes.
std::string bombBytes() {
    engine::Picture picture{4096, 4096, {}};
    picture.rgba.assign(std::size_t{4096} * 4096 * 4, 90);
    const std::vector<std::uint8_t> jpeg = engine::ImageCodec::encodeJpeg(picture, 10);
    return {jpeg.begin(), jpeg.end()};
}

struct Outcome {
    bool started = false;
    int exitCode = -1;
    double wallSeconds = 0.0;
    double residentMb = 0.0;
    std::uint64_t iconBytes = 0;
    std::uint64_t videoBytes = 0;
};

// Runs the session into `home` under /usr/bin/time -v.
Outcome runSession(const Options& options, const fs::path& home, const Server& server) {
    fs::remove_all(home);
    fs::create_directories(home);
    const json settings = {
        {"cross_promotion_base_url", server.url("")},
        {"allow_loopback_http", true},
        {"ad_network", {{"interstitial", {{"fill", 0}}}, {"app_open", {{"fill", 0}}}}}};
    writeFile(home / "settings.json", settings.dump());
    writeFile(home / "script.txt", kSession);
    const fs::path timeFile = home / "time.txt";
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = quietSpawn(
        {"/usr/bin/time", "-v", "-o", timeFile.string(), options.quenzo, "--headless", "--data-dir",
         (home / "data").string(), "--trace", (home / "trace.jsonl").string(), "--settings",
         (home / "settings.json").string(), "--script", (home / "script.txt").string(), "--seconds",
         std::to_string(options.seconds), "--seed", "3"});
    Outcome outcome;
    if (pid == 0) {
        return outcome;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.started = true;
    outcome.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream times(timeFile);
    std::string line;
    const std::string resident = "Maximum resident set size (kbytes): ";
    while (std::getline(times, line)) {
        if (const std::size_t at = line.find(resident); at != std::string::npos) {
            outcome.residentMb = std::stod(line.substr(at + resident.size())) / 1024.0;
        }
    }
    const fs::path resources = home / "data" / "Resources";
    outcome.iconBytes = bytesUnder(resources / "Icons");
    outcome.videoBytes = bytesUnder(resources / "Videos");
    return outcome;
}

// Prints the phase's figures and what failed; true when nothing did.
bool report(const std::string& phase, const Options& options, const Outcome& outcome,
            const std::vector<std::pair<bool, std::string>>& moreChecks) {
    std::printf(
        "%-8s exit %d  wall %.1f s (session %.0f s)  peak resident %.0f MB  icons %.1f MB  videos "
        "%.1f MB\n",
        phase.c_str(), outcome.exitCode, outcome.wallSeconds, options.seconds, outcome.residentMb,
        static_cast<double>(outcome.iconBytes) / 1e6,
        static_cast<double>(outcome.videoBytes) / 1e6);
    std::vector<std::pair<bool, std::string>> checks = {
        {outcome.exitCode == 0, "the session did not exit cleanly"},
        {outcome.wallSeconds <= options.seconds + options.graceSeconds,
         "the session did not end on time"},
        {outcome.residentMb > 0.0 && outcome.residentMb < options.maxResidentMb,
         "peak resident memory over the bound"},
        {outcome.iconBytes <= kIconCacheBytes, "the icon cache passed its size"},
        {outcome.videoBytes <= kVideoCacheBytes, "the video cache passed its size"},
    };
    checks.insert(checks.end(), moreChecks.begin(), moreChecks.end());
    bool held = true;
    for (const auto& [ok, what] : checks) {
        if (!ok) {
            std::printf("  FAILED: %s\n", what.c_str());
            held = false;
        }
    }
    return held;
}

int run(int argc, char** argv) {
    CLI::App app{"The game against a hostile studio server, then a slow one."};
    Options options;
    app.add_option("--quenzo", options.quenzo, "The game's binary")->check(CLI::ExistingFile);
    app.add_option("--studio-server", options.studioServer, "The fixture server's binary")
        ->check(CLI::ExistingFile);
    app.add_option("--out", options.out, "Folder for the servers' files and the sessions");
    app.add_option("--seconds", options.seconds, "Length of each session")
        ->check(CLI::Range(25.0, 3600.0));
    app.add_option("--max-resident-mb", options.maxResidentMb, "Peak resident memory allowed");
    CLI11_PARSE(app, argc, argv);

    const fs::path out = fs::absolute(options.out);
    fs::remove_all(out);

    // ---- The hostile server ----------------------------------------------------------------
    const fs::path hostileRoot = out / "hostile-server";
    const std::string bomb = bombBytes();
    for (int i = 0; i < 40; ++i) {
        writeFile(hostileRoot / kFolder / "300x300" / ("bomb" + std::to_string(i) + ".jpg"), bomb);
    }
    bool held = true;
    {
        Server server(options, hostileRoot,
                      {"/videos/*=stall-after:" + std::to_string(64 * 1024 * 1024 - 1),
                       std::string("/") + kFolder +
                           "300x300/stalled*=stall-after:" + std::to_string(4 * 1024 * 1024 - 1)});
        if (!server.listening()) {
            std::cerr << "hostile-drill: the studio server did not start\n";
            return 2;
        }
        json games = json::array();
        for (int i = 0; i < 40; ++i) {
            const std::string name = "bomb" + std::to_string(i);
            games.push_back(
                {{"packagename_imagename_gamename", {"com.velmor." + name, name, name}}});
        }
        for (int i = 0; i < 300; ++i) {
            const std::string name = "stalled" + std::to_string(i);
            games.push_back(
                {{"packagename_imagename_gamename", {"com.velmor." + name, name, name}}});
        }
        json videos = json::array();
        for (int i = 0; i < 40; ++i) {
            const std::string name = "v" + std::to_string(i);
            videos.push_back(
                {{"packagename_videoname_gamename_url",
                  {"com.velmor." + name, name, name, server.url("/videos/" + name + ".mp4")}}});
        }
        writeFile(hostileRoot / kFolder / "gamespromotion.JSON",
                  json{{"GameDetails", games}, {"VideoPromotionDetails", videos}}.dump());
        const Outcome hostile = runSession(options, out / "hostile-session", server);
        if (!hostile.started) {
            std::cerr << "hostile-drill: cannot start /usr/bin/time\n";
            return 2;
        }
        std::printf("bombs: %zu bytes each, 4096 x 4096\n", bomb.size());
        held = report("hostile", options, hostile, {}) && held;
    }

    // ---- The slow server -------------------------------------------------------------------
    const fs::path slowRoot = out / "slow-server";
    const std::string clip(300 * 1000, 'v');
    writeFile(slowRoot / "videos" / "slow.mp4", clip);
    {
        Server server(options, slowRoot, {"/videos/*=trickle:20000"});
        if (!server.listening()) {
            std::cerr << "hostile-drill: the studio server did not start\n";
            return 2;
        }
        const json catalogue = {
            {"GameDetails", json::array()},
            {"VideoPromotionDetails",
             {{{"packagename_videoname_gamename_url",
                {"com.velmor.slow", "slow", "Slow", server.url("/videos/slow.mp4")}}}}}};
        writeFile(slowRoot / kFolder / "gamespromotion.JSON", catalogue.dump());
        const fs::path home = out / "slow-session";
        const Outcome slow = runSession(options, home, server);
        std::ifstream cached(home / "data" / "Resources" / "Videos" / "slow.mp4", std::ios::binary);
        std::ostringstream bytes;
        bytes << cached.rdbuf();
        held = report("slow", options, slow,
                      {{bytes.str() == clip, "the 300 kB video was not cached whole"}}) &&
               held;
    }
    std::printf("%s\n", held ? "hostile-drill: every check held" : "hostile-drill: FAILED");
    return held ? 0 : 1;
}

}  // namespace
}  // namespace quenzo::tools

int main(int argc, char** argv) {
    return quenzo::tools::run(argc, argv);
}
