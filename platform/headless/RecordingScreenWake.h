#pragma once

#include <vector>

#include "platform/ScreenWake.h"

class RecordingScreenWake final : public ScreenWake {
  public:
    void SetScreenSleep(ScreenSleep value) override {
        mode = value;
        changes.push_back(value);
    }
    ScreenSleep mode = ScreenSleep::SystemSetting;
    std::vector<ScreenSleep> changes;
};
