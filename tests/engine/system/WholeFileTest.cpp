#include "engine/system/WholeFile.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>

namespace quenzo::engine {
namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(WholeFile, ReplacesTheFileAndLeavesNoTemporaryFileWhateverHappens) {
    test::ScratchFolder folder("whole-file");
    const std::filesystem::path file = folder / "icon.jpg";
    std::string error;
    const std::vector<std::uint8_t> first{'o', 'l', 'd'};
    ASSERT_TRUE(WholeFile::write(file, first, error)) << error;
    const std::vector<std::uint8_t> second(5000, 'n');
    ASSERT_TRUE(WholeFile::write(file, second, error)) << error;
    EXPECT_EQ(contents(file), std::string(5000, 'n'));

    // A folder in the file's place cannot be replaced: it stays, and so does nothing else.
    std::filesystem::create_directories(folder / "taken.jpg" / "inside");
    EXPECT_FALSE(WholeFile::write(folder / "taken.jpg", first, error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_FALSE(WholeFile::write(folder / "no-such-folder" / "x.jpg", first, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

// The writer dies in the middle of its write (the file size limit's signal, left at its default,
// ends it there): the file keeps its old bytes whole, and the next write replaces it as usual.
TEST(WholeFile, AWriterKilledMidWriteLeavesTheOldFileWhole) {
    test::ScratchFolder folder("whole-file");
    const std::filesystem::path file = folder / "remote_config.json";
    std::string error;
    ASSERT_TRUE(WholeFile::write(file, std::string_view("{\"old\": true}\n"), error)) << error;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string ignored;
        WholeFile::write(file, std::string(100000, 'x'), ignored);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "killed mid-write";
    EXPECT_EQ(contents(file), "{\"old\": true}\n");

    ASSERT_TRUE(WholeFile::write(file, std::string_view("{\"new\": true}\n"), error)) << error;
    EXPECT_EQ(contents(file), "{\"new\": true}\n");
}

// What a killed writer left goes with the next write of the same file once it is a minute old;
// a temporary file still being written (another writer's, just touched) and other files' stay.
TEST(WholeFile, TheNextWriteRemovesTheTemporaryFilesKilledWritersLeft) {
    test::ScratchFolder folder("whole-file");
    const std::filesystem::path left = folder.write("token.123-4.part", "half");
    std::filesystem::last_write_time(
        left, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
    const std::filesystem::path inFlight = folder.write("token.123-5.part", "half");
    const std::filesystem::path otherFiles = folder.write("schedule.json.123-6.part", "half");
    std::filesystem::last_write_time(
        otherFiles, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));

    std::string error;
    ASSERT_TRUE(WholeFile::write(folder / "token", std::string_view("t"), error)) << error;
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(inFlight));
    EXPECT_TRUE(std::filesystem::exists(otherFiles));
}

// Readable by the user only whatever the umask, whether the file is new or replaced.
TEST(WholeFile, TheFileIsTheUsersOnly) {
    test::ScratchFolder folder("whole-file");
    const std::filesystem::path file = folder / "token";
    const mode_t saved = umask(0);
    std::string error;
    EXPECT_TRUE(WholeFile::write(file, std::string_view("a"), error)) << error;
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::permissions(file, std::filesystem::perms::all);
    EXPECT_TRUE(WholeFile::write(file, std::string_view("b"), error)) << error;
    umask(saved);
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace quenzo::engine
