/*
 * Computes each cue as float samples at the rate the caller passes. The marimba clips mix struck
 * notes into one buffer that grows as needed, while the tick fills a buffer of fixed length. Every
 * buffer then passes through Finish, which turns it into the shared, read-only samples a clip
 * carries. No state is kept between calls.
 */
#include "platform/SoundClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double Pi = 3.14159265358979323846;

// A struck bar: the fundamental plus the bar's strong fourth-harmonic mode, which dies much
// faster and gives the wooden attack.
void AddMarimbaNote(std::vector<float>& out, int sampleRate, double startSeconds, double frequency) {
    const double length = 0.7;
    const auto first = static_cast<size_t>(startSeconds * sampleRate);
    const auto count = static_cast<size_t>(length * sampleRate);
    // Only ever grows the buffer, padding with silence, so a later note is added onto the tail of
    // an earlier one instead of cutting it off.
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double attack = std::min(1.0, t / 0.002); // no click at the onset
        const double body = std::exp(-t / 0.16) * std::sin(2 * Pi * frequency * t);
        const double bright = 0.35 * std::exp(-t / 0.03) * std::sin(2 * Pi * frequency * 3.93 * t);
        const double air = 0.08 * std::exp(-t / 0.012) * std::sin(2 * Pi * frequency * 9.2 * t);
        out[first + i] += static_cast<float>(0.45 * attack * (body + bright + air));
    }
}

// Overlapping notes add up, so the sum is held to the -1 .. 1 range that SoundClip states before
// the samples become const.
std::shared_ptr<const std::vector<float>> Finish(std::vector<float> samples) {
    for (float& s : samples)
        s = std::clamp(s, -1.0f, 1.0f);
    return std::make_shared<const std::vector<float>>(std::move(samples));
}

} // namespace

namespace SoundClips {

SoundClip MarimbaSingle(int sampleRate) {
    std::vector<float> samples;
    AddMarimbaNote(samples, sampleRate, 0.0, 784.0); // G5
    return {"marimbaSingle", sampleRate, Finish(std::move(samples))};
}

SoundClip MarimbaDouble(int sampleRate) {
    std::vector<float> samples;
    AddMarimbaNote(samples, sampleRate, 0.0, 784.0);
    // Struck while the first note still rings: at 48,000 Hz it starts at sample 7,680 and runs for
    // 33,600, so the clip is 41,280 samples or 0.86 seconds long.
    AddMarimbaNote(samples, sampleRate, 0.16, 784.0);
    return {"marimbaDouble", sampleRate, Finish(std::move(samples))};
}

SoundClip MetronomeTick(int sampleRate) {
    const auto count = static_cast<size_t>(0.04 * sampleRate);
    std::vector<float> samples(count);
    uint32_t noise = 0x9e3779b9u; // fixed seed: the tick sounds the same every run
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits of the state become a fraction from 0 to just under 1, then stretch to
        // -1 to just under 1.
        const double white = static_cast<double>(noise >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        const double tone = std::sin(2 * Pi * 1760.0 * t);
        const double attack = std::min(1.0, t / 0.001);
        samples[i] = static_cast<float>(attack * std::exp(-t / 0.006) * (0.5 * tone + 0.25 * white));
    }
    return {"metronomeTick", sampleRate, Finish(std::move(samples))};
}

} // namespace SoundClips
