/*
 * Checks System, the game's gateway to the device, and ProcessLauncher, which starts programs.
 * System filters addresses by scheme, then either traces them in a headless run or hands them to
 * its Platform in a window run. Most System tests run headless, so that nothing opens on the
 * desktop; RecordingPlatform stands in for the device where the handover itself is tested. The
 * launcher tests start real programs and wait for their effects with a time limit.
 */
#include "engine/system/System.h"
#include "engine/system/posix/ProcessLauncher.h"

#include "engine/core/Log.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace quenzo::engine {
namespace {

// Each test's own system, as each run has its own.
class SystemTest : public ::testing::Test {
protected:
    // Declared before system because members are constructed in this order and the System
    // constructor is given the trace.
    Trace trace;
    System system{trace, Product{.name = "Quenzo",
                                 .applicationId = "com.example.game",
                                 .version = "1.2.3",
                                 .userAgent = "game/1.2",
                                 .folderName = "game"}};
};

TEST_F(SystemTest, AHeadlessRunOnlyTracesTheAddresses) {
    system.setRunMode(RunMode::Headless);
    test::TraceCapture capture(trace);
    EXPECT_TRUE(system.openAddress("market://details?id=com.example.game"));
    EXPECT_TRUE(system.openAddress("mailto:a@quenzo.example?subject=Hi there"));
    auto urls = capture.lines("url");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["address"], "market://details?id=com.example.game");
    EXPECT_EQ(urls[1]["address"], "mailto:a@quenzo.example?subject=Hi there");
}

TEST_F(SystemTest, AddressesTheHandlerWouldReadAsOptionsAreRefused) {
    Log::setConsoleEnabled(false);
    LogCapture log;
    EXPECT_FALSE(system.openAddress("--help"));
    EXPECT_FALSE(system.openAddress(""));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[system]"));
}

// Only the schemes the game itself opens reach the desktop's handler; every refusal is logged.
TEST_F(SystemTest, OnlyTheGamesOwnSchemesAreOpened) {
    system.setRunMode(RunMode::Headless);
    // The refusals below are expected, so they are kept off the console; LogCapture still receives
    // them.
    Log::setConsoleEnabled(false);
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"https://www.quenzo.example/terms", true},
        {"http://www.quenzo.example/", true},
        {"HTTPS://www.quenzo.example/", true},
        {"mailto:feedback@quenzo.example", true},
        {"market://details?id=com.example.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"smb://host/share", false},
        {"ssh://host", false},
        {"/usr/bin/xterm", false},
        {"www.quenzo.example", false},
    };
    for (const Case& c : cases) {
        // A new capture for each address, so that an earlier refusal can't count for a later one.
        LogCapture log;
        EXPECT_EQ(system.openAddress(c.address), c.opened) << c.address;
        EXPECT_EQ(log.contains(LogLevel::Error, "[system] refused"), !c.opened) << c.address;
    }
    Log::setConsoleEnabled(true);
}

TEST_F(SystemTest, TheDataFolderTheGameCreatesIsTheUsersOnly) {
    test::ScratchFolder scratch("system");
    system.setDataFolder(scratch.path() / "a" / "b");
    system.dataFolder();
    // Both levels are checked because a missing parent is created along with the folder. owner_all
    // is mode 0700: full access for the owner and none for group or others.
    for (const auto& folder : {scratch.path() / "a", scratch.path() / "a" / "b"}) {
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all)
            << folder;
    }
}

TEST_F(SystemTest, TheScriptOverridesReachabilityBothWays) {
    system.setRunMode(RunMode::Headless);
    // Headless runs count as online unless overridden. The override to false shows that it beats
    // this default, and the one to true that it can be turned back.
    EXPECT_TRUE(system.isNetworkReachable());
    system.setNetworkOverride(false);
    EXPECT_FALSE(system.isNetworkReachable());
    system.setNetworkOverride(true);
    EXPECT_TRUE(system.isNetworkReachable());
}

TEST_F(SystemTest, TheDataFolderIsCreatedOnFirstUse) {
    test::ScratchFolder scratch("system");
    system.setDataFolder(scratch.path() / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(system.dataFolder()));
    EXPECT_EQ(system.dataFolder(), scratch.path() / "a" / "b");
}

TEST_F(SystemTest, DeviceAndProductAreDescribed) {
    EXPECT_FALSE(system.deviceModel().empty());
    EXPECT_FALSE(system.operatingSystem().empty());
    EXPECT_EQ(system.productName(), "Quenzo");
    EXPECT_EQ(system.applicationId(), "com.example.game");
    EXPECT_EQ(system.productVersion(), "1.2.3");
}

// A device of the test's own: what System hands down, and what it keeps to itself.
class RecordingPlatform final : public Platform {
public:
    std::vector<std::string> opened;
    std::optional<std::filesystem::path> dataHome;

    // Accepts whatever arrives, so a false from System::openAddress must come from its own check
    // and not from the device.
    bool openAddress(std::string_view address) override {
        opened.emplace_back(address);
        return true;
    }
    bool launch(const std::vector<std::string>&, Failed) override { return false; }
    bool isOnPath(std::string_view) const override { return false; }
    std::string deviceModel() const override { return "Maker Model"; }
    std::string operatingSystem() const override { return "System 1"; }
    // The opposite of what a headless run reports, so a test can tell whether System asked the
    // device or answered by itself.
    bool networkReachable() const override { return false; }
    // Only the data folder can be set; for other kinds the device reports that it has none.
    std::optional<std::filesystem::path> userFolder(UserFolder kind) const override {
        return kind == UserFolder::Data ? dataHome : std::nullopt;
    }
    std::vector<std::filesystem::path> fontFolders() const override { return {}; }
};

TEST(SystemOnAPlatform, OnlyCheckedAddressesOfAWindowRunReachTheDevice) {
    Log::setConsoleEnabled(false);
    Trace trace;
    auto owned = std::make_unique<RecordingPlatform>();
    // Taken before the pointer is moved into System, which owns the platform from then on; owned
    // is null after the move. The reference holds as long as system lives.
    RecordingPlatform& platform = *owned;
    System system(trace, Product{.name = "Game", .folderName = "game"}, std::move(owned));
    EXPECT_TRUE(system.openAddress("https://www.quenzo.example/terms"));
    EXPECT_FALSE(system.openAddress("file:///etc/passwd"));
    EXPECT_FALSE(system.openAddress("--help"));
    system.setRunMode(RunMode::Headless);
    EXPECT_TRUE(system.openAddress("https://www.quenzo.example/privacy"));
    // Comparing the whole list also proves what didn't arrive: the two refused addresses, and the
    // headless one that was reported as opened.
    EXPECT_EQ(platform.opened, std::vector<std::string>{"https://www.quenzo.example/terms"});

    EXPECT_EQ(system.deviceModel(), "Maker Model");
    EXPECT_EQ(system.operatingSystem(), "System 1");
    system.setRunMode(RunMode::Window);
    EXPECT_FALSE(system.isNetworkReachable()) << "a window run asks the device";
    Log::setConsoleEnabled(true);
}

TEST(SystemOnAPlatform, TheDefaultDataFolderIsTheProductsFolderInTheUsersDataFolder) {
    test::ScratchFolder scratch("system");
    Trace trace;
    auto owned = std::make_unique<RecordingPlatform>();
    // Has to be set before the move below, and no setDataFolder call follows, so System must ask
    // the platform and append the product's folder name.
    owned->dataHome = scratch.path() / "share";
    System system(trace, Product{.name = "Game", .folderName = "game"}, std::move(owned));
    EXPECT_EQ(system.dataFolder(), scratch.path() / "share" / "game");
    EXPECT_TRUE(std::filesystem::is_directory(scratch.path() / "share" / "game"));
}

TEST(ProcessLauncher, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    test::ScratchFolder scratch("launcher");
    // A shell would split this at the semicolon and run a second touch, replace the $(echo x) and
    // expand the star. Passed as a single argument, it is just an odd file name.
    const std::string name = "a file; touch injected $(echo x) *";
    ASSERT_TRUE(ProcessLauncher::launch({"touch", (scratch.path() / name).string()}));
    // launch doesn't wait for the program to finish, so the file may appear a little later. The
    // steady clock keeps the limit right if the system time changes.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(scratch.path() / name) &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(std::filesystem::exists(scratch.path() / name));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "injected"));
    // An injected touch would use a relative name and so create its file in the working directory,
    // not in the scratch folder.
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

TEST(ProcessLauncher, AProgramThatFailsIsReportedWithItsExitStatus) {
    std::promise<int> reported;
    std::future<int> status = reported.get_future();
    // The script writes to both output streams before it exits with 3, so the test also shows that
    // a program's output doesn't disturb the reported status.
    ASSERT_TRUE(ProcessLauncher::launch({"sh", "-c", "echo chatter; echo more >&2; exit 3"},
                                        [&reported](int code) { reported.set_value(code); }));
    // The callback comes after launch has returned, so the promise carries the code over. Waiting
    // with a limit first keeps get() from blocking forever if no report comes.
    ASSERT_EQ(status.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(status.get(), 3);
}

TEST(ProcessLauncher, FindsProgramsOnThePathOnly) {
    EXPECT_TRUE(ProcessLauncher::isOnPath("touch"));
    EXPECT_FALSE(ProcessLauncher::isOnPath("no-such-program-quenzo"));
    // A name with a slash is a path and not something to look up, so the answer is false whether
    // or not that file exists.
    EXPECT_FALSE(ProcessLauncher::isOnPath("/usr/bin/touch"));
    // A program that can't be found fails at once through the return value, without an exit status
    // to wait for.
    EXPECT_FALSE(ProcessLauncher::launch({"no-such-program-quenzo"}));
}

}  // namespace
}  // namespace quenzo::engine
