// GameSounds: the game's sounds, synthesised at start.
//
// The clips are made once per process and shared (they are immutable): prepare() starts making
// them on a worker thread, which registerScenes does before the window opens, so the scenes that
// take them (the play scene's effects, both scenes' music) do not synthesise them on the way to
// their first frame; a clip asked for before they are made waits for them (or makes them, without
// prepare()). The same call always gives the same samples. Main thread only.
#pragma once

#include "engine/audio/AudioClip.h"

namespace quenzo {

class GameSounds {
public:
    // Starts making every clip on a worker thread; nothing once they are made or being made.
    static void prepare();

    // A bright rising three-note bell for a landed ring (about 0.6 s), clip "success".
    static engine::AudioClipPtr successChime();
    // A short soft knock for a ring touching something (about 0.15 s), clip "hit".
    static engine::AudioClipPtr hit();
    // A falling two-note tone for a lost game (about 0.8 s), clip "fail".
    static engine::AudioClipPtr fail();
    // A calm four-bar loop (about 10 s) that joins its end to its start without a click, clip
    // "music".
    static engine::AudioClipPtr musicLoop();
};

}  // namespace quenzo
