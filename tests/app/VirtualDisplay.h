// An Xvfb server of the test's own, on a display number it picks itself, for window tests that
// must run in CI (no DISPLAY there). While it lives, DISPLAY names it, so the children started
// by runQuenzo draw on it; the previous DISPLAY comes back when it goes.
#pragma once

#include "tools/support/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenzo::test {

class VirtualDisplay {
public:
    // Null when there is no Xvfb or it does not come up within a few seconds.
    static std::unique_ptr<VirtualDisplay> start(int width, int height) {
        const std::string server = findXvfb();
        if (server.empty()) {
            return nullptr;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            return nullptr;
        }
        // -displayfd: the server picks a free display number and writes it to the pipe when it
        // is ready for clients.
        std::vector<std::string> store{
            server,      "-displayfd", std::to_string(fds[1]),
            "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
            "-nolisten", "tcp"};
        const pid_t child =
            tools::spawnChild(std::move(store), {.output = tools::ChildStream::discard(),
                                                 .error = tools::ChildStream::discard(),
                                                 .closed = {fds[0]}});
        close(fds[1]);
        if (child == 0) {
            close(fds[0]);
            return nullptr;
        }
        std::unique_ptr<VirtualDisplay> display(new VirtualDisplay(child));
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 5000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            return nullptr;
        }
        display->name_ = ":" + number;
        setenv("DISPLAY", display->name_.c_str(), 1);
        return display;
    }

    ~VirtualDisplay() {
        if (saved_) {
            setenv("DISPLAY", saved_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }

private:
    explicit VirtualDisplay(pid_t pid) : pid_(pid) {
        if (const char* value = std::getenv("DISPLAY")) {
            saved_ = value;
        }
    }

    static std::string findXvfb() {
        const char* path = std::getenv("PATH");
        std::string folders = path != nullptr ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= folders.size()) {
            const std::size_t end = std::min(folders.find(':', start), folders.size());
            const std::filesystem::path candidate =
                std::filesystem::path(folders.substr(start, end - start)) / "Xvfb";
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate.string();
            }
            start = end + 1;
        }
        return {};
    }

    pid_t pid_;
    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace quenzo::test
