#pragma once

// The platform of scripted runs. On its manual clock time moves only frame by frame, and
// sound, notifications, vibrations, the clipboard and keep-awake are recorded instead of
// reaching the device, so a script sees the same thing on every run.
//  - headless: no window at all; the screen is 540x960 pixels
//  - with a window attached (for screenshots): it draws each frame as fast as it can
//  - touch comes from the script (ScriptedTouch), never from the window
//  - a frame lasts 1/60 s (the target frame rate), 1/4 s while in the background, like the
//    window's slow background beat
//  - in the background it keeps running as the desktop window does, or is suspended as a phone
//    app is (`backgroundRun`)
// A live run (--live) keeps the recordings but passes every call on to the device's own
// services, and runs on the real clocks: frames come at the same beat in real time, so a wait
// lasts as long as it says, and a window attached for it takes the user's clicks.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/AppPlatform.h"
#include "app/LiveServices.h"
#include "app/ScriptWindow.h"
#include "platform/headless/HeadlessFrameRate.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/headless/RecordingClipboard.h"
#include "platform/headless/RecordingNotifications.h"
#include "platform/headless/RecordingScreenWake.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/headless/ScriptedTouch.h"
#include "platform/posix/SystemClock.h"

class ScriptedPlatform final : public AppPlatform {
  public:
    static constexpr int ScreenWidth = 540;
    static constexpr int ScreenHeight = 960;
    static constexpr double BackgroundFrameSeconds = 0.25;

    // Without a window, the screen is ScreenWidth x ScreenHeight pixels.
    ScriptedPlatform();
    // Draws into `window` (opened on this platform's safe area) from now on.
    void AttachWindow(std::unique_ptr<ScriptWindow> window);
    // From now on the run is live: the real clocks, and every service call passed on to
    // `services` (made on this platform's Clock()). Before the first frame only.
    void GoLive(std::unique_ptr<LiveServices> services);
    ~ScriptedPlatform() override;

    const WallClock& Clock() const override;
    const FrameClock& Frames() const override;
    const TouchInput& Touch() const override { return touch; }
    AudioVoice& Audio() override { return audio; }
    int AudioSampleRate() const override;
    NotificationService& Notifications() override { return notifications; }
    Vibrator* VibratorService() override;
    ScreenWake& Wake() override { return screenWake; }
    Clipboard& SystemClipboard() override { return clipboard; }
    FrameRateControl& FrameRate() override { return frameRate; }
    SafeArea& Safe() override { return safeArea; }

    FrameEvents BeginFrame() override;
    void ServiceFrame() override;
    void EndFrame(Widget& root) override;
    bool SaveScreenshot(Widget& root, const std::string& path) override;
    AppPresence Presence() const override { return presence_; }
    BackgroundRun InBackground() const override { return backgroundRun; }

    // Take effect with the next frame.
    void GoToBackground() { wantedPresence_ = AppPresence::Background; }
    void ReturnToForeground() { wantedPresence_ = AppPresence::Foreground; }
    // The platform's back gesture (a desktop's Escape key).
    void PressBack() { backPending_ = true; }
    // The user closes the window (the app may ask first) / the system ends the app.
    void RequestClose() { closePending_ = true; }
    void RequestQuit() { quitPending_ = true; }
    double FrameSeconds() const;
    bool HasWindow() const { return window_ != nullptr; }
    bool IsLive() const { return live_ != nullptr; }
    // The clock of a live run, for the services GoLive is given.
    const WallClock& SystemClock() const { return systemClock_; }
    // Where the window drew the widget in the last frame; none without a window.
    std::optional<ScreenRect> LastRect(const Widget& widget) const;

    ManualClock clock; // the clocks of a run that is not live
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
    void WaitForNextFrame();

    std::unique_ptr<ScriptWindow> window_;
    AppPresence presence_ = AppPresence::Foreground;
    AppPresence wantedPresence_ = AppPresence::Foreground;
    bool backPending_ = false;
    bool closePending_ = false;
    bool quitPending_ = false;
    // A live run's clocks, services and frame beat.
    SystemWallClock systemClock_;
    SteadyFrameClock steadyClock_;
    std::unique_ptr<LiveServices> live_;
    std::optional<std::chrono::steady_clock::time_point> nextFrameAt_;
};
