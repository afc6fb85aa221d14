// A preferences file of arbitrary bytes found at start: the store opens (moving a damaged file
// aside, or in memory), reads, takes a write and flushes, and never throws.
#include "platform/local/PreferenceStoreSqlite.h"

#include "QuietLog.h"
#include "TempPath.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const TempPath temp{fs::temp_directory_path() /
                               ("quenzo-fuzz-prefs-" + std::to_string(getpid()))};
    const fs::path& folder = temp.path;
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        std::ofstream out(folder / "preferences.sqlite", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        const std::unique_ptr<quenzo::PreferenceStore> store =
            quenzo::PreferenceStoreSqlite::open(folder);
        if (!store) {
            __builtin_trap();
        }
        // As the run's final record writes them: a stored text need not be UTF-8.
        store->allValues().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        store->getInt("HighScore");
        store->getString("Name");
        store->setInt("HighScore", store->getInt("HighScore") + 1);
        store->flush();
    }
    return 0;
}
