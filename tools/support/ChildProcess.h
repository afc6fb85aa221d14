// ChildProcess: starts a program for the tests, benchmarks, drills and sweeps, and waits for it.
//
// The program runs with the arguments as they are (no shell). Each of its standard streams is
// this process's, /dev/null, a file (made or truncated, private) or a descriptor this process
// holds; the error stream may follow the output. POSIX only: these run on the studio's machines.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace quenzo::tools {

// Where one of the child's standard streams goes; by default where this process's goes.
struct ChildStream {
    enum class Kind { Inherit, Discard, File, Descriptor, SameAsOutput };
    Kind kind = Kind::Inherit;
    std::filesystem::path file = {};
    int descriptor = -1;

    static ChildStream discard() { return {.kind = Kind::Discard}; }
    static ChildStream toFile(std::filesystem::path path) {
        return {.kind = Kind::File, .file = std::move(path)};
    }
    static ChildStream toDescriptor(int fd) { return {.kind = Kind::Descriptor, .descriptor = fd}; }
    // For the error stream: wherever the output goes.
    static ChildStream sameAsOutput() { return {.kind = Kind::SameAsOutput}; }
};

struct ChildSetup {
    ChildStream input = {};
    ChildStream output = {};
    ChildStream error = {};
    // Descriptors of this process the child must not keep (the reading end of its pipe).
    std::vector<int> closed = {};
    // The child's environment as NAME=value entries; none: this process's.
    std::optional<std::vector<std::string>> environment = {};
    // Whether args[0] is looked up on PATH, rather than a path to the program.
    bool searchPath = false;
};

// Starts args[0] with `args`; its pid, or 0 when it could not be started.
inline pid_t spawnChild(std::vector<std::string> args, const ChildSetup& setup = {}) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environmentStore =
        setup.environment.value_or(std::vector<std::string>{});
    std::vector<char*> environment;
    for (std::string& entry : environmentStore) {
        environment.push_back(entry.data());
    }
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : setup.closed) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    auto route = [&actions](const ChildStream& stream, int target, int flags) {
        switch (stream.kind) {
            case ChildStream::Kind::Inherit:
                break;
            case ChildStream::Kind::Discard:
                posix_spawn_file_actions_addopen(&actions, target, "/dev/null", flags, 0);
                break;
            case ChildStream::Kind::File:
                posix_spawn_file_actions_addopen(&actions, target, stream.file.c_str(),
                                                 flags | O_CREAT | O_TRUNC, 0600);
                break;
            case ChildStream::Kind::Descriptor:
                posix_spawn_file_actions_adddup2(&actions, stream.descriptor, target);
                break;
            case ChildStream::Kind::SameAsOutput:
                posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, target);
                break;
        }
    };
    route(setup.input, STDIN_FILENO, O_RDONLY);
    route(setup.output, STDOUT_FILENO, O_WRONLY);
    route(setup.error, STDERR_FILENO, O_WRONLY);
    char** const childEnvironment = setup.environment ? environment.data() : environ;
    pid_t pid = 0;
    const int spawned =
        setup.searchPath
            ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), childEnvironment)
            : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), childEnvironment);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// Starts a program with its output and errors discarded (the drills read the game's own trace).
inline pid_t quietSpawn(std::vector<std::string> args) {
    return spawnChild(std::move(args),
                      {.output = ChildStream::discard(), .error = ChildStream::discard()});
}

// Waits for the child to end; its exit code, or -1 when it was killed, never started (pid 0) or
// cannot be waited for.
inline int waitForChild(pid_t pid) {
    int status = 0;
    if (pid == 0 || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the program and waits for it; its exit code, or -1 as waitForChild says.
inline int runChild(std::vector<std::string> args, const ChildSetup& setup = {}) {
    return waitForChild(spawnChild(std::move(args), setup));
}

}  // namespace quenzo::tools
