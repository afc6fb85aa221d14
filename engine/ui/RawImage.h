// RawImage: a UI rectangle showing part of a texture (video frames, downloaded icons).
//
// uvRect picks the part, in texture fractions with (0, 0) at the first pixel of the first row:
// x and y are its top-left corner, width and height its size. Main thread only.
#pragma once

#include "engine/ui/Graphic.h"

namespace quenzo::engine {

class RawImage : public Graphic {
public:
    const TexturePtr& texture() const { return texture_; }
    void setTexture(TexturePtr texture);
    const UiRect& uvRect() const { return uvRect_; }
    void setUvRect(UiRect uvRect);

    const Texture* mainTexture() const override { return texture_.get(); }

protected:
    void populateMesh(std::vector<UiVertex>& out, const UiRect& rect) override;

private:
    TexturePtr texture_;
    UiRect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace quenzo::engine
