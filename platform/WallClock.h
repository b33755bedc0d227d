#pragma once

#include <cstdint>

// The device clock. Every "now" in the app comes from here, so tests can set the time.
// Ticks are 100-ns intervals since 0001-01-01 00:00:00 UTC.
class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual int64_t UtcNowTicks() const = 0;
};
