#include "app/ScriptedPlatform.h"

ScriptedPlatform::ScriptedPlatform() {
    safeArea.ReportScreenSize(ScreenWidth, ScreenHeight);
}

ScriptedPlatform::~ScriptedPlatform() = default;

void ScriptedPlatform::AttachWindow(std::unique_ptr<ScriptWindow> window) {
    window_ = std::move(window);
    if (!window_) return;
    window_->PollEvents();
    touch.SetScreenSize(window_->Width(), window_->Height());
}

double ScriptedPlatform::FrameSeconds() const {
    if (presence_ == AppPresence::Background) return BackgroundFrameSeconds;
    return 1.0 / (frameRate.targetFrameRate > 0 ? frameRate.targetFrameRate : 60);
}

FrameEvents ScriptedPlatform::BeginFrame() {
    FrameEvents events;
    if (window_) {
        window_->PollEvents();
        touch.SetScreenSize(window_->Width(), window_->Height());
    }
    if (wantedPresence_ != presence_) {
        presence_ = wantedPresence_;
        events.wentToBackground = presence_ == AppPresence::Background;
        events.returnedToForeground = presence_ == AppPresence::Foreground;
    }
    events.backRequested = backPending_;
    backPending_ = false;
    clock.StepFrame(FrameSeconds());
    return events;
}

void ScriptedPlatform::EndFrame(Widget& root) {
    if (window_) window_->Draw(root);
    touch.EndFrame();
}

bool ScriptedPlatform::SaveScreenshot(Widget& root, const std::string& path) {
    return window_ && window_->DrawAndSave(root, path);
}
