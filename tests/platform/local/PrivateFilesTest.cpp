// The files the local services write for the player: readable by the user only, and no
// temporary left behind by a write that failed.
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Trace.h"
#include "platform/local/AnalyticsLocal.h"
#include "platform/local/JsonFile.h"
#include "platform/local/MessagingClientLocal.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace quenzo {
namespace {

namespace fs = std::filesystem;

TEST(PrivateFiles, EveryFileTheServicesWriteIsTheUsersOnly) {
    test::ScratchFolder folder("private");
    engine::MainThreadQueue queue;
    engine::Trace trace;
    struct Case {
        std::string file;
        std::function<void(const fs::path&)> write;
    };
    const Case cases[] = {
        {"analytics.jsonl",
         [&](const fs::path& file) { AnalyticsLocal(file, trace).logEvent("paid", {}); }},
        {"messaging_token", [&](const fs::path& file) { MessagingClientLocal(queue, file); }},
        {"notifications.json",
         [](const fs::path& file) {
             JsonFile::write(file, {{"scheduled", {}}}, "[test]");
         }},
    };
    const fs::perms others = fs::perms::group_all | fs::perms::others_all;
    for (const Case& c : cases) {
        const fs::path file = folder.path() / c.file;
        c.write(file);
        ASSERT_TRUE(fs::exists(file)) << c.file;
        EXPECT_EQ(fs::status(file).permissions() & others, fs::perms::none) << c.file;
    }
}

// Something other than a file where the token belongs neither blocks the start nor is written
// into: a new token goes in its place.
TEST(PrivateFiles, AFifoInPlaceOfTheTokenIsReplacedWithoutBlocking) {
    engine::Log::setConsoleEnabled(false);
    test::ScratchFolder folder("private");
    engine::MainThreadQueue queue;
    const fs::path token = folder.path() / "messaging_token";
    ASSERT_EQ(mkfifo(token.c_str(), 0600), 0);
    MessagingClientLocal client(queue, token);
    EXPECT_TRUE(fs::is_regular_file(token));
    EXPECT_EQ(fs::file_size(token), 33u);
    engine::Log::setConsoleEnabled(true);
}

// A disk that fills up mid-write (here: a file size limit in a child process) fails the write,
// keeps the old document and leaves no temporary file.
TEST(PrivateFiles, AJsonWriteThatFailsLeavesTheOldDocumentAndNoTemporary) {
    engine::Log::setConsoleEnabled(false);
    test::ScratchFolder folder("private");
    const fs::path file = folder.path() / "remote_config.json";
    ASSERT_TRUE(JsonFile::write(file, {{"old", true}}, "[test]"));
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = JsonFile::write(file, {{"new", std::string(100000, 'x')}}, "[test]");
        _exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write must fail";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename(), "remote_config.json") << "a temporary is left";
    }
    EXPECT_EQ(JsonFile::read(file, "[test]").value_or(nullptr), nlohmann::json({{"old", true}}));
    engine::Log::setConsoleEnabled(true);
}

}  // namespace
}  // namespace quenzo
