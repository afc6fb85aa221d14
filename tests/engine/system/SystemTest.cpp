#include "engine/system/ProcessLauncher.h"
#include "engine/system/System.h"

#include "engine/core/Log.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quenzo::engine {
namespace {

// Restores the process-wide settings a test changed.
class SystemTest : public ::testing::Test {
protected:
    ~SystemTest() override {
        System::instance().setRunMode(RunMode::Window);
        System::instance().setNetworkOverride(std::nullopt);
        System::instance().setDataFolder({});
    }
};

TEST_F(SystemTest, AHeadlessRunOnlyTracesTheAddresses) {
    System::instance().setRunMode(RunMode::Headless);
    test::TraceCapture trace;
    EXPECT_TRUE(System::instance().openAddress("market://details?id=com.example.game"));
    EXPECT_TRUE(System::instance().openAddress("mailto:a@quenzo.example?subject=Hi there"));
    auto urls = trace.lines("url");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["address"], "market://details?id=com.example.game");
    EXPECT_EQ(urls[1]["address"], "mailto:a@quenzo.example?subject=Hi there");
}

TEST_F(SystemTest, AddressesTheHandlerWouldReadAsOptionsAreRefused) {
    Log::setConsoleEnabled(false);
    LogCapture log;
    EXPECT_FALSE(System::instance().openAddress("--help"));
    EXPECT_FALSE(System::instance().openAddress(""));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[system]"));
}

// Only the schemes the game itself opens reach the desktop's handler; every refusal is logged.
TEST_F(SystemTest, OnlyTheGamesOwnSchemesAreOpened) {
    System::instance().setRunMode(RunMode::Headless);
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
        LogCapture log;
        EXPECT_EQ(System::instance().openAddress(c.address), c.opened) << c.address;
        EXPECT_EQ(log.contains(LogLevel::Error, "[system] refused"), !c.opened) << c.address;
    }
    Log::setConsoleEnabled(true);
}

TEST_F(SystemTest, TheDataFolderTheGameCreatesIsTheUsersOnly) {
    test::ScratchFolder scratch("system");
    System::instance().setDataFolder(scratch.path() / "a" / "b");
    System::instance().dataFolder();
    for (const auto& folder : {scratch.path() / "a", scratch.path() / "a" / "b"}) {
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all)
            << folder;
    }
}

TEST_F(SystemTest, TheScriptOverridesReachabilityBothWays) {
    System::instance().setRunMode(RunMode::Headless);
    EXPECT_TRUE(System::instance().isNetworkReachable());
    System::instance().setNetworkOverride(false);
    EXPECT_FALSE(System::instance().isNetworkReachable());
    System::instance().setNetworkOverride(true);
    EXPECT_TRUE(System::instance().isNetworkReachable());
}

TEST_F(SystemTest, TheDataFolderIsCreatedOnFirstUse) {
    test::ScratchFolder scratch("system");
    System::instance().setDataFolder(scratch.path() / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(System::instance().dataFolder()));
    EXPECT_EQ(System::instance().dataFolder(), scratch.path() / "a" / "b");
}

TEST_F(SystemTest, DeviceAndProductAreDescribed) {
    EXPECT_FALSE(System::instance().deviceModel().empty());
    EXPECT_FALSE(System::instance().operatingSystem().empty());
    EXPECT_EQ(System::instance().productName(), "Quenzo");
    EXPECT_FALSE(System::instance().productVersion().empty());
}

TEST(ProcessLauncher, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    test::ScratchFolder scratch("launcher");
    const std::string name = "a file; touch injected $(echo x) *";
    ASSERT_TRUE(ProcessLauncher::launch({"touch", (scratch.path() / name).string()}));
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(scratch.path() / name) &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(std::filesystem::exists(scratch.path() / name));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "injected"));
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

TEST(ProcessLauncher, FindsProgramsOnThePathOnly) {
    EXPECT_TRUE(ProcessLauncher::isOnPath("touch"));
    EXPECT_FALSE(ProcessLauncher::isOnPath("no-such-program-quenzo"));
    EXPECT_FALSE(ProcessLauncher::isOnPath("/usr/bin/touch"));
    EXPECT_FALSE(ProcessLauncher::launch({"no-such-program-quenzo"}));
}

}  // namespace
}  // namespace quenzo::engine
