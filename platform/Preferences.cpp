/*
 * Holds a non-owning pointer to the installed store and falls back to one in memory while there is
 * none.
 */
#include "platform/Preferences.h"

#include "engine/core/Log.h"
#include "platform/local/PreferenceStoreMemory.h"

namespace quenzo {

namespace {

PreferenceStore* installed = nullptr;

}  // namespace

void Preferences::set(PreferenceStore* store) {
    installed = store;
}

PreferenceStore& Preferences::store() {
    if (installed == nullptr) {
        // Static, so fallback values survive between calls; a store installed later does not
        // receive them.
        static PreferenceStoreMemory fallback;
        static bool warned = false;
        if (!warned) {
            warned = true;
            engine::Log::warning("[prefs] no preferences store was set up; using memory only");
        }
        return fallback;
    }
    return *installed;
}

}  // namespace quenzo
