/*
 * Settles the run's default font once, taking the worker's result if a bake was started and baking
 * on the spot if not. attempted_ makes the outcome final, even a null one, so a bad file is not
 * read again for each text.
 */
#include "engine/ui/Fonts.h"

#include "engine/core/Log.h"

namespace quenzo::engine {

Fonts::Fonts(std::shared_ptr<Font> baked) : font_(std::move(baked)), attempted_(true) {}

Fonts::~Fonts() {
    if (baking_.valid()) {
        baking_.wait();
    }
}

void Fonts::prepareDefaultFont() {
    if (attempted_ || baking_.valid()) {
        return;
    }
    // The paths are copied into the task, so the worker touches no member.
    baking_ = std::async(std::launch::async, [path = path_, fallback = fallbackPath_] {
        return Font::bake(path, fallback);
    });
}

std::shared_ptr<Font> Fonts::defaultFont() {
    if (!attempted_) {
        attempted_ = true;
        // The error, if any, is logged here on the main thread, wherever the bake ran.
        Font::Baked baked = baking_.valid() ? baking_.get() : Font::bake(path_, fallbackPath_);
        if (!baked.font) {
            const std::string installed = Font::installedDefault();
            // Baking again is pointless when the file that failed is the installed font itself.
            if (!installed.empty() && installed != path_) {
                Log::error("[ui] {}; using the default font {}", baked.error, installed);
                baked = Font::bake(installed, fallbackPath_);
            }
        }
        if (!baked.font) {
            Log::error("[ui] {}; texts will not be drawn", baked.error);
        }
        if (!baked.fallbackError.empty()) {
            Log::warning("[ui] {}; characters the font lacks read as '?'", baked.fallbackError);
        }
        font_ = std::move(baked.font);
    }
    return font_;
}

}  // namespace quenzo::engine
