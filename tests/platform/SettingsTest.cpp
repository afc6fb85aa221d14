// Loading settings: which file is read, and how bad input falls back to the defaults.
#include "platform/Settings.h"

#include "engine/core/Log.h"
#include "tests/support/ParamName.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>

namespace quenzo {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

// Creates the missing parent folders first, because ofstream does not. The stream is a temporary,
// so the file is closed and complete when the statement ends and can be loaded straight away.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Sets (or, with nullopt, unsets) an environment variable for one test and restores it after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = getenv(name)) {
            // Copied into a string before apply() runs, because setenv may invalidate the pointer
            // that getenv returned.
            old_ = old;
        }
        apply(value);
    }
    // An empty old_ means the variable was not set before, so it is unset again and not left
    // behind as an empty text.
    ~ScopedEnvironment() { apply(old_); }
    // A copy would restore the old value a second time, possibly in the middle of another test.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value) {
            // The 1 asks setenv to overwrite; with 0 a value from the developer's own environment
            // would stay in place.
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

    // Only the pointer is kept and the destructor uses it again, so the name must outlive this
    // object. String literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsTest, AFileChangesOnlyTheKeysItNames) {
    // Nested objects merge key by key: ad_units names only rewarded here, so the other two formats
    // keep their default units. The paid_micros value of 5000000000 is above the 32-bit limit of
    // 4294967295 and has to survive whole.
    const Settings settings = Settings::fromJsonText(R"({
        "web_host": "https://127.0.0.1:8443",
        "ad_show_type": "Testing",
        "allow_loopback_http": true,
        "launch_gate": true,
        "ad_units": {"rewarded": "unit-r"},
        "ad_network": {"rewarded": {"fill": 0.25, "paid_micros": 5000000000, "precision": 3}},
        "body_limits": {"video": 1000000},
        "time_limits": {"video": 90.5},
        "cache_limits": {"icons": 0, "videos": 500000000}
    })");

    // Starts from the defaults and repeats just the changes in the text, so the single comparison
    // also catches a key that disturbs a field it does not name.
    Settings expected;
    expected.webHost = "https://127.0.0.1:8443";
    expected.adShowType = Settings::AdShowType::Testing;
    expected.allowLoopbackHttp = true;
    expected.launchGate = true;
    expected.adUnits[AdFormat::Rewarded] = "unit-r";
    expected.adNetwork[AdFormat::Rewarded].fill = 0.25;
    expected.adNetwork[AdFormat::Rewarded].paidMicros = 5000000000;
    expected.adNetwork[AdFormat::Rewarded].precision = 3;
    expected.bodyLimits.video = 1000000;
    expected.timeLimits.video = 90.5;
    expected.cacheLimits.icons = 0;
    expected.cacheLimits.videos = 500000000;
    EXPECT_TRUE(settings == expected);
    // Written out as literals because the comparison above takes its defaults from Settings itself
    // and would not notice if they changed.
    EXPECT_EQ(settings.crossPromotionBaseUrl, "https://promo.quenzo.example");
    EXPECT_EQ(settings.adUnits[AdFormat::Interstitial], "quenzo-example-interstitial");
    EXPECT_EQ(settings.adUnits[AdFormat::AppOpen], "quenzo-example-app-open");
}

TEST(SettingsTest, UnknownKeysAreLoggedAndIgnored) {
    LogCapture log;
    const Settings settings = Settings::fromJsonText(
        R"({"web_hots": "x", "feedback_email": "a@quenzo.example",
            "ad_network": {"banner": {}, "interstitial": {"colour": 1}}})");

    // A warning gives the full dotted path of a nested key, and an unknown object such as
    // ad_network.banner is reported by its own name even when it is empty.
    EXPECT_TRUE(
        log.contains(LogLevel::Warning, "[settings] settings text: unknown key \"web_hots\""));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "unknown key \"ad_network.banner\""));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "unknown key \"ad_network.interstitial.colour\""));

    LogCapture forged;
    // JSON decodes these escapes into a real newline and a real escape character. The log has to
    // write them back as visible \n and \x1b, or a key in the settings could start what looks like
    // a separate error line or send codes to the terminal.
    Settings::fromJsonText(R"({"x\nerror [settings] forged\u001b[2J": 1})");
    EXPECT_TRUE(forged.contains(LogLevel::Warning,
                                "unknown key \"x\\nerror [settings] forged\\x1b[2J\" ignored"));
    // A known key beside the unknown ones still takes effect.
    EXPECT_EQ(settings.feedbackEmail, "a@quenzo.example");
    EXPECT_EQ(settings.webHost, Settings{}.webHost);
}

// One bad entry: json is a bare "key": value fragment without the outer braces, and key is the
// dotted path the warning must name.
struct WrongValue {
    const char* json;
    const char* key;

    friend void PrintTo(const WrongValue& c, std::ostream* out) { *out << c.json; }
};

class SettingsWrongValueTest : public ::testing::TestWithParam<WrongValue> {};

TEST_P(SettingsWrongValueTest, AValueOfTheWrongTypeKeepsItsDefaultAndTheRestStillApplies) {
    LogCapture log;
    // The fragment goes after a good key. For the first case the text becomes {"font_path":
    // "/f.ttf", "web_host": 5}, and the expected warning contains "web_host" must be.
    const std::string text = std::string(R"({"font_path": "/f.ttf", )") + GetParam().json + "}";
    Settings settings = Settings::fromJsonText(text);

    EXPECT_TRUE(log.contains(LogLevel::Warning, std::string("\"") + GetParam().key + "\" must be"))
        << text;
    EXPECT_EQ(settings.fontPath, "/f.ttf");
    // font_path has proved that the good key was applied. Putting its default back lets one
    // comparison show that the bad value changed nothing else.
    settings.fontPath = Settings{}.fontPath;
    EXPECT_TRUE(settings == Settings{}) << text;
}

// Range errors count as wrong values, not just wrong types. A fill of 1.5 or -0.1 lies outside 0
// to 1, and precision 4 is refused where 3 was accepted above. The precision 18446744073709551615
// is 2^64 - 1, which a careless cast to a signed type would turn into -1. A latency of 1e300 is a
// finite number, yet still too large.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsWrongValueTest,
    ::testing::Values(
        WrongValue{R"("web_host": 5)", "web_host"}, WrongValue{R"("ca_file": null)", "ca_file"},
        WrongValue{R"("allow_loopback_http": "yes")", "allow_loopback_http"},
        WrongValue{R"("launch_gate": 1)", "launch_gate"},
        WrongValue{R"("ad_show_type": "Debug")", "ad_show_type"},
        WrongValue{R"("ad_units": ["a"])", "ad_units"},
        WrongValue{R"("ad_units": {"app_open": 7})", "ad_units.app_open"},
        WrongValue{R"("ad_network": 3)", "ad_network"},
        WrongValue{R"("ad_network": {"interstitial": 5})", "ad_network.interstitial"},
        WrongValue{R"("ad_network": {"rewarded": {"fill": 1.5}})", "ad_network.rewarded.fill"},
        WrongValue{R"("ad_network": {"app_open": {"fill": -0.1}})", "ad_network.app_open.fill"},
        WrongValue{R"("ad_network": {"app_open": {"fill": "1"}})", "ad_network.app_open.fill"},
        WrongValue{R"("ad_network": {"interstitial": {"latency_s": null}})",
                   "ad_network.interstitial.latency_s"},
        WrongValue{R"("ad_network": {"rewarded": {"length_s": -0.5}})",
                   "ad_network.rewarded.length_s"},
        WrongValue{R"("ad_network": {"rewarded": {"latency_s": 1e300}})",
                   "ad_network.rewarded.latency_s"},
        WrongValue{R"("ad_network": {"interstitial": {"fail_message": 3}})",
                   "ad_network.interstitial.fail_message"},
        WrongValue{R"("ad_network": {"app_open": {"currency": false}})",
                   "ad_network.app_open.currency"},
        WrongValue{R"("ad_network": {"app_open": {"latency_s": -1}})",
                   "ad_network.app_open.latency_s"},
        WrongValue{R"("ad_network": {"interstitial": {"length_s": "5"}})",
                   "ad_network.interstitial.length_s"},
        WrongValue{R"("ad_network": {"rewarded": {"paid_micros": 10.5}})",
                   "ad_network.rewarded.paid_micros"},
        WrongValue{R"("ad_network": {"rewarded": {"paid_micros": -1}})",
                   "ad_network.rewarded.paid_micros"},
        WrongValue{R"("ad_network": {"rewarded": {"precision": 4}})",
                   "ad_network.rewarded.precision"},
        WrongValue{R"("ad_network": {"rewarded": {"precision": 18446744073709551615}})",
                   "ad_network.rewarded.precision"},
        WrongValue{R"("body_limits": {"document": 0})", "body_limits.document"},
        WrongValue{R"("body_limits": {"video": 1e12})", "body_limits.video"}),
    test::ParamName());

// The name is what a test report prints, since some texts are empty or hard to read.
struct MalformedText {
    const char* name;
    const char* text;

    friend void PrintTo(const MalformedText& c, std::ostream* out) { *out << c.name; }
};

class SettingsMalformedTest : public ::testing::TestWithParam<MalformedText> {};

TEST_P(SettingsMalformedTest, TextThatIsNotAJsonObjectGivesTheDefaultsAndAnError) {
    LogCapture log;
    // Text that fails to parse is dropped as a whole. With the trailing comma, web_host must stay
    // at its default even though "x" was readable before the error, unlike a single wrong value,
    // which costs only its own key.
    EXPECT_TRUE(Settings::fromJsonText(GetParam().text) == Settings{});
    EXPECT_TRUE(log.contains(LogLevel::Error, "[settings] settings text:"));
}

// "null", the array and the string are valid JSON but not objects, so parsing alone does not
// refuse them.
INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsMalformedTest,
    ::testing::Values(MalformedText{"empty", ""}, MalformedText{"an open brace", "{"},
                      MalformedText{"a trailing comma", R"({"web_host": "x",})"},
                      MalformedText{"a missing value", R"({"web_host": })"},
                      MalformedText{"an array", "[1, 2]"}, MalformedText{"null", "null"},
                      MalformedText{"a string", "\"text\""},
                      MalformedText{"text after the object", R"({"web_host": "x"} trailing)"},
                      // JSON has no infinite numbers: the file is refused.
                      MalformedText{"an infinite number",
                                    R"({"ad_network": {"app_open": {"latency_s": 1e400}}})"}),
    test::ParamName());

// Points both places where a user file is looked up into the scratch folder, so the settings of
// whoever runs the tests are neither read nor changed. folder_ has to come first: the two
// variables are built from its path, and they are restored before it is destroyed.
class SettingsLoadTest : public ::testing::Test {
protected:
    test::ScratchFolder folder_;
    ScopedEnvironment configHome_{"XDG_CONFIG_HOME", (folder_ / "config").string()};
    ScopedEnvironment home_{"HOME", (folder_ / "home").string()};
};

TEST_F(SettingsLoadTest, TheGivenFileIsReadBeforeTheUserFile) {
    // Both files exist and differ in web_host, so the value that comes back tells which one was
    // read.
    writeFile(folder_ / "config" / "quenzo" / "settings.json", R"({"web_host": "user"})");
    writeFile(folder_ / "given.json", R"({"web_host": "given"})");

    EXPECT_EQ(Settings::load(folder_ / "given.json").webHost, "given");
}

TEST_F(SettingsLoadTest, WithoutAGivenFileTheXdgConfigFileIsRead) {
    writeFile(folder_ / "config" / "quenzo" / "settings.json", R"({"web_host": "xdg"})");
    writeFile(folder_ / "home" / ".config" / "quenzo" / "settings.json", R"({"web_host": "home"})");

    EXPECT_EQ(Settings::load(std::nullopt).webHost, "xdg");
}

TEST_F(SettingsLoadTest, WithoutXdgConfigHomeTheFileUnderHomeIsRead) {
    // Nested over the fixture's own setting. It is destroyed first, at the end of the test body,
    // and puts the fixture's value back before the fixture restores the original one.
    ScopedEnvironment noConfigHome("XDG_CONFIG_HOME", std::nullopt);
    writeFile(folder_ / "home" / ".config" / "quenzo" / "settings.json", R"({"web_host": "home"})");

    EXPECT_EQ(Settings::load(std::nullopt).webHost, "home");
}

// Having no user file is a normal first start, so it must not log an error, whereas a file that
// was asked for by path and is missing does.
TEST_F(SettingsLoadTest, WithNoFileAnywhereTheDefaultsApplyQuietly) {
    LogCapture log;
    EXPECT_TRUE(Settings::load(std::nullopt) == Settings{});
    EXPECT_FALSE(log.contains(LogLevel::Error, "[settings]"));
}

TEST_F(SettingsLoadTest, AMissingGivenFileIsAnErrorAndTheDefaultsApply) {
    // This file is valid and would give "user". Comparing with the defaults shows that a missing
    // given file does not fall back to it.
    writeFile(folder_ / "config" / "quenzo" / "settings.json", R"({"web_host": "user"})");
    LogCapture log;

    EXPECT_TRUE(Settings::load(folder_ / "missing.json") == Settings{});
    EXPECT_TRUE(log.contains(LogLevel::Error, "missing.json does not exist"));
}

TEST_F(SettingsLoadTest, AnUnreadableFileIsAnErrorAndTheDefaultsApply) {
    // A folder with a file's name passes a check for existence but cannot be read as a file, so it
    // reaches the later error.
    fs::create_directories(folder_ / "a-folder.json");
    LogCapture log;

    EXPECT_TRUE(Settings::load(folder_ / "a-folder.json") == Settings{});
    EXPECT_TRUE(log.contains(LogLevel::Error, "[settings] cannot read"));
}

TEST_F(SettingsLoadTest, AMalformedUserFileIsAnErrorNamingItAndTheDefaultsApply) {
    const fs::path file = folder_ / "config" / "quenzo" / "settings.json";
    writeFile(file, R"({"web_host": )");
    LogCapture log;

    EXPECT_TRUE(Settings::load(std::nullopt) == Settings{});
    // The user did not pass this path, so the message has to say which file is broken.
    EXPECT_TRUE(log.contains(LogLevel::Error, "[settings] " + file.string() + ": not valid JSON"));
}

// Files that would hang the start, exhaust memory or overflow the stack are refused up front.
TEST_F(SettingsLoadTest, HostileFilesAreRefusedAndTheDefaultsApply) {
    // make creates the file only when the loop reaches its case, and logged is the part of the
    // error that shows which check refused it.
    struct Case {
        std::string what;
        std::function<fs::path()> make;
        std::string logged;
    };
    const Case cases[] = {
        {"a FIFO",
         [&] {
             const fs::path fifo = folder_ / "fifo.json";
             // Opening a FIFO for reading blocks until a writer appears, so the file type has to
             // be checked before the open or this test never ends.
             mkfifo(fifo.c_str(), 0600);
             return fifo;
         },
         "not a regular file"},
        {"a device", [] { return fs::path("/dev/zero"); }, "not a regular file"},
        {"a file of 2 MB",
         [&] {
             // 2 << 20 is 2097152 characters. The JSON is valid and web_host may be a text, so
             // size is the only ground for refusal.
             writeFile(folder_ / "big.json",
                       "{\"web_host\": \"" + std::string(2 << 20, 'x') + "\"}");
             return folder_ / "big.json";
         },
         "larger than"},
        {"nesting 100 000 deep",
         [&] {
             // About 200 KB, a tenth of the file above, so that the depth is what gets it refused.
             // A parser that recurses once per bracket could run out of stack here.
             writeFile(folder_ / "deep.json", "{\"ad_units\":" + std::string(100000, '[') +
                                                  std::string(100000, ']') + "}");
             return folder_ / "deep.json";
         },
         "nested deeper than"},
    };
    for (const Case& c : cases) {
        const fs::path file = c.make();
        // Created anew for each case, so an error from an earlier file cannot satisfy a later
        // check.
        LogCapture log;
        EXPECT_TRUE(Settings::load(file) == Settings{}) << c.what;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.logged)) << c.what;
    }
}

}  // namespace
}  // namespace quenzo
