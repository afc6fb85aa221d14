// PreferenceStoreSqlite: the PreferenceStore kept in `preferences.sqlite` in the data folder.
//
// The runner opens it once at start; game code sees it only as a PreferenceStore. Reads come from
// a cache loaded at open. Writes change the cache and are committed together, in one transaction,
// by flush(): the engine flushes at the end of every frame and the destructor flushes too. The file
// runs in WAL mode with synchronous=FULL, so a process killed at any moment leaves the values of
// the last committed flush, never a damaged store. The file is readable by the user only.
//
// A flush never waits for a lock another process holds: it keeps the changes and the next frame's
// flush tries again. Only the last flush, in the destructor, waits a while; changes it still
// cannot save are logged by key.
//
// Opening never fails and never throws:
// - a row that does not fit the store (an integer beyond 32 bits, an unknown type) is logged and
//   reads as missing;
// - a file that is not a store of ours (not a database, corrupt, another schema, not a regular
//   file, a symbolic link: the store is never opened through one) or cannot be read is moved aside
//   as `preferences.sqlite.damaged-<unix time>` together with its -wal, -shm and -journal
//   companions, and a fresh store starts; a companion that is not a regular file (a link, a FIFO)
//   is removed, the link itself, before the store opens;
// - when no file store can be had (no data folder, a read-only one, the file is busy in another
//   process, moving the damaged file fails), open() returns a memory-only store and nothing is
//   saved this run.
// Each case logs a "[prefs]" error. A flush that fails logs one error, keeps the changes and tries
// again at the next flush. Main thread only.
#pragma once

#include "platform/PreferenceStore.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace quenzo {

class PreferenceStoreSqlite final : public PreferenceStore {
public:
    static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& dataFolder);

    ~PreferenceStoreSqlite() override;

private:
    struct Database;  // the connection and its prepared statements
    class Opener;     // opens, checks and loads a store file

    PreferenceStoreSqlite(std::unique_ptr<Database> database, Values values);

    const Values& values() const override { return values_; }
    void put(const std::string& key, PreferenceValue value) override;
    void remove(const std::string& key) override;
    void commit() override;

    // Writes pending_ in one transaction; false (rolled back) with the reason in `failure`.
    bool writePending(std::string& failure);

    std::unique_ptr<Database> database_;
    Values values_;
    // Changes since the last successful flush: the new value, or nullopt for a deleted key.
    std::map<std::string, std::optional<PreferenceValue>, std::less<>> pending_;
    bool saveFailing_ = false;
};

}  // namespace quenzo
