#pragma once

// An audio voice that remembers every clip it was asked to start, with the wall-clock moment
// when a clock is given. It plays nothing itself; given a voice to pass them on to (a live
// script run), that voice plays them.
#include <string>
#include <vector>

#include "platform/AudioVoice.h"
#include "platform/WallClock.h"

class RecordingAudio final : public AudioVoice {
  public:
    struct Played {
        std::string clip;
        int64_t utcTicks; // 0 without a clock
    };

    explicit RecordingAudio(const WallClock* clock = nullptr, AudioVoice* passOnTo = nullptr)
        : clock_(clock), passOnTo_(passOnTo) {}

    void Play(const SoundClip& clip) override {
        if (passOnTo_) passOnTo_->Play(clip);
        played.push_back({clip.name, clock_ ? clock_->UtcNowTicks() : 0});
    }

    std::vector<std::string> Clips() const {
        std::vector<std::string> names;
        for (const Played& p : played)
            names.push_back(p.clip);
        return names;
    }
    // The clip the single voice ends up sounding: the last one started.
    std::string LastClip() const { return played.empty() ? std::string{} : played.back().clip; }

    std::vector<Played> played;

  private:
    const WallClock* clock_;
    AudioVoice* passOnTo_;
};
