#pragma once

#include <memory>
#include <string>
#include <vector>

// A short mono clip. The samples are shared so that handing a clip to the audio voice (which
// may still be playing it on the audio thread) never copies or allocates.
struct SoundClip {
    std::string name;
    int sampleRate = 48'000;
    std::shared_ptr<const std::vector<float>> samples; // -1 .. 1

    double LengthSeconds() const {
        return samples && sampleRate > 0 ? static_cast<double>(samples->size()) / sampleRate : 0.0;
    }
};

// The three cues of the workout player, made from a few decaying partials at start-up so the
// app ships no sound files.
namespace SoundClips {
SoundClip MarimbaSingle(int sampleRate);
SoundClip MarimbaDouble(int sampleRate);
SoundClip MetronomeTick(int sampleRate);
} // namespace SoundClips
