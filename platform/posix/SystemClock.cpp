/*
 * Gives wall time in 100 ns ticks, and frame times that hold still between BeginFrame calls.
 */
#include "platform/posix/SystemClock.h"

#include <ctime>

int64_t SystemWallClock::UtcNowTicks() const {
    constexpr int64_t unixEpochTicks = 621'355'968'000'000'000;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return unixEpochTicks + static_cast<int64_t>(now.tv_sec) * 10'000'000 + now.tv_nsec / 100;
}

SteadyFrameClock::SteadyFrameClock() : start_(std::chrono::steady_clock::now()) {}

void SteadyFrameClock::BeginFrame() {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // The first frame has no predecessor, so the time since construction is not counted.
    deltaTime_ = frameCount_ == 0 ? 0 : now - time_;
    time_ = now;
    ++frameCount_;
}
