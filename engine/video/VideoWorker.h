// VideoWorker: one video decoded on a thread of its own, a few pictures ahead of the player.
//
// The thread opens the file and decodes the first picture (preparation, while it holds the
// ExternalWork scope it was given), then keeps a small queue of decoded frames full and blocks
// while it is. Every frame buffer is allocated once, at preparation; frames reach the texture by
// exchanging buffers with it, so playing allocates nothing. Looping goes back to the start at the
// end, the times of the next pass following on from the last picture's end.
//
// A file that cannot be prepared logs one line and the worker ends Failed; a failure later in
// the file logs one line and ends the video where it stopped. Destroying the worker stops the
// thread and waits for it: a blocking read is interrupted, so this is prompt.
//
// The constructor, the destructor and takeFrame() belong to one thread (the main thread); the
// queries may come from any thread.
#pragma once

#include "engine/core/ExternalWork.h"
#include "engine/shared/Texture.h"
#include "engine/video/VideoDecoder.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quenzo::engine {

class VideoWorker {
public:
    static constexpr int kQueueDepth = 4;

    struct Request {
        std::filesystem::path path;
        std::string label;  // how log lines name the video
        VideoDecoder::Layout layout;
        bool looping = false;
    };

    enum class State { Preparing, Prepared, Failed };

    VideoWorker(Request request, ExternalWork::Scope preparing);
    ~VideoWorker();
    VideoWorker(const VideoWorker&) = delete;
    VideoWorker& operator=(const VideoWorker&) = delete;

    State state() const { return state_.load(); }
    // The frame's size; set once prepared.
    int frameWidth() const { return frameWidth_.load(); }
    int frameHeight() const { return frameHeight_.load(); }
    void setLooping(bool looping) { looping_.store(looping); }

    // Puts the newest queued picture due at `seconds` into `texture` (frameWidth x frameHeight,
    // exchanging buffers with it) and drops the older ones; true when the texture changed. While
    // the picture due has not been decoded yet, waits for it up to `wait`, so a run that renders
    // faster than real time still shows every picture on time.
    bool takeFrame(double seconds, Texture& texture, std::chrono::milliseconds wait);
    // Past the last picture: the video is not looping (or failed part way) and the queue is empty.
    bool finished() const;

private:
    struct Slot {
        std::vector<uint8_t> pixels;
        double seconds = 0.0;
    };

    void run(Request request);
    bool prepare(VideoDecoder& decoder, const Request& request);
    void decodeLoop(VideoDecoder& decoder, const Request& request);
    // Waits for a free slot, then queues `scratch_` there; false once stopping.
    bool push(double seconds);

    ExternalWork::Scope preparing_;
    std::atomic<bool> stopping_{false};
    std::atomic<State> state_{State::Preparing};
    std::atomic<bool> looping_;
    std::atomic<int> frameWidth_{0};
    std::atomic<int> frameHeight_{0};

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Slot, kQueueDepth> ring_;
    int head_ = 0;
    int count_ = 0;
    double lastQueued_ = -1.0;  // time of the newest picture queued
    bool ended_ = false;        // no picture will come any more

    std::vector<uint8_t> scratch_;  // the worker's picture being decoded
    std::thread thread_;
};

}  // namespace quenzo::engine
