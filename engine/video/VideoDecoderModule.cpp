#include "engine/video/VideoDecoderModule.h"

#include "engine/core/Log.h"
#include "engine/system/LoadableModule.h"

#include <mutex>

namespace quenzo::engine {

namespace {

struct Loaded {
    std::unique_ptr<LoadableModule> module;
    VideoDecoderModule::MakeFunction* make = nullptr;
    std::string error;  // why there is no `make`
};

Loaded load() {
    Loaded loaded;
    loaded.module = LoadableModule::open(VideoDecoderModule::kName, loaded.error);
    if (!loaded.module) {
        return loaded;
    }
    auto* version = reinterpret_cast<VideoDecoderModule::VersionFunction*>(
        loaded.module->symbol(VideoDecoderModule::kVersionEntry));
    auto* make = reinterpret_cast<VideoDecoderModule::MakeFunction*>(
        loaded.module->symbol(VideoDecoderModule::kMakeEntry));
    if (!version || !make) {
        loaded.error = loaded.module->path() + " is not a video decoder module";
    } else if (const int found = version(); found != VideoDecoderModule::kVersion) {
        loaded.error = fmt::format("{} is of version {}, not {}", loaded.module->path(), found,
                                   VideoDecoderModule::kVersion);
    } else {
        loaded.make = make;
    }
    return loaded;
}

const Loaded& loaded() {
    static const Loaded once = [] {
        Loaded result = load();
        if (!result.make) {
            Log::error("[video] no video can play: cannot load the video decoder ({})",
                       result.error);
        }
        return result;
    }();
    return once;
}

}  // namespace

std::unique_ptr<VideoDecoding> VideoDecoderModule::make(const std::atomic<bool>& cancel,
                                                        std::string& error) {
    const Loaded& module = loaded();
    if (!module.make) {
        error = "the video decoder is unavailable";
        return nullptr;
    }
    return std::unique_ptr<VideoDecoding>(module.make(cancel));
}

}  // namespace quenzo::engine
