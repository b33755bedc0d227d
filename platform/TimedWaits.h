#pragma once

#include <functional>

// Actions that run once after a number of seconds, on the frame loop, unless cancelled first.
class TimedWaits {
  public:
    using WaitId = int;
    virtual ~TimedWaits() = default;
    virtual WaitId RunAfter(double seconds, std::function<void()> action) = 0;
    // An id that already ran or was never given does nothing.
    virtual void Cancel(WaitId id) = 0;
};
