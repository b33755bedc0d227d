#include "platform/sdl/SdlAudioVoice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr float Volume = 0.8f;
// Short buffers keep a cue's wait for the next one small.
constexpr int BuffersPerSecond = 100;
// How often the keeper looks at the device: a lost one is noticed within this.
constexpr auto KeeperBeat = std::chrono::milliseconds(20);
} // namespace

SdlAudioVoice::SdlAudioVoice(DebugLog& log) : log_(log) {
    if (!Open()) {
        // No sound card: the dummy driver keeps the timing of every cue without any output. The
        // user hears nothing, and that is the one line worth saying.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy",
                                SDL_HINT_OVERRIDE); // over any SDL_AUDIODRIVER too
        if (Open())
            log.LogWarning("no sound output found; the cues stay silent");
        else
            log.LogError(std::string("no sound: no audio driver starts (") + SDL_GetError() +
                         "); the cues stay silent");
    }
    if (const char* period = std::getenv("BL_AUDIO_REOPEN_SECONDS")) {
        const double seconds = std::strtod(period, nullptr);
        if (seconds > 0) reopenEverySeconds_ = seconds;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
#ifndef __EMSCRIPTEN__
    // The page has no threads, and its audio context is the browser's to keep: none watches it there.
    if (!driver_.empty()) keeper_ = std::thread([this] { Keep(); });
#endif
}

SdlAudioVoice::~SdlAudioVoice() {
    if (keeper_.joinable()) {
        {
            const std::lock_guard lock(keeperMutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        keeper_.join();
    }
    CloseDevice();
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
    lagMeter_ = AudioLagMeter(got.freq);
    openedAt_ = SDL_GetPerformanceCounter();
    lastCallback_ = openedAt_;
    lagGrowth_ = 0;
    reopenWanted_ = false;
    open_ = true;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioVoice::CloseDevice() {
    if (device_ == 0) return;
    open_ = false;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    // The audio thread is gone: what it played is dropped with it.
    playing_.reset();
    startPending_ = false;
    sounding_ = false;
}

double SdlAudioVoice::SecondsSince(uint64_t counter) const {
    return static_cast<double>(SDL_GetPerformanceCounter() - counter) / frequency_;
}

void SdlAudioVoice::Say(LogLevel level, std::string message) {
    const std::lock_guard lock(sayMutex_);
    said_.emplace_back(level, std::move(message));
}

void SdlAudioVoice::Play(const SoundClip& clip) {
    ++playCount_;
    const std::lock_guard lock(requestMutex_);
    request_.samples = clip.samples;
    request_.sampleRate = clip.sampleRate;
    request_.asked = SDL_GetPerformanceCounter();
    ++request_.serial;
    lastAsked_ = request_.asked;
    if (clip.samples) sounding_ = true;
}

void SdlAudioVoice::Update() {
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        const std::lock_guard lock(sayMutex_);
        lines.swap(said_);
    }
    for (const auto& [level, message] : lines)
        log_.Write(level, message);
}

void SdlAudioVoice::Keep() {
    // Only a driver that can lose its server is watched: the dummy one never does.
    const bool watched = driver_ != "dummy";
    uint64_t lostAt = 0;
    uint64_t retryAt = 0;
    double retryWait = FirstRetrySeconds;
    std::unique_lock lock(keeperMutex_);
    while (!wake_.wait_for(lock, KeeperBeat, [this] { return stopping_; })) {
        const uint64_t now = SDL_GetPerformanceCounter();
        if (device_ != 0) {
            const bool stopped = SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
            const bool silent = SecondsSince(lastCallback_) > SilentCallbacksSeconds;
            if (watched && (stopped || silent)) {
                CloseDevice();
                Say(LogLevel::Warning, std::string("sound output lost (") +
                                           (stopped ? "the device stopped" : "no callbacks for 0.5 s") +
                                           "); trying to open it again");
                lostAt = now;
                retryWait = FirstRetrySeconds;
                retryAt = now;
                continue;
            }
            if (sounding_) continue;
            const bool due = SecondsSince(openedAt_) >= reopenEverySeconds_;
            if (!reopenWanted_ && !due) continue;
            if (SecondsSince(lastClipEnded_) > ReopenAfterClipSeconds &&
                SecondsSince(lastAsked_) < ReopenInQuietSeconds)
                continue;
            const bool grown = reopenWanted_;
            const double growth = lagGrowth_;
            CloseDevice();
            const bool reopened = OpenDevice();
            ++reopens_;
            const double took = SecondsSince(now);
            if (!reopened) {
                Say(LogLevel::Warning, std::string("sound output lost (cannot reopen the audio device: ") +
                                           SDL_GetError() + "); trying to open it again");
                lostAt = now;
                retryWait = FirstRetrySeconds;
                retryAt = now + static_cast<uint64_t>(retryWait * frequency_);
            } else if (grown) {
                char message[160];
                std::snprintf(message, sizeof message,
                              "audio output lagged %.1f ms more than at its start; reopened it in %.1f ms",
                              growth * 1000, took * 1000);
                Say(LogLevel::Normal, message);
            }
            continue;
        }
        if (lostAt == 0 || now < retryAt) continue;
        // A server that went away takes the driver's connection with it: the driver starts afresh.
        SDL_AudioQuit();
        if (SDL_AudioInit(driver_.c_str()) == 0 && OpenDevice()) {
            ++recoveries_;
            char message[120];
            std::snprintf(message, sizeof message, "sound output is back after %.1f s", SecondsSince(lostAt));
            Say(LogLevel::Normal, message);
            lostAt = 0;
            continue;
        }
        retryAt = SDL_GetPerformanceCounter() + static_cast<uint64_t>(retryWait * frequency_);
        retryWait = std::min(retryWait * 2, LongestRetrySeconds);
    }
}

void SdlAudioVoice::Mix(void* self, Uint8* stream, int length) {
    auto& voice = *static_cast<SdlAudioVoice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t count = static_cast<size_t>(length) / sizeof(float);
    const uint64_t now = SDL_GetPerformanceCounter();
    voice.lastCallback_ = now;
    const int sampleRate = voice.sampleRate_;
    voice.lagMeter_.Callback(static_cast<double>(now) / voice.frequency_, count);
    if (voice.lagMeter_.HasBaseline()) {
        voice.lagGrowth_ = voice.lagMeter_.Growth();
        if (voice.lagGrowth_ > MaxLagGrowth) voice.reopenWanted_ = true;
    }
    {
        const std::lock_guard lock(voice.requestMutex_);
        const Request& asked = voice.request_;
        if (asked.serial != voice.takenSerial_) {
            voice.takenSerial_ = asked.serial;
            // Only a clip from before this device opened is stale: one asked for while the device
            // was open plays however late its callback comes, since a cue lost is worse than late.
            const bool stale =
                asked.asked<voice.openedAt_&& static_cast<double>(now - asked.asked) / voice.frequency_>
                    StaleClipSeconds;
            voice.playing_ = stale ? nullptr : asked.samples;
            voice.position_ = 0;
            voice.step_ = asked.sampleRate > 0 ? static_cast<double>(asked.sampleRate) / sampleRate : 1.0;
            voice.startAsked_ = asked.asked;
            voice.startPending_ = true;
            if (!voice.playing_) voice.sounding_ = false;
        }
    }
    std::memset(stream, 0, static_cast<size_t>(length));
    if (!voice.playing_) return;
    size_t first = 0;
    if (voice.startPending_) {
        // A clip starts one buffer after it was asked for, wherever in the buffer that falls, so
        // its lag does not depend on how long it waited for this call. A late call starts it
        // sooner, never before it was asked for.
        voice.startPending_ = false;
        const double sinceAsked = static_cast<double>(now - voice.startAsked_) / voice.frequency_;
        const double into = (static_cast<double>(count) / sampleRate - sinceAsked) * sampleRate;
        first = into > 0 ? std::min(count, static_cast<size_t>(into)) : 0;
    }
    const std::vector<float>& samples = *voice.playing_;
    for (size_t i = first; i < count; ++i) {
        const auto index = static_cast<size_t>(voice.position_);
        if (index >= samples.size()) {
            voice.playing_.reset(); // frees nothing: the clip's owner still holds it
            voice.sounding_ = false;
            voice.lastClipEnded_ = now;
            return;
        }
        out[i] = samples[index] * Volume;
        voice.position_ += voice.step_;
    }
}
