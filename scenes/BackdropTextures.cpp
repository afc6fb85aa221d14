/*
 * Picks one of a fixed table of three-colour designs by wrapped index and has the engine paint it
 * as a vertical gradient.
 */
#include "scenes/BackdropTextures.h"

#include "engine/core/Math.h"
#include "engine/render/ProceduralTextures.h"

#include <array>

namespace quenzo {

using engine::Color;

namespace {

struct BackdropDesign {
    const char* name;
    Color top;
    Color middle;
    Color bottom;
};

// The array's size is kCount, so raising that constant without adding a row would leave an empty
// design with a null name.
constexpr std::array<BackdropDesign, BackdropTextures::kCount> kBackdrops{{
    {"BackgroundDusk", {0.16f, 0.18f, 0.42f}, {0.45f, 0.32f, 0.62f}, {0.96f, 0.62f, 0.55f}},
    {"BackgroundMorning", {0.30f, 0.72f, 0.86f}, {0.62f, 0.86f, 0.88f}, {0.99f, 0.93f, 0.74f}},
}};

}  // namespace

engine::TexturePtr BackdropTextures::backdrop(int index) {
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 1, then 1, the last design.
    const int wrapped = ((index % kCount) + kCount) % kCount;
    const BackdropDesign& design = kBackdrops[static_cast<std::size_t>(wrapped)];
    return engine::ProceduralTextures::verticalGradient(design.name, 8, 256, design.top,
                                                        design.middle, design.bottom);
}

}  // namespace quenzo
