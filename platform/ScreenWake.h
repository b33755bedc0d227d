#pragma once

enum class ScreenSleep { KeepAwake, SystemSetting };

// Keeps the screen on while a timer runs, and hands it back to the system's sleep setting.
class ScreenWake {
  public:
    virtual ~ScreenWake() = default;
    virtual void SetScreenSleep(ScreenSleep mode) = 0;
};
