// GameSounds: the game's sounds, synthesised at start.
//
// The play scene makes each once and hands the clips to AudioSources. The same call always gives
// the same samples.
#pragma once

#include "engine/audio/AudioClip.h"

namespace quenzo {

class GameSounds {
public:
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
