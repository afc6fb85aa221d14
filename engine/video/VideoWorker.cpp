/*
 * Decodes a video on a thread of its own and passes the pictures to the main thread through a ring
 * of slots guarded by mutex_. run() prepares first, then decodeLoop() feeds push(), which blocks
 * while the ring is full; takeFrame() empties it and wakes the thread. changed_ serves both
 * directions: a picture queued, a slot freed, or a stop. Pixel buffers travel by swapping between
 * scratch_, the ring and the texture, so they must all have the same size.
 */
#include "engine/video/VideoWorker.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"

namespace quenzo::engine {

VideoWorker::VideoWorker(Request request, ExternalWork::Scope preparing)
    : preparing_(std::move(preparing)), looping_(request.looping) {
    thread_ = std::thread([this, request = std::move(request)] { run(request); });
}

VideoWorker::~VideoWorker() {
    {
        // Set under the lock, or push() could test the flag, miss the notify and then sleep for
        // ever, hanging the join.
        std::lock_guard lock(mutex_);
        stopping_.store(true);
    }
    changed_.notify_all();
    thread_.join();
}

void VideoWorker::run(Request request) {
    VideoDecoder decoder(stopping_);
    if (!prepare(decoder, request)) {
        state_.store(State::Failed);
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        preparing_.end();
        return;
    }
    // Comes after prepare() has stored the frame size and queued the first picture, so whoever
    // reads Prepared finds both.
    state_.store(State::Prepared);
    preparing_.end();
    decodeLoop(decoder, request);
    std::lock_guard lock(mutex_);
    ended_ = true;
}

bool VideoWorker::prepare(VideoDecoder& decoder, const Request& request) {
    std::string error;
    double seconds = 0.0;
    bool ok = decoder.open(request.path, request.layout, error);
    if (ok) {
        // Every buffer now, cleared: what the picture does not cover stays transparent.
        scratch_.assign(decoder.frameBytes(), 0);
        for (Slot& slot : ring_) {
            slot.pixels.assign(decoder.frameBytes(), 0);
        }
        const VideoDecoder::Result first = decoder.next(scratch_, seconds, error);
        if (first == VideoDecoder::Result::End) {
            error = "it holds no picture";
        }
        ok = first == VideoDecoder::Result::Frame;
    }
    if (!ok) {
        // A stop also makes the decoder fail; that is no fault of the file and is not logged.
        if (!stopping_.load()) {
            Log::error("[video] cannot prepare {}: {}", OutsideText::escaped(request.label), error);
        }
        return false;
    }
    frameWidth_.store(decoder.fit().frameWidth);
    frameHeight_.store(decoder.fit().frameHeight);
    return push(seconds);
}

void VideoWorker::decodeLoop(VideoDecoder& decoder, const Request& request) {
    double passStart = 0.0;  // where the current pass starts on the player's clock
    double lastSeconds = 0.0;
    bool pictureThisPass = true;  // the first one, decoded while preparing
    std::string error;
    while (!stopping_.load()) {
        double seconds = 0.0;
        const VideoDecoder::Result result = decoder.next(scratch_, seconds, error);
        if (result == VideoDecoder::Result::Frame) {
            pictureThisPass = true;
            lastSeconds = passStart + seconds;
            if (!push(lastSeconds)) {
                return;
            }
            continue;
        }
        if (result == VideoDecoder::Result::Failed) {
            if (!stopping_.load()) {
                Log::error("[video] {} stopped playing: {}", OutsideText::escaped(request.label),
                           error);
            }
            return;
        }
        // A pass without a single picture would loop for ever.
        if (!looping_.load() || !pictureThisPass) {
            return;
        }
        if (!decoder.rewind(error)) {
            Log::error("[video] {} cannot loop: {}", OutsideText::escaped(request.label), error);
            return;
        }
        // With the last picture at 1.96 and a frame duration of 0.04, the next pass starts at 2.0,
        // so queued times keep rising.
        passStart = lastSeconds + decoder.frameDuration();
        pictureThisPass = false;
    }
}

bool VideoWorker::push(double seconds) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_.load() || count_ < kQueueDepth; });
    if (stopping_.load()) {
        return false;
    }
    // The first free slot after the queued ones: head_ 3 and count_ 2 give slot (3 + 2) % 4 = 1.
    Slot& slot = ring_[(head_ + count_) % kQueueDepth];
    slot.pixels.swap(scratch_);
    slot.seconds = seconds;
    ++count_;
    lastQueued_ = seconds;
    lock.unlock();
    changed_.notify_all();
    return true;
}

bool VideoWorker::takeFrame(double seconds, Texture& texture, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool changed = false;
    std::unique_lock lock(mutex_);
    while (true) {
        bool taken = false;
        // Takes everything due, so the newest wins: with 0.00, 0.04 and 0.08 queued and `seconds`
        // 0.05, the texture ends up with 0.04 and 0.08 stays.
        while (count_ > 0 && ring_[head_].seconds <= seconds) {
            // The texture's old buffer goes back into the ring as the free slot.
            texture.swapPixels(ring_[head_].pixels);
            head_ = (head_ + 1) % kQueueDepth;
            --count_;
            taken = true;
        }
        changed = changed || taken;
        if (taken) {
            changed_.notify_all();
        }
        // The picture due is known once a later one is queued, or none will come.
        if (lastQueued_ > seconds || ended_) {
            break;
        }
        // The deadline is absolute, so repeated wake-ups do not lengthen the wait.
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            break;
        }
    }
    return changed;
}

bool VideoWorker::finished() const {
    std::lock_guard lock(mutex_);
    // Pictures still queued after decoding has ended remain to be shown, so ended_ alone is not
    // enough.
    return ended_ && count_ == 0;
}

}  // namespace quenzo::engine
