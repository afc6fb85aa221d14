// UiDrawList: what the UI canvas hands the renderer each frame.
//
// Quads in canvas reference pixels (1080 x 1920, origin top-left, y down), four vertices each in
// the order top-left, top-right, bottom-right, bottom-left, with 8-bit RGBA colour and uv. Draw
// commands run in order; each names the texture its quads sample (null: plain white) and whether
// it is a font atlas (single channel coverage). The canvas fills it; the renderer only reads it.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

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

    void clear() {
        vertices.clear();
        commands.clear();
    }
};

}  // namespace quenzo::engine
