// VideoPlayer: plays a video file into a texture (a RawImage shows it).
//
// Prepare() starts a worker thread that opens the file and decodes its first picture; the game
// polls isPrepared() once per frame. Play() before preparation has finished starts playing once
// it has (and prepares first when nothing was). playOnAwake plays the source as soon as the
// component is created, when it has one by then.
//
// Sources: a clip shipped with the game, or `url`, which must be a path of a local file (no
// network address plays). Pictures are laid out in renderWidth x renderHeight by aspectRatio
// (see VideoFit.h), on the worker. Only the video track is decoded: no sound is ever played,
// whatever audioOutputMode says, and SetDirectAudioMute has nothing to mute.
//
// Timing follows the engine's unscaled clock while playing, so a headless run shows the same
// picture on the same frame every time (on a fixed-step clock a frame waits briefly for a late
// picture; a window never waits); the hand-over to the texture happens in a frame pump,
// before the updates, and allocates nothing. A source that is not a video of ours (not a video,
// cut short, no video stream, a codec we lack, a picture over 4096 pixels a side) never becomes
// prepared and logs one line. Stop() or destroying the component stops the worker at once.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/HookList.h"
#include "engine/shared/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoFit.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quenzo::engine {

class VideoWorker;

enum class VideoSource { VideoClip, Url };
enum class VideoAudioOutputMode { None, Direct };

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    bool playOnAwake = true;
    bool isLooping = false;
    VideoAspectRatio aspectRatio = VideoAspectRatio::FitInside;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;
    VideoSource source = VideoSource::VideoClip;
    std::string url;    // a local file path, used when source is Url
    VideoClipPtr clip;  // used when source is VideoClip
    // Size in pixels of the picture frames are fitted into (0 x 0: the video's own size).
    int renderWidth = 0;
    int renderHeight = 0;

    void SetDirectAudioMute(int track, bool mute);
    // Asynchronous. Nothing when the current source is already prepared or preparing; a new
    // source drops the old one first.
    void Prepare();
    bool isPrepared() const { return prepared_; }
    void Play();
    void Pause();
    // Stops and lets the video go; the next Play() or Prepare() starts from the beginning.
    void Stop();
    bool isPlaying() const { return playing_; }
    // The current frame; null until prepared. Re-read it after each preparation (a new source
    // may bring a new texture); while playing, its pixels change as frames come.
    const TexturePtr& texture() const { return texture_; }

    // Seconds of playback since Play(), on the engine's unscaled clock.
    double playbackTime() const { return clock_; }

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    // Once per frame: preparation's end, the playback clock, the picture due.
    void pump();
    void becomePrepared();
    std::filesystem::path sourcePath(std::string& label) const;

    std::unique_ptr<VideoWorker> worker_;
    std::filesystem::path workerPath_;
    // The source that last failed, so polling Prepare() on it logs once and retries nothing
    // until Stop().
    std::optional<std::string> failedPath_;
    Subscription pump_;
    TexturePtr texture_;
    bool prepared_ = false;
    bool playing_ = false;
    bool playWhenPrepared_ = false;
    bool ended_ = false;  // played to its last picture
    double clock_ = 0.0;
};

}  // namespace quenzo::engine
