#include "tests/support/StudioServer.h"

#include "tests/support/TestCertificates.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quenzo::test {

namespace {

constexpr int startTimeoutMs = 10000;
constexpr const char* kLogName = "studio.log";
constexpr auto stopTimeout = std::chrono::seconds(10);

// The first line the server prints, or throws when none comes in time.
std::string readFirstLine(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            break;
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    throw std::runtime_error("studio-server did not say where it listens (got '" + line + "')");
}

}  // namespace

const std::string& StudioServer::caFile() {
    return TestCertificates::shared().caFile();
}

StudioServer::StudioServer(const StudioServerSetup& setup) : root_("quenzo-studio") {
    for (const auto& [path, content] : setup.files) {
        root_.write(path, content);
    }
    std::vector<std::string> words = {QUENZO_TOOLS_DIR "/studio-server", "--root",
                                      root_.path().string(), "--port", std::to_string(setup.port)};
    if (setup.transport != StudioTransport::PlainHttp) {
        const TestCertificates& certificates = TestCertificates::shared();
        const auto& identity = setup.transport == StudioTransport::TrustedHttps
                                   ? certificates.trusted()
                                   : certificates.untrusted();
        words.insert(words.end(), {"--cert", identity.certificate, "--key", identity.key});
    } else {
        https_ = false;
    }
    for (const std::string& fault : setup.faults) {
        words.insert(words.end(), {"--fault", fault});
    }
    if (setup.catalogue) {
        words.emplace_back("--catalogue");
    }
    for (const std::string& redirect : setup.redirects) {
        words.insert(words.end(), {"--redirect", redirect});
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for studio-server");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    const std::string logFile = (logFolder_ / kLogName).string();
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (spawned != 0) {
        close(output_);
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }
    try {
        std::string line = readFirstLine(output_);
        constexpr std::string_view prefix = "listening on ";
        if (!line.starts_with(prefix)) {
            throw std::runtime_error("studio-server said '" + line + "'");
        }
        port_ = std::stoi(line.substr(prefix.size()));
    } catch (...) {
        stop();
        throw;
    }
}

StudioServer::~StudioServer() {
    stop();
}

void StudioServer::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + stopTimeout;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
    }
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
}

std::vector<std::string> StudioServer::requests() const {
    constexpr std::string_view marker = "[studio] ";
    std::vector<std::string> answered;
    std::ifstream log(logFolder_ / kLogName);
    std::string line;
    while (std::getline(log, line)) {
        if (const std::size_t at = line.find(marker); at != std::string::npos) {
            answered.push_back(line.substr(at + marker.size()));
        }
    }
    return answered;
}

void StudioServer::serve(const std::string& path, const std::string& content) {
    root_.write(path, content);
}

std::string StudioServer::url(std::string_view path) const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
           std::string(path);
}

}  // namespace quenzo::test
