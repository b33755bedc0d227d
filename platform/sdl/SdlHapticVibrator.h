#pragma once

// The vibrator on SDL's haptic (rumble) devices: the first device that can rumble, if any.
// A typical desktop has none, so HasVibrator is false there and every request is dropped.
//  - one-shot vibrations are one rumble
//  - patterns (pause, vibration, pause, ...) are stepped by Update on the frame loop
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "platform/DebugLog.h"
#include "platform/FrameDue.h"
#include "platform/Vibrator.h"

class SdlHapticVibrator final : public Vibrator {
  public:
    explicit SdlHapticVibrator(DebugLog& log);
    ~SdlHapticVibrator() override;
    SdlHapticVibrator(const SdlHapticVibrator&) = delete;
    SdlHapticVibrator& operator=(const SdlHapticVibrator&) = delete;

    bool HasVibrator() override { return haptic_ != nullptr; }
    void Vibrate(int64_t milliseconds) override;
    void Vibrate(const std::vector<int64_t>& pattern, int repeat) override;
    void StandardVibration() override { Vibrate(400); }

    void Update();
    // The end of the pattern's current step; none without a pattern.
    FrameDue NextFrameDue() const;

  private:
    SDL_Haptic* haptic_ = nullptr;
    std::vector<int64_t> pattern_;
    int repeat_ = -1;
    size_t step_ = 0;
    uint64_t stepEndsAt_ = 0;
};
