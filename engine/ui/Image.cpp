/*
 * Draws the whole texture in one quad over the rectangle and asks for a rebuild only when a
 * different texture is set.
 */
#include "engine/ui/Image.h"

namespace quenzo::engine {

void Image::setTexture(TexturePtr texture) {
    if (texture != texture_) {
        texture_ = std::move(texture);
        setVerticesDirty();
    }
}

void Image::populateMesh(std::vector<UiVertex>& out, const UiRect& rect) {
    addQuad(out, tintedVertex(), {rect.x, rect.yMax()}, {rect.xMax(), rect.y}, {0.0f, 0.0f},
            {1.0f, 1.0f});
}

}  // namespace quenzo::engine
