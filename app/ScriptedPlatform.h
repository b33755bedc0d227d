#pragma once

// The platform of scripted runs: time moves only frame by frame on a manual clock, and sound,
// notifications, vibrations, the clipboard and keep-awake are recorded instead of reaching the
// device, so a script sees the same thing on every run.
//  - headless: no window at all; the screen is 540x960 pixels
//  - with a window attached (for screenshots): it draws each frame as fast as it can
//  - touch comes from the script (ScriptedTouch), never from the window
//  - a frame lasts 1/60 s (the target frame rate), 1/4 s while in the background, like the
//    window's slow background beat
//  - in the background it keeps running as the desktop window does, or is suspended as a phone
//    app is (`backgroundRun`)
#include <memory>
#include <string>

#include "app/AppPlatform.h"
#include "app/ScriptWindow.h"
#include "platform/headless/HeadlessFrameRate.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/headless/RecordingClipboard.h"
#include "platform/headless/RecordingNotifications.h"
#include "platform/headless/RecordingScreenWake.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/headless/ScriptedTouch.h"

class ScriptedPlatform final : public AppPlatform {
  public:
    static constexpr int ScreenWidth = 540;
    static constexpr int ScreenHeight = 960;
    static constexpr double BackgroundFrameSeconds = 0.25;

    // Without a window, the screen is ScreenWidth x ScreenHeight pixels.
    ScriptedPlatform();
    // Draws into `window` (opened on this platform's safe area) from now on.
    void AttachWindow(std::unique_ptr<ScriptWindow> window);
    ~ScriptedPlatform() override;

    const WallClock& Clock() const override { return clock; }
    const FrameClock& Frames() const override { return clock; }
    const TouchInput& Touch() const override { return touch; }
    AudioVoice& Audio() override { return audio; }
    int AudioSampleRate() const override { return 48'000; }
    NotificationService& Notifications() override { return notifications; }
    Vibrator* VibratorService() override { return &vibrator; }
    ScreenWake& Wake() override { return screenWake; }
    Clipboard& SystemClipboard() override { return clipboard; }
    FrameRateControl& FrameRate() override { return frameRate; }
    SafeArea& Safe() override { return safeArea; }

    FrameEvents BeginFrame() override;
    void EndFrame(Widget& root) override;
    bool SaveScreenshot(Widget& root, const std::string& path) override;
    AppPresence Presence() const override { return presence_; }
    BackgroundRun InBackground() const override { return backgroundRun; }

    // Take effect with the next frame.
    void GoToBackground() { wantedPresence_ = AppPresence::Background; }
    void ReturnToForeground() { wantedPresence_ = AppPresence::Foreground; }
    // The platform's back gesture (a desktop's Escape key).
    void PressBack() { backPending_ = true; }
    double FrameSeconds() const;
    bool HasWindow() const { return window_ != nullptr; }

    ManualClock clock;
    ScriptedTouch touch{ScreenWidth, ScreenHeight};
    RecordingAudio audio{&clock};
    RecordingNotifications notifications;
    RecordingVibrator vibrator{true};
    RecordingScreenWake screenWake;
    RecordingClipboard clipboard;
    HeadlessFrameRate frameRate;
    SafeArea safeArea;
    BackgroundRun backgroundRun = BackgroundRun::KeepsRunning;

  private:
    std::unique_ptr<ScriptWindow> window_;
    AppPresence presence_ = AppPresence::Foreground;
    AppPresence wantedPresence_ = AppPresence::Foreground;
    bool backPending_ = false;
};
