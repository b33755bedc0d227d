#pragma once

// The real clocks.
//  - WallClock: the system's real-time clock (UTC)
//  - FrameClock: a steady clock since construction; the frame loop calls BeginFrame once per frame
#include <chrono>

#include "platform/FrameClock.h"
#include "platform/WallClock.h"

class SystemWallClock final : public WallClock {
  public:
    int64_t UtcNowTicks() const override;
};

class SteadyFrameClock final : public FrameClock {
  public:
    SteadyFrameClock();
    void BeginFrame();
    double Time() const override { return time_; }
    int FrameCount() const override { return frameCount_; }
    double DeltaTime() const override { return deltaTime_; }

  private:
    std::chrono::steady_clock::time_point start_;
    double time_ = 0;
    double deltaTime_ = 0;
    int frameCount_ = 0;
};
