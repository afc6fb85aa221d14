// The file store: what survives a reopen, a killed process, a damaged file and a busy file.
#include "platform/local/PreferenceStoreSqlite.h"

#include "engine/core/Log.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace quenzo {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

// Gives each test its own scratch folder. open() may be called repeatedly on it, and each call
// builds a separate store over the same file, which is how the tests imitate a restart or a second
// process.
class PreferenceStoreSqliteTest : public ::testing::Test {
protected:
    std::unique_ptr<PreferenceStore> open() { return PreferenceStoreSqlite::open(folder_.path()); }

    fs::path storeFile() const { return folder_ / "preferences.sqlite"; }

    // Files in the data folder whose name starts with `prefix`.
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        // Only the name's start is compared, so "preferences.sqlite-" finds companions such as
        // -wal but not files moved to "preferences.sqlite.damaged-...". The iteration order is
        // unspecified, so callers should not rely on which file comes first.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            if (entry.path().filename().string().starts_with(prefix)) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // A raw connection to the store file, for what the store itself never does.
    struct RawConnection {
        explicit RawConnection(const fs::path& path) {
            // EXPECT rather than ASSERT, because ASSERT returns from the function and gtest does
            // not allow that in a constructor.
            EXPECT_EQ(sqlite3_open(path.string().c_str(), &handle), SQLITE_OK);
        }
        // sqlite3_close does nothing on a null handle, so a test may close the connection early
        // and set handle to null.
        ~RawConnection() { sqlite3_close(handle); }
        void execute(const char* sql) {
            EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(handle);
        }
        sqlite3* handle = nullptr;
    };

    test::ScratchFolder folder_;
};

TEST_F(PreferenceStoreSqliteTest, FlushedValuesOfEveryTypeSurviveAReopen) {
    {
        // The inner scope destroys this store before the next one opens, so the values below can
        // come only from the file.
        auto store = open();
        store->setInt("BestScoreBuilding", 41);
        store->setInt("negative", -7);
        store->setFloat("AdsCache", 0.1f);
        // SQLite turns a NaN bound as a REAL into NULL, so NaN needs its own check that it comes
        // back as a float.
        store->setFloat("nan", std::nanf(""));
        // The quotes would end an SQL literal early if the text were pasted into a statement
        // instead of bound.
        store->setString("text", "it's \"quoted\"'); DROP TABLE preferences; --");
        store->setString("gone", "soon");
        // This flush puts "gone" into the file, so the delete that follows has to remove a saved
        // row and not merely drop a pending change.
        store->flush();
        store->deleteKey("gone");
        store->flush();
    }
    auto store = open();
    EXPECT_EQ(store->getInt("BestScoreBuilding"), 41);
    EXPECT_EQ(store->getInt("negative"), -7);
    EXPECT_EQ(store->getFloat("AdsCache"), 0.1f);
    // NaN is unequal to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(store->getFloat("nan")));
    EXPECT_EQ(store->getString("text"), "it's \"quoted\"'); DROP TABLE preferences; --");
    EXPECT_FALSE(store->hasKey("gone"));
    EXPECT_EQ(store->getInt("absent", 15), 15);
}

TEST_F(PreferenceStoreSqliteTest, AWriteReachesTheFileAtFlushAndNotBefore) {
    auto writer = open();
    writer->setInt("videoAdd", 1);
    // The second store sees only what is in the file, while the writer still holds the change in
    // memory.
    EXPECT_FALSE(open()->hasKey("videoAdd"));

    writer->flush();
    EXPECT_EQ(open()->getInt("videoAdd"), 1);
}

TEST_F(PreferenceStoreSqliteTest, ClosingTheStoreFlushesPendingWrites) {
    // The temporary store is destroyed at the end of this statement, and no flush is called, so
    // the destructor has to do the saving.
    open()->setString("NextGameIndex", "pending");

    EXPECT_EQ(open()->getString("NextGameIndex"), "pending");
}

TEST_F(PreferenceStoreSqliteTest, OpeningCreatesTheDataFolder) {
    // Neither "a" nor "b" exists yet, so opening has to create both levels.
    const fs::path nested = folder_ / "a" / "b";
    PreferenceStoreSqlite::open(nested)->setInt("k", 1);

    EXPECT_TRUE(fs::exists(nested / "preferences.sqlite"));
    EXPECT_EQ(PreferenceStoreSqlite::open(nested)->getInt("k"), 1);
}

// A write loop in a child process is killed at random moments; every reopen must find a readable
// store holding either the last reported flush or the one after it, never a mix of the two.
TEST_F(PreferenceStoreSqliteTest, AStoreKilledWhileWritingReopensWithTheOldOrTheNewValues) {
    // The fixed seed repeats the same report counts and delays on each run, though where the kill
    // lands still depends on scheduling.
    std::mt19937 random(20240611);
    // Carries the last known counter from round to round. Zero matches what getInt returns for the
    // missing counter in the first round.
    int reported = 0;
    for (int round = 0; round < 6; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        // The child opens its own store after the fork, since an SQLite connection must not be
        // carried across one. It leaves only through _exit or SIGKILL, so it never runs the
        // fixture's cleanup on the folder the parent still uses.
        if (child == 0) {
            close(pipeEnds[0]);
            auto store = open();
            for (int i = store->getInt("counter") + 1;; ++i) {
                // All three values derive from i, so a half-saved flush would show: for i = 7 they
                // are 7, 3.5 and "value 7".
                store->setInt("counter", i);
                store->setFloat("half", static_cast<float>(i) / 2.0f);
                store->setString("text", "value " + std::to_string(i));
                store->flush();
                // The report is sent only after flush returns. A kill between the two leaves the
                // file one step ahead of the last report.
                if (write(pipeEnds[1], &i, sizeof i) != sizeof i) {
                    _exit(1);
                }
            }
        }
        // The parent has to drop its copy of the write end, or the draining loop below would never
        // see the end of the pipe after the child dies.
        close(pipeEnds[1]);
        const int reportsBeforeKill = std::uniform_int_distribution(1, 40)(random);
        int value = 0;
        for (int n = 0;
             n < reportsBeforeKill && read(pipeEnds[0], &value, sizeof value) == sizeof value;
             ++n) {
            reported = value;
        }
        // A pause of up to 3 ms moves the kill to different points of the write loop.
        usleep(std::uniform_int_distribution(0, 3000)(random));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting until the child is gone also means its file locks are released before the store
        // is reopened.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
        // Picks up reports that were still in the pipe when the child died. Without them, reported
        // would lag and the check below could fail on a correct store.
        while (read(pipeEnds[0], &value, sizeof value) == sizeof value) {
            reported = value;
        }
        close(pipeEnds[0]);

        LogCapture log;
        auto store = open();
        EXPECT_FALSE(log.contains(LogLevel::Error, "[prefs]")) << "round " << round;
        const int counter = store->getInt("counter");
        // If 12 was the last report, the file may hold 12, or 13 when the kill came after the
        // commit but before its report. ASSERT stops here because later rounds build on this
        // value.
        ASSERT_TRUE(counter == reported || counter == reported + 1)
            << "round " << round << ": counter " << counter << ", last reported " << reported;
        EXPECT_EQ(store->getFloat("half"), static_cast<float>(counter) / 2.0f);
        EXPECT_EQ(store->getString("text"), "value " + std::to_string(counter));
        // The file may be one ahead of the reports, and the next child continues from the file's
        // counter, so the baseline follows the file.
        reported = counter;
    }
}

TEST_F(PreferenceStoreSqliteTest, TwoStoresOpeningTheSameFreshFileAtOnceBothGetTheFile) {
    // Two openers can compete to create the file only while it does not exist, so each attempt
    // uses a new folder.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const fs::path dataFolder = folder_ / std::to_string(attempt);
        LogCapture log;
        // Each thread writes a different key and saves by destroying its temporary store. If the
        // two had ended up with different files, one key would be missing below.
        std::thread other([&] { PreferenceStoreSqlite::open(dataFolder)->setInt("other", 1); });
        PreferenceStoreSqlite::open(dataFolder)->setInt("this", 2);
        other.join();

        ASSERT_FALSE(log.contains(LogLevel::Error, "[prefs]")) << "attempt " << attempt;
        auto store = PreferenceStoreSqlite::open(dataFolder);
        EXPECT_EQ(store->getInt("other"), 1);
        EXPECT_EQ(store->getInt("this"), 2);
    }
}

// One way to spoil the store, used as a test parameter. The name becomes part of the test's name,
// so it may hold only letters, digits and underscores.
struct DamagedFile {
    const char* name;
    // Spoils the store file (which holds a few flushed values when this runs).
    void (*damage)(const fs::path& file);

    friend void PrintTo(const DamagedFile& c, std::ostream* out) { *out << c.name; }
};

void writeGarbage(const fs::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The formula gives the same 5000 bytes each time, beginning 0, 138, so the file lacks the
    // text header that SQLite databases start with.
    for (int i = 0; i < 5000; ++i) {
        out.put(static_cast<char>((i * 7919) % 251));
    }
}

void truncateToHalf(const fs::path& file) {
    // SQLite's header lies in the first 100 bytes and survives the cut, while pages that the
    // database refers to are lost.
    fs::resize_file(file, fs::file_size(file) / 2);
}

void replaceWithOtherDatabase(const fs::path& file) {
    // Without the removal the new table would be added to the existing store, which would still
    // have its preferences.
    fs::remove(file);
    sqlite3* handle = nullptr;
    sqlite3_open(file.string().c_str(), &handle);
    sqlite3_exec(handle, "CREATE TABLE scores (player TEXT, points INTEGER)", nullptr, nullptr,
                 nullptr);
    sqlite3_close(handle);
}

void setFutureSchemaVersion(const fs::path& file) {
    sqlite3* handle = nullptr;
    sqlite3_open(file.string().c_str(), &handle);
    // SQLite keeps user_version for the application and does not interpret it, so the database
    // stays sound and only the store's own version check can reject it.
    sqlite3_exec(handle, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
}

class PreferenceStoreSqliteDamageTest : public PreferenceStoreSqliteTest,
                                        public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(PreferenceStoreSqliteDamageTest, ADamagedStoreIsMovedAsideAndAFreshOneStarts) {
    {
        auto store = open();
        // 400 values of 100 characters make at least 40,000 bytes, enough to fill many pages, so
        // cutting the file in half loses real data.
        for (int i = 0; i < 400; ++i) {
            store->setString("key " + std::to_string(i), std::string(100, 'x'));
        }
    }
    GetParam().damage(storeFile());
    // Measured after the damage, so the comparison below shows that the file was moved at its full
    // size and not rewritten.
    const auto damagedSize = fs::file_size(storeFile());

    LogCapture log;
    auto store = open();

    EXPECT_TRUE(log.contains(LogLevel::Error, "[prefs]"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "damaged"));
    const auto movedAside = filesStartingWith("preferences.sqlite.damaged-");
    ASSERT_EQ(movedAside.size(), 1u);
    EXPECT_EQ(fs::file_size(movedAside[0]), damagedSize);
    EXPECT_EQ(store->allValues().size(), 0u);

    store->setInt("BestScoreBuilding", 3);
    store.reset();
    // A second capture starts empty, so the errors from the first opening do not count against the
    // reopen.
    LogCapture reopenLog;
    EXPECT_EQ(open()->getInt("BestScoreBuilding"), 3);
    EXPECT_FALSE(reopenLog.contains(LogLevel::Error, "[prefs]"));
}

INSTANTIATE_TEST_SUITE_P(Damage, PreferenceStoreSqliteDamageTest,
                         ::testing::Values(DamagedFile{"Garbage", writeGarbage},
                                           DamagedFile{"Truncated", truncateToHalf},
                                           DamagedFile{"OtherDatabase", replaceWithOtherDatabase},
                                           DamagedFile{"FutureSchema", setFutureSchemaVersion}),
                         [](const ::testing::TestParamInfo<DamagedFile>& test) {
                             return test.param.name;
                         });

TEST_F(PreferenceStoreSqliteTest, TheCompanionFilesOfADamagedStoreAreMovedWithIt) {
    writeGarbage(storeFile());
    writeGarbage(folder_ / "preferences.sqlite-wal");

    // The temporary store closes at once, and SQLite removes the fresh database's own companion
    // files on a clean last close, so the count below concerns the old ones.
    open();

    EXPECT_EQ(filesStartingWith("preferences.sqlite-").size(), 0u);
    const auto movedAside = filesStartingWith("preferences.sqlite.damaged-");
    ASSERT_EQ(movedAside.size(), 2u);
}

TEST_F(PreferenceStoreSqliteTest,
       AStoreHeldExclusivelyByAnotherConnectionIsLeftAloneAndWritesStayInMemory) {
    open()->setInt("BestScoreBuilding", 8);
    RawConnection other(storeFile());
    // Exclusive locking mode keeps the lock after a transaction ends but takes it only on first
    // use. The empty transaction therefore makes this connection hold the file until it is closed.
    other.execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");

    LogCapture log;
    auto store = open();
    store->setInt("videoAdd", 1);
    store->flush();

    EXPECT_TRUE(log.contains(LogLevel::Error, "in memory only"));
    EXPECT_EQ(store->getInt("videoAdd"), 1);
    // A busy file is not a damaged one, so it has to stay in place with its saved score.
    EXPECT_TRUE(filesStartingWith("preferences.sqlite.damaged-").empty());
    sqlite3_close(other.handle);
    // Keeps the destructor from closing the same handle twice.
    other.handle = nullptr;
    EXPECT_EQ(open()->getInt("BestScoreBuilding"), 8);
}

TEST_F(PreferenceStoreSqliteTest, AFailedFlushKeepsTheChangesAndSavesThemOnALaterFlush) {
    auto store = open();
    RawConnection other(storeFile());
    // BEGIN IMMEDIATE takes the write lock without changing anything, so the store's flushes fail
    // until the COMMIT.
    other.execute("BEGIN IMMEDIATE");

    LogCapture log;
    store->setInt("RateUsQuenzoSet", 1);
    store->flush();
    store->flush();
    // Two flushes failed but one line is expected, so a lasting failure does not fill the log.
    EXPECT_EQ(log.count(LogLevel::Error, "[prefs] cannot save preferences"), 1);

    other.execute("COMMIT");
    // Nothing was set since the failures, so this flush has to save the change kept from before.
    store->flush();
    EXPECT_TRUE(log.contains(LogLevel::Info, "[prefs] preferences are saved again"));
    EXPECT_EQ(open()->getInt("RateUsQuenzoSet"), 1);
}

TEST_F(PreferenceStoreSqliteTest, WithoutADataFolderTheStoreKeepsValuesInMemory) {
    // A regular file stands where a parent folder is needed, so creating "file/data" fails even
    // for root.
    std::ofstream(folder_ / "file").put('x');

    LogCapture log;
    auto store = PreferenceStoreSqlite::open(folder_ / "file" / "data");
    store->setInt("k", 5);
    store->flush();

    EXPECT_TRUE(log.contains(LogLevel::Error, "[prefs] cannot create the data folder"));
    EXPECT_EQ(store->getInt("k"), 5);
}

// Another process holding the write lock costs a frame nothing: each flush gives up at once and a
// later one saves the changes. Twenty flushes that each waited for the lock would take seconds.
TEST_F(PreferenceStoreSqliteTest, AFlushAgainstALockedStoreDoesNotWaitAndALaterFrameSaves) {
    auto store = open();
    RawConnection other(storeFile());
    other.execute("BEGIN IMMEDIATE");

    store->setInt("BestScoreBuilding", 9);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 20; ++frame) {
        store->flush();
    }
    // One second for twenty flushes allows 50 ms each on average.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));

    other.execute("COMMIT");
    store->flush();
    store.reset();
    EXPECT_EQ(open()->getInt("BestScoreBuilding"), 9);
}

TEST_F(PreferenceStoreSqliteTest, ChangesThatCannotBeSavedByTheExitAreNamedAsLost) {
    auto store = open();
    RawConnection other(storeFile());
    other.execute("BEGIN IMMEDIATE");
    store->setInt("BestScoreBuilding", 9);
    store->setString("NextGameIndex", "x");

    LogCapture log;
    // Destroying the store makes the last attempt to save, while the lock is still held. The
    // capture has to exist before this to see the message.
    store.reset();
    EXPECT_TRUE(log.contains(LogLevel::Error, "lost: \"BestScoreBuilding\", \"NextGameIndex\""));
    other.execute("COMMIT");
}

// Rows that the store never writes but another program could: each is skipped with a warning and
// the rest of the store stays.
TEST_F(PreferenceStoreSqliteTest, RowsThatDoNotFitReadAsMissingAndTheRestStays) {
    open()->setInt("BestScoreBuilding", 4);
    {
        RawConnection other(storeFile());
        other.execute(
            "PRAGMA ignore_check_constraints = 1;"
            "INSERT INTO preferences VALUES ('big', 'int', 1099511627776);"
            "INSERT INTO preferences VALUES ('textual', 'int', 'seven');"
            "INSERT INTO preferences VALUES ('odd', 'blob', x'00');");
    }
    LogCapture log;
    auto store = open();
    EXPECT_EQ(store->getInt("BestScoreBuilding"), 4);
    EXPECT_FALSE(store->hasKey("big"));
    EXPECT_FALSE(store->hasKey("textual"));
    EXPECT_FALSE(store->hasKey("odd"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"big\" holds 1099511627776"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "unknown value type \"blob\""));
    EXPECT_TRUE(filesStartingWith("preferences.sqlite.damaged-").empty());
}

TEST_F(PreferenceStoreSqliteTest, AReadOnlyDataFolderIsReportedAsReadOnlyAndNothingMoves) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    open()->setInt("BestScoreBuilding", 4);
    // Removes any leftover companion files, so that they cannot help the store open in a folder
    // where it may not create new ones. fs::remove accepts a missing file.
    fs::remove(folder_ / "preferences.sqlite-wal");
    fs::remove(folder_ / "preferences.sqlite-shm");
    // The folder can still be listed and entered, but no file can be created, renamed or removed
    // in it.
    fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    auto store = open();
    // Restored before the checks, so the folder can be cleaned up whatever they find.
    fs::permissions(folder_.path(), fs::perms::owner_all);
    EXPECT_TRUE(log.contains(LogLevel::Error, "read-only")) << log.lines().back().text;
    EXPECT_FALSE(log.contains(LogLevel::Error, "damaged"));
    EXPECT_TRUE(filesStartingWith("preferences.sqlite.damaged-").empty());
}

TEST_F(PreferenceStoreSqliteTest, AFifoInPlaceOfTheStoreIsMovedAsideWithoutBlocking) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a store that simply
    // opened the path would hang the test.
    ASSERT_EQ(::mkfifo(storeFile().c_str(), 0600), 0);
    LogCapture log;
    auto store = open();
    EXPECT_TRUE(log.contains(LogLevel::Error, "not a regular file"));
    store->setInt("BestScoreBuilding", 2);
    store.reset();
    EXPECT_EQ(open()->getInt("BestScoreBuilding"), 2);
}

TEST_F(PreferenceStoreSqliteTest, TheStoreFileIsReadableByTheUserOnly) {
    open()->setInt("BestScoreBuilding", 2);
    const fs::perms others = fs::perms::group_all | fs::perms::others_all;
    // The mask keeps only the group and other bits: mode 0600 leaves none, while 0644 would leave
    // 0044 and fail.
    EXPECT_EQ(fs::status(storeFile()).permissions() & others, fs::perms::none);
}

}  // namespace
}  // namespace quenzo
