#include "engine/video/VideoDecoderModule.h"

#include "engine/core/CancellableWait.h"
#include "engine/core/Log.h"
#include "engine/system/LoadableModule.h"

#include <future>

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

Loaded loadAndReport() {
    Loaded loaded = load();
    if (!loaded.make) {
        Log::error("[video] no video can play: cannot load the video decoder ({})", loaded.error);
    }
    return loaded;
}

// The module is loaded once, on a thread of its own started by the first decoder made: opening
// it cannot be interrupted (it loads FFmpeg's libraries), and a video stopped meanwhile must not
// wait for the load to end.
const std::shared_future<Loaded>& loading() {
    static const std::shared_future<Loaded> once =
        std::async(std::launch::async, &loadAndReport).share();
    return once;
}

}  // namespace

std::unique_ptr<VideoDecoding> VideoDecoderModule::make(const std::atomic<bool>& cancel,
                                                        std::string& error) {
    const std::shared_future<Loaded>& module = loading();
    if (!waitUnlessCancelled(module, cancel)) {
        error = "stopped while the video decoder was loading";
        return nullptr;
    }
    if (!module.get().make) {
        error = "the video decoder is unavailable";
        return nullptr;
    }
    return std::unique_ptr<VideoDecoding>(module.get().make(cancel));
}

}  // namespace quenzo::engine
