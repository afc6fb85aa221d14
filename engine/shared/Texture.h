// Texture: an RGBA8 picture made in code, shared by materials.
//
// The renderer uploads it on first use; `version` tells it when the pixels changed. Versions are
// unique across every texture of the run, so a cache keyed by address and version never mistakes
// a new texture for a freed one that lived at the same address.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quenzo::engine {

class Texture {
public:
    Texture(std::string name, int width, int height, std::vector<uint8_t> rgba)
        : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {}

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    void setPixels(std::vector<uint8_t> rgba) {
        rgba_ = std::move(rgba);
        version_ = nextVersion();
    }
    // Exchanges the pixels with `rgba` (same size, the caller's promise) and counts as a change:
    // a video hands frames over this way without allocating.
    void swapPixels(std::vector<uint8_t>& rgba) {
        rgba_.swap(rgba);
        version_ = nextVersion();
    }
    // Lets `edit` change the pixels in place (keeping their size) and counts as a change: the
    // font atlas gains glyphs this way without a copy.
    template <typename Edit>
    void editPixels(Edit&& edit) {
        edit(rgba_);
        version_ = nextVersion();
    }
    uint64_t version() const { return version_; }

private:
    static uint64_t nextVersion() {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }

    std::string name_;
    int width_;
    int height_;
    std::vector<uint8_t> rgba_;
    uint64_t version_ = nextVersion();
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace quenzo::engine
