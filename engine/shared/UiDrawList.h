// UiDrawList: what the UI canvas hands the renderer each frame.
//
// CanvasStack::buildDrawList fills it once per frame from every active canvas; the renderer only
// reads it. Quads in canvas reference pixels (1080 x 1920, origin top-left, y down), four vertices
// each in the order top-left, top-right, bottom-right, bottom-left, with 8-bit RGBA colour and uv.
// Texture rows run top to bottom: uv (0, 0) is the first pixel of the first row.
//
// Draw commands run in order; each names the texture its quads sample (null: plain white) and
// whether it is a font atlas. Font atlases are ordinary RGBA8 textures holding white with the
// glyph coverage in alpha, so they read the same whether the renderer samples them like any
// texture or takes the coverage from one channel. Clearing keeps the storage, so a list reused
// frame after frame stops allocating once it has grown.
#pragma once

#include "engine/core/Math.h"
#include "engine/shared/Texture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenzo::engine {

struct UiVertex {
    Vec2 position;
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    Vec2 uv;
};

struct UiDrawCommand {
    const Texture* texture = nullptr;
    bool fontAtlas = false;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;  // a multiple of 4
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<UiDrawCommand> commands;
    // The leading commands that come from canvases with a negative sortingOrder: backdrops the
    // renderer draws before the 3D scene instead of over it.
    std::size_t underSceneCommands = 0;

    void clear() {
        vertices.clear();
        commands.clear();
        underSceneCommands = 0;
    }
};

}  // namespace quenzo::engine
