#include "platform/sdl/SdlAudioVoice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr float Volume = 0.8f;
// Short buffers keep a cue's wait for the next one small.
constexpr int BuffersPerSecond = 100;
} // namespace

SdlAudioVoice::SdlAudioVoice(DebugLog& log) : log_(log) {
    if (Open()) return;
    // No sound card: the dummy driver keeps the timing of every cue without any output. The
    // user hears nothing, and that is the one line worth saying.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE); // over any SDL_AUDIODRIVER too
    if (Open())
        log.LogWarning("no sound output found; the cues stay silent");
    else
        log.LogError(std::string("no sound: no audio driver starts (") + SDL_GetError() +
                     "); the cues stay silent");
}

SdlAudioVoice::~SdlAudioVoice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioVoice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    return OpenDevice();
}

bool SdlAudioVoice::OpenDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = 48'000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(wanted.freq / BuffersPerSecond);
    wanted.callback = &SdlAudioVoice::Mix;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    sampleRate_ = got.freq;
    lagMeter_ = AudioLagMeter(sampleRate_);
    openedAt_ = SDL_GetPerformanceCounter();
    lagGrowth_ = 0;
    reopenWanted_ = false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::string SdlAudioVoice::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

void SdlAudioVoice::Play(const SoundClip& clip) {
    ++playCount_;
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    playing_ = clip.samples;
    position_ = 0;
    step_ = clip.sampleRate > 0 ? static_cast<double>(clip.sampleRate) / sampleRate_ : 1.0;
    startAsked_ = SDL_GetPerformanceCounter();
    startPending_ = true;
    sounding_ = playing_ != nullptr;
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioVoice::Update() {
    if (device_ == 0 || sounding_) return;
    const uint64_t started = SDL_GetPerformanceCounter();
    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const bool due = static_cast<double>(started - openedAt_) / frequency >= ReopenEverySeconds;
    if (!reopenWanted_ && !due) return;
    const bool grown = reopenWanted_;
    const double growth = lagGrowth_;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    playing_.reset();
    const bool reopened = OpenDevice();
    ++reopens_;
    const double took = static_cast<double>(SDL_GetPerformanceCounter() - started) / frequency;
    char message[160];
    if (reopened && !grown) return;
    if (reopened) {
        std::snprintf(message, sizeof message,
                      "audio output lagged %.1f ms more than at its start; reopened it in %.1f ms",
                      growth * 1000, took * 1000);
        log_.Log(message);
    } else {
        log_.LogError(std::string("cannot reopen the audio device, sounds are dropped: ") + SDL_GetError());
    }
}

void SdlAudioVoice::Mix(void* self, Uint8* stream, int length) {
    auto& voice = *static_cast<SdlAudioVoice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t count = static_cast<size_t>(length) / sizeof(float);
    const uint64_t now = SDL_GetPerformanceCounter();
    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    voice.lagMeter_.Callback(static_cast<double>(now) / frequency, count);
    if (voice.lagMeter_.HasBaseline()) {
        voice.lagGrowth_ = voice.lagMeter_.Growth();
        if (voice.lagGrowth_ > MaxLagGrowth) voice.reopenWanted_ = true;
    }
    std::memset(stream, 0, static_cast<size_t>(length));
    if (!voice.playing_) return;
    size_t first = 0;
    if (voice.startPending_) {
        // A clip starts one buffer after it was asked for, wherever in the buffer that falls, so
        // its lag does not depend on how long it waited for this call. A late call starts it
        // sooner, never before it was asked for.
        voice.startPending_ = false;
        const double sinceAsked = static_cast<double>(now - voice.startAsked_) / frequency;
        const double into = (static_cast<double>(count) / voice.sampleRate_ - sinceAsked) * voice.sampleRate_;
        first = into > 0 ? std::min(count, static_cast<size_t>(into)) : 0;
    }
    const std::vector<float>& samples = *voice.playing_;
    for (size_t i = first; i < count; ++i) {
        const auto index = static_cast<size_t>(voice.position_);
        if (index >= samples.size()) {
            voice.playing_.reset(); // frees nothing: the clip's owner still holds it
            voice.sounding_ = false;
            return;
        }
        out[i] = samples[index] * Volume;
        voice.position_ += voice.step_;
    }
}
