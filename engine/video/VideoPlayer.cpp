#include "engine/video/VideoPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/core/World.h"
#include "engine/video/VideoWorker.h"

#include <chrono>

namespace quenzo::engine {

namespace {

// How long a frame on a fixed-step clock waits for the picture due when the worker is behind (a
// headless run going faster than real time), so every run shows the same picture on the same
// frame; the worker decodes one in a few milliseconds. A window never waits: a late picture
// simply shows a frame later.
constexpr std::chrono::milliseconds kDueFrameWait{50};

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetDirectAudioMute(int /*track*/, bool /*mute*/) {
    // No sound track is ever decoded, so every track is silent already.
}

void VideoPlayer::onCreate() {
    // A player made before its source is known waits for Prepare() or Play().
    const bool hasSource = source == VideoSource::VideoClip ? clip != nullptr : !url.empty();
    if (playOnAwake && hasSource) {
        Play();
    }
}

void VideoPlayer::onDestroy() {
    Stop();
    pump_.reset();
}

std::filesystem::path VideoPlayer::sourcePath(std::string& label) const {
    if (source == VideoSource::VideoClip) {
        if (!clip) {
            label = "no clip";
            return {};
        }
        label = "'" + clip->name + "' (" + clip->path.string() + ")";
        return clip->path;
    }
    label = "'" + url + "'";
    if (url.find("://") != std::string::npos) {
        return {};  // only local files play
    }
    return url;
}

void VideoPlayer::Prepare() {
    std::string label;
    const std::filesystem::path path = sourcePath(label);
    if (path.empty()) {
        if (!failedPath_ || *failedPath_ != label) {
            Log::error("[video] cannot prepare {}: not a local video file",
                       OutsideText::escaped(label));
            failedPath_ = label;
        }
        return;
    }
    if ((worker_ || failedPath_) && workerPath_ == path) {
        return;
    }
    const bool play = playWhenPrepared_;
    Stop();
    playWhenPrepared_ = play;
    if (!pump_.active()) {
        pump_ = engine().addFramePump([this] { pump(); });
    }
    worker_ = std::make_unique<VideoWorker>(
        VideoWorker::Request{.path = path,
                             .label = label,
                             .layout = {renderWidth, renderHeight, aspectRatio},
                             .looping = isLooping},
        engine().externalWork().begin());
    workerPath_ = path;
}

void VideoPlayer::Play() {
    if (prepared_) {
        if (ended_) {
            // Played to its end: from the start again.
            Stop();
            playWhenPrepared_ = true;
            Prepare();
            return;
        }
        playing_ = true;
        return;
    }
    playWhenPrepared_ = true;
    Prepare();
}

void VideoPlayer::Pause() {
    playing_ = false;
    playWhenPrepared_ = false;
}

void VideoPlayer::Stop() {
    worker_.reset();
    workerPath_.clear();
    failedPath_.reset();
    prepared_ = false;
    playing_ = false;
    playWhenPrepared_ = false;
    ended_ = false;
    clock_ = 0.0;
}

void VideoPlayer::pump() {
    if (!worker_) {
        return;
    }
    if (!prepared_) {
        switch (worker_->state()) {
            case VideoWorker::State::Preparing:
                return;
            case VideoWorker::State::Failed:
                worker_.reset();
                failedPath_ = workerPath_.string();
                playWhenPrepared_ = false;
                return;
            case VideoWorker::State::Prepared:
                // The first picture shows for this frame; playback's clock starts on the next.
                becomePrepared();
                return;
        }
    }
    worker_->setLooping(isLooping);
    if (!playing_ || !isActiveAndEnabled()) {
        return;
    }
    clock_ += engine().time().unscaledDeltaTime();
    worker_->takeFrame(clock_, *texture_,
                       engine().time().fixedSteps() ? kDueFrameWait : std::chrono::milliseconds{0});
    if (worker_->finished()) {
        playing_ = false;
        ended_ = true;
    }
}

void VideoPlayer::becomePrepared() {
    const int width = worker_->frameWidth();
    const int height = worker_->frameHeight();
    if (!texture_ || texture_->width() != width || texture_->height() != height) {
        texture_ = std::make_shared<Texture>(
            "video", width, height,
            std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 4, 0));
    }
    worker_->takeFrame(0.0, *texture_, std::chrono::milliseconds{0});
    prepared_ = true;
    clock_ = 0.0;
    if (playWhenPrepared_) {
        playing_ = true;
        playWhenPrepared_ = false;
    }
}

}  // namespace quenzo::engine
