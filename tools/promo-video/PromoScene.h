// PromoScene: the promotion video's picture, drawn in code.
//
// A ring swings over a stick on a gradient sky, with a light that sweeps across and a bar along
// the bottom that fills as the video plays, so any two frames differ clearly. The hue and the
// seed change the colours and the swing, so different games get different-looking videos; the
// same options always draw the same pictures.
#pragma once

#include <cstdint>
#include <vector>

namespace quenzo::tools {

struct PromoLook {
    int width = 360;
    int height = 640;
    float hue = 0.58f;  // 0..1 around the colour wheel
    uint32_t seed = 1;
};

class PromoScene {
public:
    explicit PromoScene(const PromoLook& look);

    // The picture at `seconds` of a video `length` seconds long, as RGB (3 bytes a pixel, rows
    // from the top) into `rgb`, which is resized to width * height * 3.
    void draw(double seconds, double length, std::vector<uint8_t>& rgb) const;

private:
    PromoLook look_;
    float phase_;
    float swing_;
    float hueShift_;
};

}  // namespace quenzo::tools
