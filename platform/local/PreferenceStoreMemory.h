// PreferenceStoreMemory: a PreferenceStore that keeps its values in memory only.
//
// For unit tests of game code, and the fallback when no store file can be opened. Same semantics
// as the file store (see PreferenceStore.h); flush() has nothing to do. Main thread only.
#pragma once

#include "platform/PreferenceStore.h"

namespace quenzo {

class PreferenceStoreMemory final : public PreferenceStore {
public:
    PreferenceStoreMemory() = default;

private:
    const Values& values() const override { return values_; }
    void put(const std::string& key, PreferenceValue value) override;
    void remove(const std::string& key) override;
    void commit() override {}

    Values values_;
};

}  // namespace quenzo
