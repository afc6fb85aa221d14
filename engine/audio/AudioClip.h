// AudioClip: a named sound, as 16-bit mono samples made in code at start.
//
// Shared between sources through shared_ptr; immutable once made. Any thread may read it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quenzo::engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<int16_t> samples)
        : name_(std::move(name)), samples_(std::move(samples)) {}

    const std::string& name() const { return name_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    float lengthSeconds() const {
        return static_cast<float>(samples_.size()) / static_cast<float>(kSampleRate);
    }

private:
    std::string name_;
    std::vector<int16_t> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace quenzo::engine
