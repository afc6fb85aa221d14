/*
 * Draws the part of the texture picked by uvRect in one quad over the rectangle; a new texture or
 * a different part marks the vertices dirty, equal values do nothing.
 */
#include "engine/ui/RawImage.h"

namespace quenzo::engine {

void RawImage::setTexture(TexturePtr texture) {
    if (texture != texture_) {
        texture_ = std::move(texture);
        setVerticesDirty();
    }
}

void RawImage::setUvRect(UiRect uvRect) {
    if (uvRect != uvRect_) {
        uvRect_ = uvRect;
        setVerticesDirty();
    }
}

void RawImage::populateMesh(std::vector<UiVertex>& out, const UiRect& rect) {
    addQuad(out, tintedVertex(), {rect.x, rect.yMax()}, {rect.xMax(), rect.y},
            {uvRect_.x, uvRect_.y}, {uvRect_.xMax(), uvRect_.yMax()});
}

}  // namespace quenzo::engine
