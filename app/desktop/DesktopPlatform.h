#pragma once

// The platform of a normal run: the SDL window with its touch and mouse input, the real clocks
// and the desktop's own services (DesktopServices). Frames come at the target rate, a few a
// second in the background, without busy-waiting; idle in the foreground, only when input
// arrives or the app or a vibration pattern needs one. Escape and the mouse's back button are the
// back gesture; Space and Enter tap the buttons they stand for (DesktopKeys).
#include <memory>
#include <string>

#include "app/AppPlatform.h"
#include "app/LastErrorLog.h"
#include "app/desktop/DesktopKeys.h"
#include "app/desktop/DesktopServices.h"
#include "platform/DebugLog.h"
#include "platform/posix/SystemClock.h"
#include "platform/sdl/SdlWindow.h"

class DesktopPlatform final : public AppPlatform {
  public:
    // Null (with the reason in `error`) when no window can be opened, for example without a display.
    // The window keeps the size the user gives it in `dataFolder`.
    static std::unique_ptr<DesktopPlatform> Open(const std::string& dataFolder, DebugLog& log,
                                                 std::string& error);
    ~DesktopPlatform() override;
    // The app handles the ending signals itself (TerminationSignals), so SDL must not turn them
    // into a window close; before any window opens.
    static void LeaveSignalsToTheApp();
    // Wakes a frame loop that waits for input; from any thread.
    static void WakeFrameLoop();

    const WallClock& Clock() const override { return wallClock_; }
    const FrameClock& Frames() const override { return frameClock_; }
    const TouchInput& Touch() const override;
    AudioVoice& Audio() override { return services_->Audio(); }
    int AudioSampleRate() const override { return services_->AudioSampleRate(); }
    NotificationService& Notifications() override { return services_->Notifications(); }
    Vibrator* VibratorService() override { return services_->VibratorService(); }
    ScreenWake& Wake() override { return services_->Wake(); }
    Clipboard& SystemClipboard() override { return services_->SystemClipboard(); }
    FrameRateControl& FrameRate() override;
    SafeArea& Safe() override { return safeArea_; }

    FrameEvents BeginFrame() override;
    void ServiceFrame() override;
    void SetNextFrameDue(FrameDue due) override;
    void EndFrame(Widget& root) override;
    bool SaveScreenshot(Widget& root, const std::string& path) override;
    AppPresence Presence() const override;
    // Minimised, the window's frame loop runs on at its slow beat.
    BackgroundRun InBackground() const override { return BackgroundRun::KeepsRunning; }

  private:
    explicit DesktopPlatform(DebugLog& log);

    LastErrorLog windowLog_;
    SystemWallClock wallClock_;
    SteadyFrameClock frameClock_;
    SafeArea safeArea_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<DesktopServices> services_;
    DesktopKeys keys_;
};
