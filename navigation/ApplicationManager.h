#pragma once

#include "platform/FrameRateControl.h"

// App-wide settings applied at start-up: the frame rate, and the clock-time format every
// clock text uses.
class ApplicationManager {
  public:
    // Clock times everywhere: hour 0-23 without a leading zero, a colon, two-digit minutes.
    static constexpr const char* timeFormat = "H:mm";
    static constexpr int targetFrameRate = 60;

    explicit ApplicationManager(FrameRateControl& frameRate) {
        frameRate.SetTargetFrameRate(targetFrameRate);
    }
};
