#pragma once

#include "platform/FrameRateControl.h"
#include "text/StringTools.h"

// App-wide settings applied at start-up: the frame rate, and the clock-time format every
// clock text uses.
class ApplicationManager {
  public:
    static constexpr const char* timeFormat = StringTools::clockTimeFormat;
    static constexpr int targetFrameRate = 60;

    explicit ApplicationManager(FrameRateControl& frameRate) {
        frameRate.SetTargetFrameRate(targetFrameRate);
    }
};
