#pragma once

// The app's one sound voice on an SDL audio device.
//  - mono float output; a new clip cuts off the one playing
//  - clips at another sample rate are stepped through at the device's rate
//  - no usable device (no sound card): falls back to SDL's dummy driver, logged in one line;
//    the probe itself prints nothing (QuietAlsa)
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/AudioVoice.h"
#include "platform/DebugLog.h"
#include "platform/sdl/QuietAlsa.h"

class SdlAudioVoice final : public AudioVoice {
  public:
    explicit SdlAudioVoice(DebugLog& log);
    ~SdlAudioVoice() override;
    SdlAudioVoice(const SdlAudioVoice&) = delete;
    SdlAudioVoice& operator=(const SdlAudioVoice&) = delete;

    void Play(const SoundClip& clip) override;

    bool IsOpen() const { return device_ != 0; }
    int SampleRate() const { return sampleRate_; }
    std::string DriverName() const;
    // How many clips were started, for the smoke test.
    int PlayCount() const { return playCount_; }

  private:
    bool Open();
    static void Mix(void* self, Uint8* stream, int length);

    QuietAlsa quietAlsa_; // before the device, so that it outlives it
    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 48'000;
    int playCount_ = 0;
    // Guarded by the device lock: the audio thread reads them.
    std::shared_ptr<const std::vector<float>> playing_;
    double position_ = 0;
    double step_ = 1;
};
