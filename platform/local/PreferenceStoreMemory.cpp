/*
 * Edits the values in place: put() replaces an existing entry, remove() ignores an absent key.
 */
#include "platform/local/PreferenceStoreMemory.h"

namespace quenzo {

void PreferenceStoreMemory::put(const std::string& key, PreferenceValue value) {
    values_.insert_or_assign(key, std::move(value));
}

void PreferenceStoreMemory::remove(const std::string& key) {
    values_.erase(key);
}

}  // namespace quenzo
