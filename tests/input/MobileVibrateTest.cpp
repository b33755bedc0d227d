/*
 * Checks which requests MobileVibrate sends for its calls, using a vibrator that records instead
 * of vibrating. Except in the last test, which passes a null pointer, a fresh recorder is handed
 * over by address, the haptic calls are made, and the recorded requests and counters are compared.
 * The recorder is declared before the object that points at it, so it is destroyed after it.
 */
#include "input/MobileVibrate.h"

#include <gtest/gtest.h>

#include "platform/headless/RecordingVibrator.h"

namespace {

using Request = RecordingVibrator::Request;

TEST(MobileVibrateTest, FirstTapAsksOnceAndVibratesTwentyMilliseconds) {
    RecordingVibrator vibrator(true);
    MobileVibrate haptics(&vibrator);
    haptics.Tap();
    haptics.Tap();
    // Asked outright after two taps, the count must still be 1: the answer from the first tap is
    // kept and reused.
    haptics.DeviceHasHapticVibration();
    EXPECT_EQ(vibrator.hasVibratorCalls, 1);
    EXPECT_EQ(vibrator.requests, (std::vector<Request>{{{20}, -1}, {{20}, -1}}));
}

TEST(MobileVibrateTest, PatternsArePlayedOnce) {
    RecordingVibrator vibrator(true);
    MobileVibrate haptics(&vibrator);
    haptics.Success();
    haptics.Failure();
    // The trailing -1 is the repeat index and means the pattern does not start over.
    EXPECT_EQ(vibrator.requests,
              (std::vector<Request>{{{1, 20, 300, 20, 100, 20, 100, 20}, -1}, {{1, 20, 100, 100}, -1}}));
}

TEST(MobileVibrateTest, WhatReachesThePlatformByDeviceAndSwitch) {
    struct Case {
        const char* what;
        bool hasVibrator;
        bool enabled;
        size_t requests; // after Tap, Success, Failure
        int standard;    // after HardVibrate
        int hasVibratorCalls;
    };
    for (const Case& c : {
             Case{"vibrator, enabled", true, true, 3, 1, 1},
             Case{"no vibrator: only the standard vibration", false, true, 0, 1, 1},
             Case{"switched off: nothing, and no need to ask", true, false, 0, 0, 1},
             Case{"no vibrator, switched off", false, false, 0, 0, 1},
         }) {
        RecordingVibrator vibrator(c.hasVibrator);
        MobileVibrate haptics(&vibrator);
        haptics.enabled = c.enabled;
        haptics.Tap();
        haptics.Success();
        haptics.Failure();
        haptics.HardVibrate();
        EXPECT_EQ(vibrator.requests.size(), c.requests) << c.what;
        EXPECT_EQ(vibrator.standardVibrations, c.standard) << c.what;
        // An upper bound, not an exact count: switched off, a call may return before asking, so 0
        // passes as well as 1.
        EXPECT_LE(vibrator.hasVibratorCalls, c.hasVibratorCalls) << c.what;
    }
}

TEST(MobileVibrateTest, HardVibrateDoesNotAskForAVibrator) {
    RecordingVibrator vibrator(false);
    MobileVibrate haptics(&vibrator);
    haptics.HardVibrate();
    EXPECT_EQ(vibrator.hasVibratorCalls, 0);
    EXPECT_EQ(vibrator.standardVibrations, 1);
}

TEST(MobileVibrateTest, WithoutAVibratorServiceEverythingIsQuiet) {
    // Only the first call returns something to compare; the others pass by coming back without
    // touching the null pointer.
    MobileVibrate haptics(nullptr);
    EXPECT_FALSE(haptics.DeviceHasHapticVibration());
    haptics.Tap();
    haptics.Success();
    haptics.Failure();
    haptics.HardVibrate();
}

} // namespace
