#pragma once

// The device's own services for a live script run (--live): what the recording fakes pass
// every call on to. The desktop build makes them from SDL and libnotify (DesktopServices).
#include "platform/AudioVoice.h"
#include "platform/Clipboard.h"
#include "platform/NotificationService.h"
#include "platform/ScreenWake.h"
#include "platform/Vibrator.h"

class LiveServices {
  public:
    virtual ~LiveServices() = default;
    virtual AudioVoice& Audio() = 0;
    virtual int AudioSampleRate() const = 0;
    virtual NotificationService& Notifications() = 0;
    // Null when there is no vibrator service at all.
    virtual Vibrator* VibratorService() = 0;
    virtual ScreenWake& Wake() = 0;
    virtual Clipboard& SystemClipboard() = 0;
    // The services' own work on the frame loop (held notifications, vibration patterns, the
    // audio output's timing).
    virtual void ServiceFrame() = 0;
};
