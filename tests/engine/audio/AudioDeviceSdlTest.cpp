/*
 * Runs the SDL audio device on drivers chosen by name, so the tests need no sound hardware. SDL
 * reads SDL_AUDIODRIVER when its audio subsystem starts, so every test sets the variable before it
 * creates a device. The first two tests make creation fail at different stages and check that a
 * silent device and a warning come out; the fixture tests run on SDL's "dummy" driver. They act
 * through the play, loop and pause calls and read the result back from the mixer through
 * inspect(), while SDL's own thread keeps consuming samples.
 */
#include "engine/audio/AudioDeviceSdl.h"

#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quenzo::engine {
namespace {

// Chooses SDL's audio driver for one test and puts the old choice back afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid after the setenv below.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            previous_ = old;
        }
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    // An empty optional means the variable was not set at all, so it is removed again rather than
    // left behind with some value for the next test.
    ~AudioDriver() {
        if (previous_) {
            setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    // A copy would put the old value back a second time, possibly in the middle of another test.
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

private:
    std::optional<std::string> previous_;
};

// A plain tone to play; the device does not care what a clip sounds like.
AudioClipPtr tone(const char* name, float seconds) {
    ClipSynth synth(seconds);
    synth.addTone(0.0f, 440.0f, seconds, 1.0f, 3.0f, {1.0f});
    return synth.finish(name, 0.5f);
}

TEST(AudioDeviceSdl, WithoutASoundDriverTheFactoryFailsAndTheGameFallsBackToSilence) {
    // SDL has no driver of this name, so its audio subsystem does not even start.
    AudioDriver driver("none");
    LogCapture log;

    const auto created = AudioDeviceSdl::create();
    EXPECT_FALSE(created.device);
    EXPECT_FALSE(created.error.empty());

    const auto device = AudioDeviceSdl::createOrNull();
    ASSERT_NE(device, nullptr);
    EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[audio] no sound output"));
    // The caller need not ask which kind of device it got: the silent one takes the same calls.
    device->playOnce(tone("hit", 0.15f), 1.0f);  // harmless
}

TEST(AudioDeviceSdl, ADeviceThatWillNotOpenLeavesSilenceThatReleasesSdlAudioWhenItGoes) {
    // Unlike an unknown driver name, "disk" lets the audio subsystem start, so the failure comes
    // only when the device is opened.
    AudioDriver driver("disk");
    // The disk driver writes its output to this file, so a missing folder fails the open.
    setenv("SDL_DISKAUDIOFILE", "/nonexistent/folder/out.raw", 1);
    LogCapture log;
    Log::setConsoleEnabled(false);

    auto device = AudioDeviceSdl::createOrNull();
    // Console and environment are put back before the assertions, because a failed ASSERT leaves
    // the test at once and would skip the restoring.
    Log::setConsoleEnabled(true);
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[audio] no sound output (SDL audio device:"));
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "kept up: shutting it down at start is slow";
    // Destroying the silent device is what shuts SDL audio down; until then the subsystem stays
    // initialised although no device is open.
    device.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Gives each test an open device on the "dummy" driver, which takes samples at playing speed and
// discards them. A failed ASSERT in SetUp makes the test body be skipped, so the bodies may
// dereference the device without checking it.
class DummyDevice : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = AudioDeviceSdl::create();
        ASSERT_TRUE(created.device) << created.error;
        device = std::move(created.device);
    }

    // Declared before the device: the variable is set before SetUp creates the device, and
    // restored only after the device has been destroyed.
    AudioDriver driver{"dummy"};
    std::unique_ptr<AudioDeviceSdl> device;
};

// The device's channels as the mixer holds them.
struct Channels {
    int playing = 0;
    int paused = 0;
    bool loop = false;
    float loopVolume = 0.0f;
};

// Copies plain values out inside the callback, so no reference to the mixer is kept once inspect()
// returns. Each call is a new snapshot, and one-shots may end between two calls.
Channels channelsOf(const AudioDeviceSdl& device) {
    Channels seen;
    device.inspect([&seen](const ChannelMixer& mixer) {
        seen = {mixer.playing(), mixer.paused(), mixer.loopPlaying(), mixer.loopVolume()};
    });
    return seen;
}

TEST_F(DummyDevice, PlaysOneShotsOnFreeChannelsAndTheLoopOnItsOwn) {
    device->playOnce(tone("success", 0.6f), 1.0f);
    device->playOnce(tone("hit", 0.15f), 0.5f);
    EXPECT_EQ(channelsOf(*device).playing, 2);
    EXPECT_FALSE(channelsOf(*device).loop) << "one-shots never take the music channel";

    device->playLoop(tone("music", 10.0f), 0.4f);
    EXPECT_TRUE(channelsOf(*device).loop);
    EXPECT_FLOAT_EQ(channelsOf(*device).loopVolume, 0.4f);
    device->setLoopVolume(1.0f);
    EXPECT_FLOAT_EQ(channelsOf(*device).loopVolume, 1.0f);
    device->stopLoop();
    EXPECT_FALSE(channelsOf(*device).loop);
}

TEST_F(DummyDevice, TheGlobalPauseHoldsEverythingAndDropsNewOneShots) {
    device->playLoop(tone("music", 10.0f), 1.0f);
    device->playOnce(tone("fail", 0.8f), 1.0f);
    device->setPaused(true);
    // Two are the loop and the one-shot. Paused channels still count as playing, which is why the
    // next check also expects two, not zero.
    EXPECT_EQ(channelsOf(*device).paused, 2);

    device->playOnce(tone("hit", 0.15f), 1.0f);
    EXPECT_EQ(channelsOf(*device).playing, 2) << "a one-shot during the pause is dropped";

    device->setPaused(false);
    EXPECT_EQ(channelsOf(*device).paused, 0);
}

TEST_F(DummyDevice, ALoopStartedDuringThePauseWaitsForTheResume) {
    device->setPaused(true);
    device->playLoop(tone("music", 10.0f), 1.0f);
    // The loop gets its channel at once but starts out held; unlike a one-shot it is not dropped,
    // so the music is there after the resume.
    EXPECT_EQ(channelsOf(*device).paused, 1);
    device->setPaused(false);
    EXPECT_EQ(channelsOf(*device).paused, 0);
    EXPECT_TRUE(channelsOf(*device).loop);
}

TEST_F(DummyDevice, IgnoresMissingAndEmptyClips) {
    device->playOnce(nullptr, 1.0f);
    device->playLoop(std::make_shared<const AudioClip>("silence", std::vector<int16_t>{}), 1.0f);
    EXPECT_EQ(channelsOf(*device).playing, 0);
}

// SDL's thread plays the sound while the game goes on: a short one-shot ends on its own.
TEST_F(DummyDevice, AOneShotFreesItsChannelWhenSdlHasPlayedIt) {
    device->playOnce(tone("hit", 0.02f), 1.0f);
    // Waits at most 200 times 10 ms, about 2 s, for a clip of 20 ms, and leaves as soon as the
    // channel is free. The bound turns a channel that never ends into a failure instead of a hang.
    for (int wait = 0; wait < 200 && channelsOf(*device).playing != 0; ++wait) {
        SDL_Delay(10);
    }
    EXPECT_EQ(channelsOf(*device).playing, 0);
}

}  // namespace
}  // namespace quenzo::engine
