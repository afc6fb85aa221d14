/*
 * Starts the studio-server tool with a command line built from the test's setup, and learns the
 * port from the first line the child prints on a pipe. Standard error goes to a log file instead,
 * which is read back later to list the answered requests. The files are written before the child
 * starts, though more can be added to the same folder while it runs. Stopping ends and reaps the
 * child, then closes the pipe, whether the start failed midway or the object is being destroyed.
 */
#include "tests/support/StudioServer.h"

#include "tests/support/TestCertificates.h"
#include "tools/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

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
        // Waits in slices of 100 ms so the deadline is checked again even while the child stays
        // silent; an interrupted poll is retried the same way.
        if (poll(&wait, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        // Reads a single byte at a time, so nothing after the newline is consumed. End of file, as
        // when the child exits early, leaves the loop at once and the error carries the partial
        // line.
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
        // The member starts as true, so only this branch changes the scheme that url() puts in
        // front.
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
    // Copied because the words are moved into spawnChild, while the error below still needs the
    // name.
    const std::string program = words.front();
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for studio-server");
    }
    pid_ = tools::spawnChild(std::move(words),
                             {.input = tools::ChildStream::discard(),
                              .output = tools::ChildStream::toDescriptor(pipeEnds[1]),
                              .error = tools::ChildStream::toFile(logFolder_ / kLogName)});
    // While the parent held its own copy of the write end, a child that died would never show as
    // end of file, and the read would wait out the whole timeout.
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (pid_ == 0) {
        close(output_);
        throw std::runtime_error("cannot start " + program);
    }
    try {
        std::string line = readFirstLine(output_);
        constexpr std::string_view prefix = "listening on ";
        if (!line.starts_with(prefix)) {
            throw std::runtime_error("studio-server said '" + line + "'");
        }
        // Takes what follows the prefix: "listening on 40123" gives 40123.
        port_ = std::stoi(line.substr(prefix.size()));
    } catch (...) {
        // A constructor that throws gets no destructor call, so the running child and the pipe
        // have to be released here.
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
        // WNOHANG returns 0 while the child still runs, so this checks every 10 ms; past ten
        // seconds SIGKILL ends it and the blocking wait reaps it.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Together with the reset of output_, makes a second call do nothing.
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
        // Keeps the text after the marker, so "[studio] GET /a -> 200" yields "GET /a -> 200";
        // other log lines are skipped.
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
