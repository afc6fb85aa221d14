/*
 * Starts programs through posix_spawnp and searches PATH for them. launch builds a null-terminated
 * argument array, points the child's output at /dev/null and returns once the child is created; a
 * detached thread then waits for the child and reports a failure through the callback. The two
 * functions share no state, so neither has to be called first.
 */
#include "engine/system/posix/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace quenzo::engine {

bool ProcessLauncher::launch(const std::vector<std::string>& argv, Failed failed) {
    if (argv.empty() || argv.front().empty()) {
        return false;
    }
    // These pointers refer to the strings in `argv`, which must stay unchanged until posix_spawnp
    // returns.
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    // Reaped in the background so a helper that exits never lingers as a zombie.
    std::thread([pid, failed = std::move(failed)] {
        int status = 0;
        // Without a collected status nothing is known of how the program ended, so no failure is
        // reported.
        if (waitpid(pid, &status, 0) != pid) {
            return;
        }
        const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (exitStatus != 0 && failed) {
            failed(exitStatus);
        }
    }).detach();
    return true;
}

bool ProcessLauncher::isOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    // A name with a slash is a path, which PATH lookup does not apply to.
    if (path == nullptr || program.empty() || program.find('/') != std::string_view::npos) {
        return false;
    }
    std::string_view folders(path);
    while (!folders.empty()) {
        std::size_t end = folders.find(':');
        std::string_view folder = folders.substr(0, end);
        if (!folder.empty()) {
            std::filesystem::path candidate = std::filesystem::path(folder) / program;
            // On a directory X_OK means it may be entered, so directories are ruled out
            // separately.
            if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
                return true;
            }
        }
        // The last folder has no colon after it. Without this break, npos + 1 would wrap to 0,
        // remove nothing and repeat the loop forever.
        if (end == std::string_view::npos) {
            break;
        }
        folders.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace quenzo::engine
