/*
 * Passes a modifier's change on to the graphic beside it, if there is one.
 */
#include "engine/ui/MeshModifier.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace quenzo::engine {

void MeshModifier::setDirty() {
    if (auto* graphic = getComponent<Graphic>()) {
        graphic->setVerticesDirty();
    }
}

}  // namespace quenzo::engine
