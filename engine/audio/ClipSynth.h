// ClipSynth: the game's sounds, synthesised in code at start (no audio files ship).
//
// Scene builders call these once and hand the clips to AudioSources. The same call always gives
// the same samples. Every clip peaks below full scale, so nothing clips when the mixer adds a
// few of them together. Any thread.
#pragma once

#include "engine/audio/AudioClip.h"

namespace quenzo::engine {

class ClipSynth {
public:
    // A bright rising three-note bell for a landed ring (about 0.6 s), clip "success".
    static AudioClipPtr successChime();
    // A short soft knock for a ring touching something (about 0.15 s), clip "hit".
    static AudioClipPtr hit();
    // A falling two-note tone for a lost game (about 0.8 s), clip "fail".
    static AudioClipPtr fail();
    // A calm four-bar loop (about 10 s) that joins its end to its start without a click, clip
    // "music".
    static AudioClipPtr musicLoop();
};

}  // namespace quenzo::engine
