// What every PreferenceStore does alike, checked on the file store and on the memory store.
#include "platform/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "platform/local/PreferenceStoreMemory.h"
#include "platform/local/PreferenceStoreSqlite.h"
#include "tests/support/ScratchFolder.h"

#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

namespace quenzo {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using json = nlohmann::ordered_json;

enum class StoreKind { Memory, Sqlite };

// GoogleTest finds this overload through the argument's namespace and prints the word in place of
// the enum's raw value.
void PrintTo(StoreKind kind, std::ostream* out) {
    *out << (kind == StoreKind::Memory ? "Memory" : "Sqlite");
}

// Runs each test body once per store kind, so an expectation added here has to hold for both
// stores. Tests go through the PreferenceStore interface and cannot rely on what one kind alone
// offers.
class PreferenceStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Memory) {
            store_ = std::make_unique<PreferenceStoreMemory>();
        } else {
            store_ = PreferenceStoreSqlite::open(folder_.path());
        }
    }

    PreferenceStore& store() { return *store_; }

    // Declared before store_ because members are destroyed in reverse order: the SQLite store goes
    // first, and only then the folder that holds its file.
    test::ScratchFolder folder_;
    std::unique_ptr<PreferenceStore> store_;
};

TEST_P(PreferenceStoreTest, AMissingKeyReadsAsTheCallersDefault) {
    EXPECT_EQ(store().getInt("absent"), 0);
    EXPECT_EQ(store().getInt("absent", 15), 15);
    EXPECT_EQ(store().getFloat("absent"), 0.0f);
    EXPECT_EQ(store().getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store().getString("absent"), "");
    EXPECT_EQ(store().getString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store().hasKey("absent"));
}

TEST_P(PreferenceStoreTest, ValuesReadBackExactlyWithTheirType) {
    // The extremes catch a store that narrows or changes the sign. The default of 42 is not among
    // the values, so a lost write shows up as 42.
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int value : ints) {
        store().setInt("int", value);
        EXPECT_EQ(store().getInt("int", 42), value);
    }
    // denorm_min is the smallest positive float; a store that rounds through short text or flushes
    // tiny numbers to zero would lose it.
    const float floats[] = {0.1f, -3.4e38f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity()};
    for (float value : floats) {
        store().setFloat("float", value);
        EXPECT_EQ(store().getFloat("float", 42.0f), value);
    }
    // The last text needs its explicit length, 3 + 1 + 6 = 10 bytes, because building it from the
    // bare literal would stop at the NUL. The empty text must read back as empty and not as the
    // default, since a stored "" is not a missing key.
    const std::string texts[] = {"", "plain", "caf\xc3\xa9 \xe2\x9c\x93",
                                 std::string("nul\0inside", 10)};
    for (const std::string& value : texts) {
        store().setString("text", value);
        EXPECT_EQ(store().getString("text", "default"), value);
    }
}

TEST_P(PreferenceStoreTest, AReadOfAnotherTypeGivesTheDefaultAndWarnsOncePerKey) {
    store().setFloat("AdsCache", 1.5f);
    store().setString("name", "ring");
    LogCapture log;

    // AdsCache is misread three times, twice as an int and once as a text, yet it must log a
    // single warning; the limit counts per key, not per requested type.
    EXPECT_EQ(store().getInt("AdsCache", 9), 9);
    EXPECT_EQ(store().getInt("AdsCache", 9), 9);
    EXPECT_EQ(store().getFloat("name", 3.0f), 3.0f);
    EXPECT_EQ(store().getString("AdsCache", "d"), "d");

    EXPECT_EQ(log.count(LogLevel::Warning, "[prefs] \"AdsCache\" holds a float"), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, "[prefs] \"name\" holds a text"), 1);
    // A mismatched read leaves the stored value and its type alone.
    EXPECT_EQ(store().getFloat("AdsCache"), 1.5f);
}

TEST_P(PreferenceStoreTest, AWriteOfAnotherTypeReplacesTheValueAndItsType) {
    store().setString("key", "text");
    store().setInt("key", 3);

    EXPECT_EQ(store().getInt("key"), 3);
    EXPECT_EQ(store().getString("key", "gone"), "gone");
}

TEST_P(PreferenceStoreTest, ADeletedKeyReadsAsTheDefaultAgain) {
    store().setInt("BestScoreBuilding", 12);
    store().deleteKey("BestScoreBuilding");
    // Deleting a key that was never written is allowed and has no effect.
    store().deleteKey("never-written");

    EXPECT_FALSE(store().hasKey("BestScoreBuilding"));
    EXPECT_EQ(store().getInt("BestScoreBuilding", -1), -1);
}

TEST_P(PreferenceStoreTest, AllValuesListsEveryKeyInKeyOrderWithItsType) {
    store().setString("c", "three");
    store().setInt("b", 2);
    store().setFloat("a", 0.1f);
    store().setFloat("d", 4.0f);

    // The keys were written as c, b, a, d, so the sorted result is not just insertion order. 0.1f
    // must appear as 0.1, not as its widened double 0.10000000149011612, and 4.0 keeps its
    // fraction so that it still reads as a float.
    EXPECT_EQ(store().allValues().dump(), R"({"a":0.1,"b":2,"c":"three","d":4.0})");
}

TEST_P(PreferenceStoreTest, EveryWriteWritesAPrefTraceLine) {
    const std::filesystem::path tracePath = folder_ / "trace.jsonl";
    engine::Trace trace;
    store().traceTo(trace);
    ASSERT_TRUE(trace.open(tracePath.string()));
    store().setInt("VolumeQuenzo", 1);
    // The same value again on purpose: an unchanged write still has to leave its own trace line.
    store().setInt("VolumeQuenzo", 1);
    store().setFloat("AdsCache", 0.25f);
    store().setString("text", "hi");
    store().deleteKey("VolumeQuenzo");
    // Closed before the file is read, so that buffered lines have reached it.
    trace.close();

    std::vector<json> prefs;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        json object = json::parse(line);
        // The trace may hold lines of other types, and pref lines may carry further fields; only
        // key and value are kept for the comparison.
        if (object["type"] == "pref") {
            prefs.push_back({{"key", object["key"]}, {"value", object["value"]}});
        }
    }
    // The order is the order of the writes, and a deletion appears as a null value.
    const std::vector<json> expected = {
        {{"key", "VolumeQuenzo"}, {"value", 1}},       {{"key", "VolumeQuenzo"}, {"value", 1}},
        {{"key", "AdsCache"}, {"value", 0.25}},        {{"key", "text"}, {"value", "hi"}},
        {{"key", "VolumeQuenzo"}, {"value", nullptr}},
    };
    EXPECT_EQ(prefs, expected);
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferenceStoreTest,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         test::ParamName());

}  // namespace
}  // namespace quenzo
