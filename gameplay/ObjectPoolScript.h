// ObjectPoolScript: a general-purpose pool of copies of one template.
//
// Fills itself on start with `pooledAmount` inactive copies; GetPooledObject hands out one that
// is not in use, replacing destroyed copies and growing when allowed. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

#include <vector>

namespace quenzo {

namespace engine {
class SceneObject;
}

class ObjectPoolScript : public engine::Component {
public:
    engine::Template pooledObject;
    int pooledAmount = 20;
    // A request may create a further copy when every copy is in use.
    bool willGrow = true;
    std::vector<engine::Ref<engine::SceneObject>> pooledObjects;

    // A copy not active in the scene; a new one when all are in use and willGrow; else null.
    engine::SceneObject* GetPooledObject();

protected:
    void onStart() override;

private:
    engine::SceneObject& inactiveCopy();
};

}  // namespace quenzo
