// Fonts: the run's default font, which every Text draws with.
//
// The app provides one as a service with the paths from its settings: the font, and the fallback
// font that draws the characters it lacks (Font.h; none when its path is empty). Text reaches it
// through service<Fonts>() when first measured or drawn. defaultFont() bakes the file on first use
// and keeps it; a fallback that cannot be loaded logs an "[ui]" warning and the font goes without.
// Baking takes a noticeable part of the start, so the app may start it early on a worker thread
// (prepareDefaultFont) while the window opens; the first use then waits for it. A file that is
// missing, damaged or not a font logs an "[ui]" error and the installed default font is used
// instead; when that fails too there is no font: texts then draw nothing and keep their strings.
// Main thread only (the worker only bakes, and never logs).
#pragma once

#include "engine/ui/Font.h"

#include <future>
#include <memory>
#include <string>

namespace quenzo::engine {

class Fonts {
public:
    explicit Fonts(std::string defaultPath = Font::installedDefault(),
                   std::string fallbackPath = {})
        : path_(std::move(defaultPath)), fallbackPath_(std::move(fallbackPath)) {}
    // A run whose default font is already baked (tests share one bake).
    explicit Fonts(std::shared_ptr<Font> baked);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    const std::string& defaultPath() const { return path_; }
    // Starts baking the default font on a worker thread; does nothing once it is baked or baking.
    void prepareDefaultFont();
    // The font at the default path, baked once; null when it could not be loaded.
    std::shared_ptr<Font> defaultFont();

private:
    std::string path_;
    std::string fallbackPath_;
    std::shared_ptr<Font> font_;
    bool attempted_ = false;
    std::future<Font::Baked> baking_;  // set between prepareDefaultFont and first use
};

}  // namespace quenzo::engine
