#pragma once

// The frame loop's pace.
class FrameRateControl {
  public:
    virtual ~FrameRateControl() = default;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
};
