#include "platform/sdl/AudioLagMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

namespace {

constexpr int Rate = 48'000;
constexpr uint64_t Buffer = 480; // 10 ms

// Feeds the meter `seconds` of callbacks of a device that takes `Buffer` samples each time it
// has played them, its clock running `ppm` fast against ours; `lateBy(k)` delays callback k
// (a busy machine) without changing what the device has played by then.
AudioLagMeter Play(double seconds, double ppm, const std::function<double(int)>& lateBy = nullptr) {
    AudioLagMeter meter(Rate);
    const double period = static_cast<double>(Buffer) / Rate / (1 + ppm * 1e-6);
    for (int k = 0; k * period < seconds; ++k)
        meter.Callback(100.0 + k * period + (lateBy ? lateBy(k) : 0.0), Buffer);
    return meter;
}

TEST(AudioLagMeterTest, ASteadyOutputShowsNoGrowthHoweverLateItsCallbacksCome) {
    for (const auto& [name, lateBy] : std::vector<std::pair<const char*, std::function<double(int)>>>{
             {"on time", nullptr},
             {"up to 3 ms late", [](int k) { return (k * 7919 % 31) * 0.0001; }},
             {"one 25 ms late in the baseline", [](int k) { return k == 150 ? 0.025 : 0.0; }},
             {"every fifth 8 ms late", [](int k) { return k % 5 == 0 ? 0.008 : 0.0; }},
         }) {
        const AudioLagMeter meter = Play(30, 0, lateBy);
        EXPECT_TRUE(meter.HasBaseline()) << name;
        EXPECT_NEAR(meter.Growth(), 0, 0.0005) << name;
    }
}

TEST(AudioLagMeterTest, AnOutputThatTakesMoreThanItPlaysShowsItsGrowingLag) {
    // 250 ppm: the 15 ms a minute SDL over PulseAudio was seen to gain.
    EXPECT_NEAR(Play(64, 250).Growth(), 0.015, 0.001);
    EXPECT_NEAR(Play(64, -100).Growth(), -0.006, 0.001) << "a lag that shrinks";
}

TEST(AudioLagMeterTest, ALagThatStepsUpIsSeenWhateverTheLoadDoesMeanwhile) {
    // The device takes 10 ms more at once at 20 s (its queue grew by a buffer); meanwhile the
    // machine's load comes or goes, so that every window of one part of the run holds a
    // callback 12 ms late.
    const auto lateIn = [](double from, double to) {
        return [from, to](double t) { return t >= from && t < to && std::fmod(t, 1.0) < 0.01 ? 0.012 : 0.0; };
    };
    for (const auto& [name, late, step] :
         std::vector<std::tuple<const char*, std::function<double(double)>, double>>{
             {"load from 15 s on", lateIn(15, 1e9), 0.010},
             {"load in the baseline only", lateIn(0, 5), 0.010},
             {"load from 15 s on, no step", lateIn(15, 1e9), 0.0},
         }) {
        AudioLagMeter meter(Rate);
        const double period = static_cast<double>(Buffer) / Rate;
        bool stepped = false;
        for (int k = 0; k * period < 30; ++k) {
            const double t = k * period;
            uint64_t samples = Buffer;
            if (!stepped && t >= 20 && step > 0) {
                samples += static_cast<uint64_t>(step * Rate);
                stepped = true;
            }
            meter.Callback(100.0 + t + late(t), samples);
        }
        EXPECT_NEAR(meter.Growth(), step, 0.001) << name;
    }
}

TEST(AudioLagMeterTest, TheStartUpBurstAndTheFirstWindowsSetNoGrowth) {
    AudioLagMeter meter(Rate);
    for (int k = 0; k < 8; ++k) // the device fills its buffer at once
        meter.Callback(5.0, Buffer);
    for (int k = 1; k < 200; ++k) {
        meter.Callback(5.0 + k * 0.01, Buffer);
        EXPECT_EQ(meter.Growth(), 0) << "before the baseline is known";
    }
    EXPECT_FALSE(meter.HasBaseline());
    for (int k = 200; k < 1000; ++k)
        meter.Callback(5.0 + k * 0.01, Buffer);
    EXPECT_TRUE(meter.HasBaseline());
    EXPECT_NEAR(meter.Growth(), 0, 0.0005);
}

} // namespace
