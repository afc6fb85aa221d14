// Preferences: the run's one PreferenceStore, for game code that has no other way to it.
//
// The app opens the store at start and installs it with set(); components call store() from then
// on. When nothing was installed (a unit test that builds components without a runner), store()
// hands out an in-memory store and logs one "[prefs]" warning, so nothing crashes and nothing is
// written to disk. Main thread only.
#pragma once

namespace quenzo {

class PreferenceStore;

class Preferences {
public:
    // The store lives as long as the caller keeps it; set(nullptr) before it goes.
    static void set(PreferenceStore* store);
    static PreferenceStore& store();
};

}  // namespace quenzo
