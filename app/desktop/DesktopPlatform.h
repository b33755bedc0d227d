#pragma once

// The platform of a normal run: the SDL window with its touch and mouse input, the real clocks,
// SDL audio (falling back to the dummy driver), libnotify notifications, SDL haptics, SDL's
// clipboard and screen-saver inhibition. Frames come at the target rate, a few a second in the
// background, without busy-waiting; idle in the foreground, only when input arrives or the app or
// a vibration pattern needs one. Escape and the mouse's back button are the back gesture;
// Space and Enter tap the buttons they stand for (DesktopKeys).
#include <memory>
#include <string>

#include "app/AppPlatform.h"
#include "app/LastErrorLog.h"
#include "platform/DebugLog.h"
#include "platform/posix/SystemClock.h"
#include "platform/sdl/SdlWindow.h"

class LibnotifyService;
class SdlAudioVoice;
class SdlClipboard;
class SdlHapticVibrator;
class SdlScreenWake;

class DesktopPlatform final : public AppPlatform {
  public:
    // Null (with the reason in `error`) when no window can be opened, for example without a display.
    // The window keeps the size the user gives it in `dataFolder`.
    static std::unique_ptr<DesktopPlatform> Open(const std::string& dataFolder, DebugLog& log,
                                                 std::string& error);
    ~DesktopPlatform() override;

    const WallClock& Clock() const override { return wallClock_; }
    const FrameClock& Frames() const override { return frameClock_; }
    const TouchInput& Touch() const override;
    AudioVoice& Audio() override;
    int AudioSampleRate() const override;
    NotificationService& Notifications() override;
    Vibrator* VibratorService() override;
    ScreenWake& Wake() override;
    Clipboard& SystemClipboard() override;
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
    std::unique_ptr<SdlAudioVoice> audio_;
    std::unique_ptr<LibnotifyService> notifications_;
    std::unique_ptr<SdlHapticVibrator> vibrator_;
    std::unique_ptr<SdlScreenWake> screenWake_;
    std::unique_ptr<SdlClipboard> clipboard_;
    std::vector<WindowKey> pendingKeys_; // Space and Enter, pressed since the last drawn frame
};
