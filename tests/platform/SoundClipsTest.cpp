/*
 * Generates the sound clips and measures their samples: length, peak, quiet ends and, for the
 * double note, a second rise in energy. No sample is compared with an exact value, so a clip may
 * change its sound within these bounds.
 */
#include "platform/SoundClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(SoundClipsTest, ClipsAreShortAudibleAndNeverClipped) {
    struct Case {
        SoundClip clip;
        const char* name;
        double maxSeconds;
    };
    for (const Case& c : {Case{SoundClips::MarimbaSingle(48'000), "marimbaSingle", 1.0},
                          Case{SoundClips::MarimbaDouble(48'000), "marimbaDouble", 1.2},
                          Case{SoundClips::MetronomeTick(48'000), "metronomeTick", 0.1},
                          Case{SoundClips::MarimbaSingle(22'050), "marimbaSingle", 1.0}}) {
        ASSERT_TRUE(c.clip.samples);
        EXPECT_EQ(c.clip.name, c.name);
        EXPECT_GT(c.clip.LengthSeconds(), 0.02);
        EXPECT_LE(c.clip.LengthSeconds(), c.maxSeconds);
        float peak = 0;
        for (float s : *c.clip.samples) {
            // Checked per sample because std::max keeps the old peak when compared with a NaN,
            // which would hide it.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.1f) << c.name;
        EXPECT_LE(peak, 1.0f) << c.name;
        // Starts softly (no click) and has died away at the end.
        EXPECT_LT(std::fabs(c.clip.samples->front()), 0.05f) << c.name;
        EXPECT_LT(std::fabs(c.clip.samples->back()), 0.05f) << c.name;
    }
}

TEST(SoundClipsTest, TheDoubleNoteHasTwoOnsets) {
    const SoundClip clip = SoundClips::MarimbaDouble(48'000);
    const auto& s = *clip.samples;
    // Sums the squared samples of a time window; 0.16 to 0.18 s covers about 960 samples.
    auto energy = [&](double from, double to) {
        double e = 0;
        for (size_t i = static_cast<size_t>(from * 48'000); i < static_cast<size_t>(to * 48'000); ++i)
            e += s[i] * s[i];
        return e;
    };
    // A single dying note would have less energy in the later window of equal length.
    EXPECT_GT(energy(0.16, 0.18), 2 * energy(0.13, 0.15));
}

} // namespace
