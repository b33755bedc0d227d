/*
 * Sends haptics only while enabled is set, and for taps and patterns only after a device check
 * whose answer is kept from the first call.
 */
#include "input/MobileVibrate.h"

const std::vector<int64_t>& MobileVibrate::SuccessPattern() {
    static const std::vector<int64_t> pattern{1, 20, 300, 20, 100, 20, 100, 20};
    return pattern;
}

const std::vector<int64_t>& MobileVibrate::FailurePattern() {
    static const std::vector<int64_t> pattern{1, 20, 100, 100};
    return pattern;
}

bool MobileVibrate::DeviceHasHapticVibration() {
    if (!vibratorChecked) {
        // A null service short-circuits to false, so callers may use the pointer once this method
        // has returned true.
        vibratorAvailable = vibrator && vibrator->HasVibrator();
        vibratorChecked = true;
    }
    return vibratorAvailable;
}

void MobileVibrate::Tap() {
    if (DeviceHasHapticVibration() && enabled) vibrator->Vibrate(tapMilliseconds);
}

void MobileVibrate::Success() {
    if (DeviceHasHapticVibration() && enabled) vibrator->Vibrate(SuccessPattern(), -1);
}

void MobileVibrate::Failure() {
    if (DeviceHasHapticVibration() && enabled) vibrator->Vibrate(FailurePattern(), -1);
}

void MobileVibrate::HardVibrate() {
    // Tests only for a service, not HasVibrator, so this request goes out even where Tap stays
    // silent.
    if (enabled && vibrator) vibrator->StandardVibration();
}
