// CanvasGroup: fades and locks a whole UI subtree at once.
//
// Its alpha multiplies the alpha of every graphic on its object and below (groups nest by
// multiplying). With interactable false no button under it takes clicks; with blocksRaycasts
// false nothing under it is hit by the pointer at all, so clicks reach what lies beneath. Panels
// and Animator states set the fields; the Canvas reads them every frame. Main thread only.
#pragma once

#include "engine/core/Component.h"

namespace quenzo::engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace quenzo::engine
