#pragma once

// The platform one run of the App stands on: the services its screens use and the beat of the
// frame loop. The App chooses one at start-up (see ScriptedPlatform and DesktopPlatform) and
// knows nothing else about where it runs.
#include <string>

#include "platform/AppPresence.h"
#include "platform/AudioVoice.h"
#include "platform/Clipboard.h"
#include "platform/FrameClock.h"
#include "platform/FrameDue.h"
#include "platform/FrameRateControl.h"
#include "platform/NotificationService.h"
#include "platform/ScreenWake.h"
#include "platform/TouchInput.h"
#include "platform/UserFiles.h"
#include "platform/Vibrator.h"
#include "platform/WallClock.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Widget.h"

// What happened between two frames.
struct FrameEvents {
    // The system ends the app (it is being shut down): nothing can be asked any more.
    bool quitRequested = false;
    // The user closed the window: the app may ask first, as leaving a screen would.
    bool closeRequested = false;
    bool wentToBackground = false;
    bool returnedToForeground = false;
    // The platform's own back gesture (Escape, a mouse's back button): the back swipe's action.
    bool backRequested = false;
};

class AppPlatform {
  public:
    virtual ~AppPlatform() = default;

    virtual const WallClock& Clock() const = 0;
    virtual const FrameClock& Frames() const = 0;
    virtual const TouchInput& Touch() const = 0;
    virtual AudioVoice& Audio() = 0;
    virtual int AudioSampleRate() const = 0;
    virtual NotificationService& Notifications() = 0;
    // Null when the platform has no vibrator service at all.
    virtual Vibrator* VibratorService() = 0;
    virtual ScreenWake& Wake() = 0;
    virtual Clipboard& SystemClipboard() = 0;
    virtual FrameRateControl& FrameRate() = 0;
    virtual SafeArea& Safe() = 0;
    // Null where the user reaches the app's folders themselves (the desktop).
    virtual UserFiles* UserFileExchange() { return nullptr; }

    // Starts a frame: the clocks move on and this frame's input is gathered.
    virtual FrameEvents BeginFrame() = 0;
    // Work of the platform's own services that must run on the frame loop (held notifications,
    // vibration patterns).
    virtual void ServiceFrame() {}
    // How soon the app needs its next frame if no input comes first, told before EndFrame. A
    // platform whose frames are stepped by hand only remembers it.
    virtual void SetNextFrameDue(FrameDue due) { nextFrameDue_ = due; }
    FrameDue NextFrameDue() const { return nextFrameDue_; }
    // Ends a frame: draws the tree where there is a window, then waits for the next frame's
    // moment where time is real.
    virtual void EndFrame(Widget& root) = 0;
    // A PNG of the tree as the last frame showed it; false where nothing is drawn or the file
    // cannot be written.
    virtual bool SaveScreenshot(Widget& root, const std::string& path) = 0;
    virtual AppPresence Presence() const = 0;
    virtual BackgroundRun InBackground() const = 0;

  private:
    FrameDue nextFrameDue_ = FrameDue::EveryFrame();
};
