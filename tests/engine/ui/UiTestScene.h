// A canvas scene for UI tests: an engine with the default font, a canvas and helpers to add UI
// objects under it.
#pragma once

#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasStack.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestServices.h"

#include <string>

namespace quenzo::engine {

class UiTestScene {
public:
    UiTestScene() : canvasObject(engine.createObject("Canvas")) {
        services.sharedFonts();
        canvasObject.addComponent<Canvas>();
        canvasObject.addComponent<RectTransform>();
    }

    // A child with a fixed-size rectangle centred on `anchor` of its parent.
    SceneObject& add(std::string name, Vec2 size, Vec2 anchor = {0.5f, 0.5f}, Vec2 position = {},
                     SceneObject* parent = nullptr) {
        SceneObject& object = engine.createObject(std::move(name), parent ? parent : &canvasObject);
        object.addComponent<RectTransform>().place(anchor, position, size);
        return object;
    }

    UiDrawList draw() {
        UiDrawList list;
        CanvasStack().buildDrawList(engine, list);
        return list;
    }

    Engine engine;
    quenzo::test::TestServices services{engine};
    SceneObject& canvasObject;
};

}  // namespace quenzo::engine
