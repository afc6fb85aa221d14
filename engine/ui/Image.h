// Image: a UI rectangle filled with a texture (or plain white) times its colour.
//
// Panels, backdrops, button faces and backgrounds. The whole texture is stretched over the
// RectTransform's rectangle in one quad. Main thread only.
#pragma once

#include "engine/ui/Graphic.h"

namespace quenzo::engine {

class Image : public Graphic {
public:
    const TexturePtr& texture() const { return texture_; }
    void setTexture(TexturePtr texture);

    const Texture* mainTexture() const override { return texture_.get(); }

protected:
    void populateMesh(std::vector<UiVertex>& out, const UiRect& rect) override;

private:
    TexturePtr texture_;
};

}  // namespace quenzo::engine
