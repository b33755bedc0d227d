#pragma once

// Timed waits measured on the frame clock: the frame loop calls RunDue once per frame, and
// every action whose moment has come runs then, in the order of their moments.
#include <vector>

#include "platform/FrameClock.h"
#include "platform/FrameDue.h"
#include "platform/TimedWaits.h"

class FrameTimedWaits final : public TimedWaits {
  public:
    explicit FrameTimedWaits(const FrameClock& clock) : clock_(clock) {}

    WaitId RunAfter(double seconds, std::function<void()> action) override;
    void Cancel(WaitId id) override;
    void RunDue();
    // The earliest wait's moment.
    FrameDue NextFrameDue() const;
    size_t PendingCount() const { return waits_.size(); }

  private:
    struct Wait {
        WaitId id;
        double dueTime;
        std::function<void()> action;
    };
    const FrameClock& clock_;
    std::vector<Wait> waits_;
    WaitId nextId_ = 1;
};
