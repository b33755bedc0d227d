#pragma once

// The platform of the app in a browser: the SDL window on the page's full-size canvas
// (WebGL2), touch and mouse input, the real clocks, SDL audio on Web Audio (the page lets it
// start on the first tap), and the browser's vibration, clipboard, screen wake lock and
// notifications (BrowserServices). The page hidden is the app in the background; the frame
// loop runs on there at the slow beat the browser allows, and the workout goes on in it.
// Between frames the page waits for the browser (BrowserFrameWait); its history is the
// screens' (BrowserHistory).
#include <memory>
#include <optional>
#include <string>

#include "app/AppPlatform.h"
#include "app/LastErrorLog.h"
#include "app/desktop/DesktopKeys.h"
#include "platform/DebugLog.h"
#include "platform/posix/SystemClock.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/web/BrowserHistory.h"

class SdlAudioVoice;
class BrowserAudioVoice;
class BrowserClipboard;
class BrowserNotifications;
class BrowserScreenWake;
class BrowserUserFiles;
class BrowserVibrator;
class DomLayer;
class WebAccessibility;
class WebTextEditing;

class WebPlatform final : public AppPlatform {
  public:
    static std::unique_ptr<WebPlatform> Open(DebugLog& log, std::string& error);
    ~WebPlatform() override;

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
    UserFiles* UserFileExchange() override;

    FrameEvents BeginFrame() override;
    void ServiceFrame() override;
    void SetNextFrameDue(FrameDue due) override;
    void EndFrame(Widget& root) override;
    bool SaveScreenshot(Widget& root, const std::string& path) override;
    AppPresence Presence() const override;
    // Where the last frame drew a widget, in window pixels (CSS pixels of the page).
    std::optional<WidgetRect> LastRect(const Widget& widget) const;
    BackgroundRun InBackground() const override { return BackgroundRun::KeepsPlaying; }

  private:
    explicit WebPlatform(DebugLog& log);

    LastErrorLog windowLog_;
    SystemWallClock wallClock_;
    SteadyFrameClock frameClock_;
    SafeArea safeArea_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlAudioVoice> audio_;
    std::unique_ptr<BrowserAudioVoice> voice_;
    std::unique_ptr<BrowserNotifications> notifications_;
    std::unique_ptr<BrowserVibrator> vibrator_;
    std::unique_ptr<BrowserScreenWake> screenWake_;
    std::unique_ptr<BrowserClipboard> clipboard_;
    // The page's text input and accessibility mirror over the canvas.
    std::unique_ptr<DomLayer> dom_;
    std::unique_ptr<WebTextEditing> textEditing_;
    std::unique_ptr<WebAccessibility> accessibility_;
    std::unique_ptr<BrowserUserFiles> userFiles_;
    DesktopKeys keys_;
    BrowserHistory history_;
};
