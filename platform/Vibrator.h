#pragma once

#include <cstdint>
#include <vector>

// The device's vibrator service.
class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual bool HasVibrator() = 0;
    virtual void Vibrate(int64_t milliseconds) = 0;
    // Alternating pause and vibration lengths in milliseconds, starting with a pause;
    // repeat is the index to loop from, or -1 to play once.
    virtual void Vibrate(const std::vector<int64_t>& pattern, int repeat) = 0;
    // The platform's own standard vibration, whatever the device answers to HasVibrator.
    virtual void StandardVibration() = 0;
};
