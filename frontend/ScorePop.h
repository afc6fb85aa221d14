// ScorePop: a label swells for a moment each time its text changes (a point scored).
//
// On the label's object. The first text it sees is where it starts; every later change pops the
// label to `peakScale` and eases it back over `seconds` of game time. Main thread only.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace quenzo {

namespace engine {
class Text;
}

class ScorePop : public engine::Component {
public:
    float peakScale = 1.3f;
    float seconds = 0.3f;

protected:
    void onStart() override;
    void update() override;

private:
    engine::Text* label_ = nullptr;
    std::string shown_;
    float elapsed_ = 0.0f;
};

}  // namespace quenzo
