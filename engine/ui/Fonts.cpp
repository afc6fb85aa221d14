#include "engine/ui/Fonts.h"

#include "engine/core/Log.h"

namespace quenzo::engine {

Fonts::Fonts(std::shared_ptr<const Font> baked) : font_(std::move(baked)), attempted_(true) {}

Fonts::~Fonts() {
    if (baking_.valid()) {
        baking_.wait();
    }
}

void Fonts::prepareDefaultFont() {
    if (attempted_ || baking_.valid()) {
        return;
    }
    baking_ = std::async(std::launch::async, [path = path_] { return Font::bake(path); });
}

std::shared_ptr<const Font> Fonts::defaultFont() {
    if (!attempted_) {
        attempted_ = true;
        // The error, if any, is logged here on the main thread, wherever the bake ran.
        Font::Baked baked = baking_.valid() ? baking_.get() : Font::bake(path_);
        if (!baked.font && path_ != Font::kDefaultPath) {
            Log::error("[ui] {}; using the default font {}", baked.error, Font::kDefaultPath);
            baked = Font::bake(Font::kDefaultPath);
        }
        if (!baked.font) {
            Log::error("[ui] {}; texts will not be drawn", baked.error);
        }
        font_ = std::move(baked.font);
    }
    return font_;
}

}  // namespace quenzo::engine
