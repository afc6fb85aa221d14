#include "platform/local/PreferenceStoreSqlite.h"

#include "engine/core/Log.h"
#include "engine/system/PrivateFile.h"
#include "platform/local/PreferenceStoreMemory.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <limits>
#include <system_error>
#include <thread>

namespace quenzo {

namespace fs = std::filesystem;
using engine::Log;

namespace {

constexpr const char* kFileName = "preferences.sqlite";
constexpr int kSchemaVersion = 1;
// Every SQLite database file starts with these 16 bytes, the terminating NUL included.
constexpr char kDatabaseHeader[] = "SQLite format 3";
// Only another process holding the file makes SQLite wait. Opening, once at start, may wait a
// little; a frame's commit never waits (it tries again next frame); the last commit at exit waits
// longest, since after it the changes are gone.
constexpr int kBusyTimeoutMs = 250;
constexpr int kExitBusyTimeoutMs = 2000;
constexpr int kBusyOpenAttempts = 4;
// Companion files SQLite keeps beside the store; they belong to it when it is moved aside.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

enum class OpenFailure { None, Damaged, Busy, Unavailable };

// Why an open went wrong: damage of the file itself, or a condition around it (busy, disk full,
// out of memory) that a fresh file would not cure and that must not cost the player the file.
OpenFailure classify(int code, bool fileExists) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT:
            return OpenFailure::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenFailure::Busy;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
            // An existing file we may not read or write is as good as damaged; without a file,
            // the folder is the problem.
            return fileExists ? OpenFailure::Damaged : OpenFailure::Unavailable;
        default:
            return OpenFailure::Unavailable;
    }
}

bool fileExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
    return fs::path(path.string() + suffix);
}

}  // namespace

struct PreferenceStoreSqlite::Database {
    ~Database() {
        upsert.reset();
        erase.reset();
        begin.reset();
        commit.reset();
        rollback.reset();
        sqlite3_close_v2(handle);
    }

    fs::path path;
    sqlite3* handle = nullptr;
    Statement upsert;
    Statement erase;
    Statement begin;
    Statement commit;
    Statement rollback;
};

namespace {

// Runs one step of a reusable statement and makes it ready for the next use.
int stepOnce(sqlite3_stmt* statement) {
    int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code;
}

}  // namespace

class PreferenceStoreSqlite::Opener {
public:
    struct Opened {
        std::unique_ptr<Database> database;
        Values values;
        OpenFailure failure = OpenFailure::None;
        std::string reason;
    };

    explicit Opener(fs::path path) : existed_(fileExists(path)) {
        opened_.database = std::make_unique<Database>();
        opened_.database->path = std::move(path);
    }

    Opened run() {
        if (looksLikeDatabase() && open() && configure() && check() && ensureSchema() && load() &&
            prepareWrites()) {
            return std::move(opened_);
        }
        opened_.database.reset();
        opened_.values.clear();
        return std::move(opened_);
    }

private:
    sqlite3* db() const { return opened_.database->handle; }

    bool fail(int code) {
        opened_.failure = classify(code, existed_);
        opened_.reason = db() ? sqlite3_errmsg(db()) : sqlite3_errstr(code);
        const fs::path& file = opened_.database->path;
        const int primary = code & 0xff;
        if ((primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_READONLY) &&
            (!engine::PrivateFile::mayWrite(file.parent_path()) ||
             (existed_ && !engine::PrivateFile::mayWrite(file)))) {
            // Nothing is wrong with the store; it only cannot be written here.
            opened_.failure = OpenFailure::Unavailable;
            opened_.reason = "the data folder or the store is read-only";
        }
        return false;
    }

    bool damaged(std::string reason) {
        opened_.failure = OpenFailure::Damaged;
        opened_.reason = std::move(reason);
        return false;
    }

    bool prepare(const char* sql, Statement& statement) {
        sqlite3_stmt* raw = nullptr;
        int code = sqlite3_prepare_v2(db(), sql, -1, &raw, nullptr);
        statement.reset(raw);
        return code == SQLITE_OK || fail(code);
    }

    // Runs a statement that gives at most one row and calls `row` with it.
    template <typename Row>
    bool query(const char* sql, Row row) {
        Statement statement;
        if (!prepare(sql, statement)) {
            return false;
        }
        int code = sqlite3_step(statement.get());
        if (code == SQLITE_ROW) {
            row(statement.get());
            return true;
        }
        return code == SQLITE_DONE || fail(code);
    }

    bool execute(const char* sql) {
        int code = sqlite3_exec(db(), sql, nullptr, nullptr, nullptr);
        return code == SQLITE_OK || fail(code);
    }

    // SQLite would take a foreign file's stray -wal and -shm for its own and delete them on close,
    // so a file that does not even start like a database is turned down before SQLite sees it.
    bool looksLikeDatabase() {
        removeStrangeCompanions();
        if (!existed_) {
            return createPrivately();
        }
        std::error_code error;
        // A FIFO in its place would block the start on the read below; a link would have the
        // store written wherever it points.
        if (!fs::is_regular_file(fs::symlink_status(opened_.database->path, error))) {
            return damaged("not a regular file");
        }
        std::ifstream in(opened_.database->path, std::ios::binary);
        if (!in) {
            return damaged("cannot read the file");
        }
        std::array<char, sizeof kDatabaseHeader> header{};
        in.read(header.data(), header.size());
        // An empty file is where SQLite starts a new database.
        if (in.gcount() == 0) {
            return true;
        }
        return (in.gcount() == static_cast<std::streamsize>(header.size()) &&
                std::equal(header.begin(), header.end(), kDatabaseHeader)) ||
               damaged("not a database file");
    }

    // SQLite never opens its -wal, -shm or journal through a link, but one in their place would
    // keep the store from opening in every run; it is no file of ours and goes (the link itself).
    void removeStrangeCompanions() {
        for (const char* suffix : kCompanionSuffixes) {
            const fs::path companion = withSuffix(opened_.database->path, suffix);
            std::error_code error;
            const fs::file_status status = fs::symlink_status(companion, error);
            if (fs::exists(status) && !fs::is_regular_file(status)) {
                Log::warning("[prefs] {} is not a file of the store; removed", companion.string());
                fs::remove(companion, error);
            }
        }
    }

    // SQLite makes its files readable by everyone; an empty one of ours, readable by the user
    // only, is where it starts instead (its -wal and -shm take the same mode).
    bool createPrivately() {
        engine::PrivateFile::createEmptyFile(opened_.database->path);
        return true;
    }

    bool open() {
        const std::string file = opened_.database->path.string();
        int code = sqlite3_open_v2(
            file.c_str(), &opened_.database->handle,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (code != SQLITE_OK) {
            return fail(code);
        }
        sqlite3_extended_result_codes(db(), 1);
        sqlite3_busy_timeout(db(), kBusyTimeoutMs);
        return true;
    }

    bool prepareWrites() {
        Database& database = *opened_.database;
        if (!prepareStatements(database)) {
            return false;
        }
        sqlite3_busy_timeout(db(), 0);
        return true;
    }

    // WAL with a full sync at every commit: a commit either reached the disk whole or not at all.
    // A file system without WAL support keeps the rollback journal, which is as safe with FULL.
    bool configure() {
        return query("PRAGMA journal_mode = WAL", [](sqlite3_stmt*) {}) &&
               execute("PRAGMA synchronous = FULL");
    }

    // A row with a type the table does not allow is not damage of the file: load() skips it.
    bool check() {
        Statement statement;
        if (!prepare("PRAGMA quick_check", statement)) {
            return false;
        }
        int code;
        while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
            const std::string result = columnText(statement.get(), 0);
            if (result != "ok" && !result.starts_with("CHECK constraint failed")) {
                return damaged("integrity check: " + result);
            }
        }
        return code == SQLITE_DONE || fail(code);
    }

    bool readSchema(int& version, int& objects) {
        return query("PRAGMA user_version",
                     [&](sqlite3_stmt* row) { version = sqlite3_column_int(row, 0); }) &&
               query("SELECT count(*) FROM sqlite_master",
                     [&](sqlite3_stmt* row) { objects = sqlite3_column_int(row, 0); });
    }

    bool ensureSchema() {
        int version = 0;
        int objects = 0;
        if (!readSchema(version, objects)) {
            return false;
        }
        if (version == kSchemaVersion) {
            return true;
        }
        // Another process may be creating the same fresh store right now: look again while
        // holding the write lock.
        if (!execute("BEGIN IMMEDIATE") || !readSchema(version, objects)) {
            return false;
        }
        if (version == kSchemaVersion) {
            return execute("COMMIT");
        }
        if (version != 0 || objects != 0) {
            return damaged("not a preferences store (schema version " + std::to_string(version) +
                           ", " + std::to_string(objects) + " schema objects)");
        }
        return execute(
            "CREATE TABLE preferences ("
            "  key TEXT PRIMARY KEY NOT NULL,"
            "  type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')),"
            "  value"
            ");"
            "PRAGMA user_version = 1;"
            "COMMIT;");
    }

    bool load() {
        Statement select;
        if (!prepare("SELECT key, type, value FROM preferences", select)) {
            return false;
        }
        int code;
        while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = select.get();
            std::string key = columnText(row, 0);
            std::string type = columnText(row, 1);
            if (type == "int") {
                const sqlite3_int64 value = sqlite3_column_int64(row, 2);
                if (sqlite3_column_type(row, 2) != SQLITE_INTEGER ||
                    value < std::numeric_limits<int>::min() ||
                    value > std::numeric_limits<int>::max()) {
                    Log::warning(
                        "[prefs] \"{}\" holds {}, not a 32-bit integer; it reads as missing", key,
                        columnText(row, 2));
                    continue;
                }
                opened_.values.insert_or_assign(std::move(key), static_cast<int>(value));
            } else if (type == "float") {
                // SQLite keeps a NaN as NULL.
                float value = sqlite3_column_type(row, 2) == SQLITE_NULL
                                  ? std::numeric_limits<float>::quiet_NaN()
                                  : static_cast<float>(sqlite3_column_double(row, 2));
                opened_.values.insert_or_assign(std::move(key), value);
            } else if (type == "text") {
                opened_.values.insert_or_assign(std::move(key), columnText(row, 2));
            } else {
                Log::warning(
                    "[prefs] \"{}\" has the unknown value type \"{}\"; it reads as missing", key,
                    type);
            }
        }
        return code == SQLITE_DONE || fail(code);
    }

    bool prepareStatements(Database& database) {
        return prepare(
                   "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                   database.upsert) &&
               prepare("DELETE FROM preferences WHERE key = ?1", database.erase) &&
               prepare("BEGIN IMMEDIATE", database.begin) && prepare("COMMIT", database.commit) &&
               prepare("ROLLBACK", database.rollback);
    }

    static std::string columnText(sqlite3_stmt* row, int column) {
        const unsigned char* text = sqlite3_column_text(row, column);
        int bytes = sqlite3_column_bytes(row, column);
        return text ? std::string(reinterpret_cast<const char*>(text), bytes) : std::string();
    }

    bool existed_;
    Opened opened_;
};

namespace {

// Renames the store and its companions to `<name>.damaged-<unix time>[-n]<suffix>`, so the set
// stays openable for a look later. False when the store itself could not be moved.
bool moveAside(const fs::path& file) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::string base = file.string() + ".damaged-" + std::to_string(now);
    for (int n = 2; fileExists(base); ++n) {
        base = file.string() + ".damaged-" + std::to_string(now) + "-" + std::to_string(n);
    }
    std::error_code error;
    fs::rename(file, base, error);
    if (error) {
        Log::error("[prefs] cannot move {} aside: {}", file.string(), error.message());
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = withSuffix(file, suffix);
        if (fileExists(companion)) {
            fs::rename(companion, base + suffix, error);
            if (error) {
                // A stale companion next to a fresh store would be read as part of it.
                fs::remove(companion, error);
            }
        }
    }
    Log::error("[prefs] moved the damaged store to {}", base);
    return true;
}

std::unique_ptr<PreferenceStore> memoryOnly(const std::string& why) {
    Log::error("[prefs] {}; preferences are kept in memory only and not saved this run", why);
    return std::make_unique<PreferenceStoreMemory>();
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStoreSqlite::open(const fs::path& dataFolder) {
    std::error_code error;
    engine::PrivateFile::createFolder(dataFolder, error);
    if (error) {
        return memoryOnly("cannot create the data folder " + dataFolder.string() + ": " +
                          error.message());
    }
    const fs::path file = dataFolder / kFileName;
    Opener::Opened opened = Opener(file).run();
    // SQLite answers "busy" at once, without waiting, when two connections set up the same fresh
    // file together; a short pause and a new try sorts that out.
    for (int attempt = 0; opened.failure == OpenFailure::Busy && attempt < kBusyOpenAttempts;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * (attempt + 1)));
        opened = Opener(file).run();
    }
    if (opened.failure == OpenFailure::Damaged) {
        Log::error("[prefs] {} is damaged or unreadable ({}); starting a fresh store",
                   file.string(), opened.reason);
        if (!moveAside(file)) {
            return memoryOnly("the damaged store is still in the way");
        }
        opened = Opener(file).run();
    }
    if (opened.failure != OpenFailure::None) {
        return memoryOnly("cannot open " + file.string() + " (" + opened.reason + ")");
    }
    return std::unique_ptr<PreferenceStore>(
        new PreferenceStoreSqlite(std::move(opened.database), std::move(opened.values)));
}

PreferenceStoreSqlite::PreferenceStoreSqlite(std::unique_ptr<Database> database, Values values)
    : database_(std::move(database)), values_(std::move(values)) {}

PreferenceStoreSqlite::~PreferenceStoreSqlite() {
    sqlite3_busy_timeout(database_->handle, kExitBusyTimeoutMs);
    commit();
    if (pending_.empty()) {
        return;
    }
    std::string keys;
    for (const auto& [key, value] : pending_) {
        keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
    }
    Log::error("[prefs] the last changes could not be saved to {}; lost: {}",
               database_->path.string(), keys);
}

void PreferenceStoreSqlite::put(const std::string& key, PreferenceValue value) {
    pending_.insert_or_assign(key, value);
    values_.insert_or_assign(key, std::move(value));
}

void PreferenceStoreSqlite::remove(const std::string& key) {
    pending_.insert_or_assign(key, std::nullopt);
    values_.erase(key);
}

void PreferenceStoreSqlite::commit() {
    if (pending_.empty()) {
        return;
    }
    std::string failure;
    if (writePending(failure)) {
        pending_.clear();
        if (saveFailing_) {
            saveFailing_ = false;
            Log::info("[prefs] preferences are saved again");
        }
    } else if (!saveFailing_) {
        saveFailing_ = true;
        Log::error("[prefs] cannot save preferences to {} ({}); keeping the changes and retrying",
                   database_->path.string(), failure);
    }
}

bool PreferenceStoreSqlite::writePending(std::string& failure) {
    Database& database = *database_;
    auto failed = [&] {
        failure = sqlite3_errmsg(database.handle);
        if (!sqlite3_get_autocommit(database.handle)) {
            stepOnce(database.rollback.get());
        }
        return false;
    };
    if (stepOnce(database.begin.get()) != SQLITE_DONE) {
        return failed();
    }
    for (const auto& [key, value] : pending_) {
        sqlite3_stmt* statement = value ? database.upsert.get() : database.erase.get();
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            std::visit(
                [statement](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int>) {
                        sqlite3_bind_text(statement, 2, "int", -1, SQLITE_STATIC);
                        sqlite3_bind_int(statement, 3, v);
                    } else if constexpr (std::is_same_v<T, float>) {
                        sqlite3_bind_text(statement, 2, "float", -1, SQLITE_STATIC);
                        sqlite3_bind_double(statement, 3, v);
                    } else {
                        sqlite3_bind_text(statement, 2, "text", -1, SQLITE_STATIC);
                        sqlite3_bind_text(statement, 3, v.data(), static_cast<int>(v.size()),
                                          SQLITE_STATIC);
                    }
                },
                *value);
        }
        if (stepOnce(statement) != SQLITE_DONE) {
            return failed();
        }
    }
    if (stepOnce(database.commit.get()) != SQLITE_DONE) {
        return failed();
    }
    return true;
}

}  // namespace quenzo
