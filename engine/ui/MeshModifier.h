// MeshModifier: an effect that rewrites the vertex list of the graphic on its object.
//
// Every time a Graphic rebuilds its vertices (its text, colour, size or texture changed, or a
// modifier asked for it) it calls modifyMesh on each modifier of its object, in component order,
// enabled or not: a modifier checks enabled() itself and leaves the list alone when switched off.
// Switching a modifier on or off rebuilds the graphic; after changing a modifier's fields, call
// setDirty(). Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/VertexList.h"

namespace quenzo::engine {

class MeshModifier : public Component {
public:
    virtual void modifyMesh(VertexList& vertices) = 0;

    // Asks the graphic on this object to rebuild before it is drawn next.
    void setDirty();

protected:
    void onEnable() override { setDirty(); }
    void onDisable() override { setDirty(); }
};

}  // namespace quenzo::engine
