#pragma once

// The app's one sound voice on an SDL audio device.
//  - mono float output; a new clip cuts off the one playing
//  - clips at another sample rate are stepped through at the device's rate
//  - no usable device (no sound card): falls back to SDL's dummy driver, logged in one line;
//    the probe itself prints nothing (QuietAlsa)
//  - keeps time: 10 ms buffers, each clip placed in its buffer to start one buffer after it
//    was asked for (so its lag is the same whenever the next buffer is taken), and the
//    output's lag is measured on the audio thread
//    (AudioLagMeter). Some outputs let it grow (SDL over PulseAudio gained 15 ms a minute with
//    512-sample buffers, about 1 ms with 10 ms ones); once it has grown by MaxLagGrowth the
//    device is reopened, on the frame loop and only while nothing sounds, which brings the lag
//    back to where it started
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/AudioVoice.h"
#include "platform/DebugLog.h"
#include "platform/sdl/AudioLagMeter.h"
#include "platform/sdl/QuietAlsa.h"

class SdlAudioVoice final : public AudioVoice {
  public:
    static constexpr double MaxLagGrowth = 0.005; // seconds
    // A lag can also grow past the device, where no callback sees it (a sound server that falls
    // behind under load); reopening now and then in silence bounds that too.
    static constexpr double ReopenEverySeconds = 300;

    explicit SdlAudioVoice(DebugLog& log);
    ~SdlAudioVoice() override;
    SdlAudioVoice(const SdlAudioVoice&) = delete;
    SdlAudioVoice& operator=(const SdlAudioVoice&) = delete;

    void Play(const SoundClip& clip) override;
    // The frame loop's call: reopens the device when its lag has grown too far.
    void Update();

    bool IsOpen() const { return device_ != 0; }
    int SampleRate() const { return sampleRate_; }
    std::string DriverName() const;
    // How many clips were started, for the smoke test.
    int PlayCount() const { return playCount_; }
    // How far the output's lag has grown since the device was opened (seconds, measured once a
    // second), and how often the device was reopened for it.
    double LagGrowth() const { return lagGrowth_.load(); }
    int Reopens() const { return reopens_; }

  private:
    bool Open();
    bool OpenDevice();
    static void Mix(void* self, Uint8* stream, int length);

    QuietAlsa quietAlsa_; // before the device, so that it outlives it
    DebugLog& log_;
    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 48'000;
    int playCount_ = 0;
    int reopens_ = 0;
    uint64_t openedAt_ = 0; // on SDL's performance counter
    // Guarded by the device lock: the audio thread reads them.
    std::shared_ptr<const std::vector<float>> playing_;
    double position_ = 0;
    double step_ = 1;
    uint64_t startAsked_ = 0;   // when Play was called, on SDL's performance counter
    bool startPending_ = false; // the clip has not reached a buffer yet
    // The audio thread's; made afresh only while the device is closed.
    AudioLagMeter lagMeter_{48'000};
    std::atomic<double> lagGrowth_{0};
    std::atomic<bool> reopenWanted_{false};
    std::atomic<bool> sounding_{false};
};
