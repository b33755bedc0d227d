#pragma once

// Keep-awake as recorded changes; given a screen wake to pass them on to (a live script run),
// that one keeps the screen on.
#include <vector>

#include "platform/ScreenWake.h"

class RecordingScreenWake final : public ScreenWake {
  public:
    explicit RecordingScreenWake(ScreenWake* passOnTo = nullptr) : passOnTo_(passOnTo) {}

    void SetScreenSleep(ScreenSleep value) override {
        mode = value;
        changes.push_back(value);
        if (passOnTo_) passOnTo_->SetScreenSleep(value);
    }
    ScreenSleep mode = ScreenSleep::SystemSetting;
    std::vector<ScreenSleep> changes;

  private:
    ScreenWake* passOnTo_;
};
