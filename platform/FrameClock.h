#pragma once

// The frame loop's clock: seconds since the app started as seen by the current frame,
// the frame count and the last frame's duration. Only the held-button repeat reads it;
// timers use the wall clock.
class FrameClock {
  public:
    virtual ~FrameClock() = default;
    virtual double Time() const = 0;
    virtual int FrameCount() const = 0;
    virtual double DeltaTime() const = 0;
};
