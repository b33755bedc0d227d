#pragma once

// Haptic feedback: a short tap for button presses and counter steps, a success and a failure
// pattern, and the platform's standard vibration for a count-down that ends in front of the
// user. The device is asked once per run whether it has a vibrator.
//
// Without a vibrator service at all (null), every operation does nothing.
#include <cstdint>
#include <vector>

#include "platform/Vibrator.h"

class MobileVibrate {
  public:
    explicit MobileVibrate(Vibrator* vibratorService) : vibrator(vibratorService) {}

    bool DeviceHasHapticVibration();
    void Tap();
    void Success();
    void Failure();
    void HardVibrate();

    // The master switch of all haptics; nothing in the app turns it off.
    bool enabled = true;

    static constexpr int64_t tapMilliseconds = 20;
    static const std::vector<int64_t>& SuccessPattern();
    static const std::vector<int64_t>& FailurePattern();

  private:
    Vibrator* vibrator;
    bool vibratorChecked = false;
    bool vibratorAvailable = false;
};
