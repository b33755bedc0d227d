#include "app/web/WebPlatform.h"

#include <emscripten.h>

#include "app/desktop/DesktopKeys.h"
#include "platform/sdl/SdlAudioVoice.h"
#include "platform/web/BrowserServices.h"

// clang-format off
EM_JS(int, bl_page_width, (), { return window.innerWidth || 400; });
EM_JS(int, bl_page_height, (), { return window.innerHeight || 800; });
// clang-format on

std::unique_ptr<WebPlatform> WebPlatform::Open(DebugLog& log, std::string& error) {
    std::unique_ptr<WebPlatform> platform(new WebPlatform(log));
    SdlWindowOptions options;
    options.width = bl_page_width();
    options.height = bl_page_height();
    options.fontPath = "/fonts/DejaVuSans.ttf";
    platform->window_ = SdlWindow::Open(options, platform->safeArea_, platform->windowLog_);
    if (!platform->window_) {
        error = platform->windowLog_.LastError();
        return nullptr;
    }
    platform->windowLog_.PassOnErrors();
    platform->audio_ = std::make_unique<SdlAudioVoice>(log);
    platform->notifications_ = std::make_unique<BrowserNotifications>(platform->wallClock_);
    platform->vibrator_ = std::make_unique<BrowserVibrator>();
    platform->screenWake_ = std::make_unique<BrowserScreenWake>();
    platform->clipboard_ = std::make_unique<BrowserClipboard>();
    return platform;
}

WebPlatform::WebPlatform(DebugLog& log) : windowLog_(log) {}

WebPlatform::~WebPlatform() {
    audio_.reset();
    window_.reset();
}

const TouchInput& WebPlatform::Touch() const {
    return window_->Touch();
}
AudioVoice& WebPlatform::Audio() {
    return *audio_;
}
int WebPlatform::AudioSampleRate() const {
    return audio_->SampleRate();
}
NotificationService& WebPlatform::Notifications() {
    return *notifications_;
}
Vibrator* WebPlatform::VibratorService() {
    return vibrator_.get();
}
ScreenWake& WebPlatform::Wake() {
    return *screenWake_;
}
Clipboard& WebPlatform::SystemClipboard() {
    return *clipboard_;
}
FrameRateControl& WebPlatform::FrameRate() {
    return *window_;
}
AppPresence WebPlatform::Presence() const {
    return window_->Presence();
}

FrameEvents WebPlatform::BeginFrame() {
    frameClock_.BeginFrame();
    const FrameInput input = window_->PollEvents();
    FrameEvents events{input.quitRequested, input.wentToBackground, input.returnedToForeground};
    for (WindowKey key : input.keys) {
        if (key == WindowKey::Back)
            events.backRequested = true;
        else
            pendingKeys_.push_back(key);
    }
    return events;
}

void WebPlatform::ServiceFrame() {
    notifications_->Update();
}

void WebPlatform::EndFrame(Widget& root) {
    std::vector<WindowKey> keys;
    keys.swap(pendingKeys_);
    for (WindowKey key : keys)
        DesktopKeys::Press(root, key);
    window_->Render(root);
    window_->Present();
    window_->WaitForNextFrame();
}

bool WebPlatform::SaveScreenshot(Widget& root, const std::string& path) {
    window_->Render(root);
    const bool saved = window_->SaveScreenshotPng(path);
    window_->Present();
    return saved;
}
