#pragma once

// The device's own services on the desktop: SDL audio (falling back to the dummy driver),
// libnotify notifications, SDL haptics, SDL's clipboard and screen-saver inhibition. The
// desktop window and live script runs share them.
//  - without a window of its own, the clipboard still needs SDL's video (an X display); where
//    there is none the clipboard is gone, which the log says once
#include <memory>

#include "app/LiveServices.h"
#include "platform/DebugLog.h"
#include "platform/FrameDue.h"
#include "platform/WallClock.h"

class LibnotifyService;
class SdlAudioVoice;
class SdlClipboard;
class SdlHapticVibrator;
class SdlScreenWake;

class DesktopServices final : public LiveServices {
  public:
    enum class Video { StartedByWindow, OwnForClipboard };

    DesktopServices(const WallClock& clock, Video video, DebugLog& log);
    ~DesktopServices() override;
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    AudioVoice& Audio() override;
    int AudioSampleRate() const override;
    NotificationService& Notifications() override;
    Vibrator* VibratorService() override;
    ScreenWake& Wake() override;
    Clipboard& SystemClipboard() override;
    void ServiceFrame() override;
    // When a vibration pattern in progress next needs a frame.
    FrameDue NextFrameDue() const;

  private:
    bool ownVideo_ = false;
    std::unique_ptr<SdlAudioVoice> audio_;
    std::unique_ptr<LibnotifyService> notifications_;
    std::unique_ptr<SdlHapticVibrator> vibrator_;
    std::unique_ptr<SdlScreenWake> screenWake_;
    std::unique_ptr<SdlClipboard> clipboard_;
};
