#include "platform/sdl/SdlAudioVoice.h"

#include <cstring>

namespace {
constexpr float Volume = 0.8f;
}

SdlAudioVoice::SdlAudioVoice(DebugLog& log) {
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
    SDL_AudioSpec wanted{};
    wanted.freq = 48'000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &SdlAudioVoice::Mix;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    sampleRate_ = got.freq;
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
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioVoice::Mix(void* self, Uint8* stream, int length) {
    auto& voice = *static_cast<SdlAudioVoice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t count = static_cast<size_t>(length) / sizeof(float);
    std::memset(stream, 0, static_cast<size_t>(length));
    if (!voice.playing_) return;
    const std::vector<float>& samples = *voice.playing_;
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<size_t>(voice.position_);
        if (index >= samples.size()) {
            voice.playing_.reset(); // frees nothing: the clip's owner still holds it
            return;
        }
        out[i] = samples[index] * Volume;
        voice.position_ += voice.step_;
    }
}
