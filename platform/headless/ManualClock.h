#pragma once

// The clock of tests and headless runs: wall time and frame time move only when told to.
//  - WallClock: starts at a fixed instant (or the one given), moves with Advance
//  - FrameClock: Advance also moves the frame time; StepFrame counts a frame
#include "platform/FrameClock.h"
#include "platform/WallClock.h"

class ManualClock final : public WallClock, public FrameClock {
  public:
    explicit ManualClock(int64_t utcTicks = DefaultStart()) : utcTicks_(utcTicks) {}

    // 2026-06-15 12:00:00 UTC: a fixed day, so tests do not depend on when they run.
    static constexpr int64_t DefaultStart() { return 639'171'216'000'000'000; }

    int64_t UtcNowTicks() const override { return utcTicks_; }
    double Time() const override { return time_; }
    int FrameCount() const override { return frameCount_; }
    double DeltaTime() const override { return deltaTime_; }

    void SetUtcTicks(int64_t ticks) { utcTicks_ = ticks; }
    void AdvanceSeconds(double seconds) {
        utcTicks_ += static_cast<int64_t>(seconds * 10'000'000);
        time_ += seconds;
    }
    // One frame of the given length: the clocks move, then the frame is counted.
    void StepFrame(double seconds) {
        AdvanceSeconds(seconds);
        deltaTime_ = seconds;
        ++frameCount_;
    }

  private:
    int64_t utcTicks_;
    double time_ = 0;
    double deltaTime_ = 0;
    int frameCount_ = 0;
};
