#pragma once

#include "platform/FrameRateControl.h"

// Headless runs step frames by hand; the target is only remembered.
class HeadlessFrameRate final : public FrameRateControl {
  public:
    void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate = framesPerSecond; }
    int targetFrameRate = 0;
};
