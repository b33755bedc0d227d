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
//    device is reopened while nothing sounds (the gap after a metronome tick is enough),
//    which brings the lag back to where it started
//  - a sound server that goes away (restarted, crashed) is noticed at once: SDL stops the
//    device (what its device-removed event says), or the callbacks stop coming. The device is
//    then opened again and again, each wait longer than the last, until a server answers;
//    the next clip asked for after that plays. One log line when sound goes, one when it is back
//  - every open and close runs on a keeper thread of its own, so the frame loop is never held
//    by a slow or absent sound server and its beat never moves; Play only hands the clip over
// Log lines are said on the frame loop (Update), as every other line of the app.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
    // A device whose callbacks stop this long is as good as gone.
    static constexpr double SilentCallbacksSeconds = 0.5;
    // The waits between attempts to open a lost device: doubling from the first to the longest.
    static constexpr double FirstRetrySeconds = 0.1;
    static constexpr double LongestRetrySeconds = 2;
    // A clip asked for while no device was open is not played late once one is.
    static constexpr double StaleClipSeconds = 0.1;
    // A reopen comes right after a clip ends (the next cue of a beat is then furthest away), or
    // once nothing has been asked for this long.
    static constexpr double ReopenAfterClipSeconds = 0.3;
    static constexpr double ReopenInQuietSeconds = 2;

    // BL_AUDIO_REOPEN_SECONDS in the environment sets another period for the reopens in silence
    // (the live tests' way to see one).
    explicit SdlAudioVoice(DebugLog& log);
    ~SdlAudioVoice() override;
    SdlAudioVoice(const SdlAudioVoice&) = delete;
    SdlAudioVoice& operator=(const SdlAudioVoice&) = delete;

    void Play(const SoundClip& clip) override;
    // The frame loop's call: says what the keeper saw (a lost device, one back, a reopen).
    void Update();

    bool IsOpen() const { return open_.load(); }
    int SampleRate() const { return sampleRate_.load(); }
    std::string DriverName() const { return driver_; }
    // How many clips were started, for the smoke test.
    int PlayCount() const { return playCount_; }
    // How far the output's lag has grown since the device was opened (seconds, measured once a
    // second), how often the device was reopened for it, and how often a lost one came back.
    double LagGrowth() const { return lagGrowth_.load(); }
    int Reopens() const { return reopens_.load(); }
    int Recoveries() const { return recoveries_.load(); }

  private:
    struct Request {
        std::shared_ptr<const std::vector<float>> samples;
        int sampleRate = 0;
        uint64_t asked = 0; // on SDL's performance counter
        uint64_t serial = 0;
    };

    bool Open();
    bool OpenDevice();
    void CloseDevice();
    void Keep();
    void Say(LogLevel level, std::string message);
    double SecondsSince(uint64_t counter) const;
    static void Mix(void* self, Uint8* stream, int length);

    QuietAlsa quietAlsa_; // before the device, so that it outlives it
    DebugLog& log_;
    std::string driver_;
    const double frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
    int playCount_ = 0;

    // The keeper's: only it opens and closes the device once the constructor is done.
    SDL_AudioDeviceID device_ = 0;
    uint64_t openedAt_ = 0; // set before the device starts, then read by the audio thread too
    double reopenEverySeconds_ = ReopenEverySeconds;
    std::thread keeper_;
    std::mutex keeperMutex_;
    std::condition_variable wake_;
    bool stopping_ = false; // guarded by keeperMutex_

    // The hand-over from Play to the audio thread; held only to copy one request.
    std::mutex requestMutex_;
    Request request_;

    // The audio thread's; made afresh only while the device is closed.
    std::shared_ptr<const std::vector<float>> playing_;
    double position_ = 0;
    double step_ = 1;
    uint64_t startAsked_ = 0;
    bool startPending_ = false;
    uint64_t takenSerial_ = 0;
    AudioLagMeter lagMeter_{48'000};

    std::atomic<bool> open_{false};
    std::atomic<int> sampleRate_{48'000};
    std::atomic<uint64_t> lastCallback_{0};
    std::atomic<double> lagGrowth_{0};
    std::atomic<bool> reopenWanted_{false};
    std::atomic<bool> sounding_{false};
    std::atomic<uint64_t> lastAsked_{0}; // on SDL's performance counter, as the two below
    std::atomic<uint64_t> lastClipEnded_{0};
    std::atomic<int> reopens_{0};
    std::atomic<int> recoveries_{0};

    // Lines for the log, said by Update on the frame loop.
    std::mutex sayMutex_;
    std::vector<std::pair<LogLevel, std::string>> said_;
};
