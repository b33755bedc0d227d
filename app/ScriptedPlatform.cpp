/*
 * Gives the app its frames, input and clocks during a scripted run. What a script asks for between
 * frames is held in members until BeginFrame hands it out once and moves time on. EndFrame then
 * draws, closes the touch frame and, in a live run, sleeps until the next beat. Whether live_ is
 * set decides between the manual clock and the real ones.
 */
#include "app/ScriptedPlatform.h"

#include <thread>

ScriptedPlatform::ScriptedPlatform() {
    safeArea.ReportScreenSize(ScreenWidth, ScreenHeight);
}

ScriptedPlatform::~ScriptedPlatform() = default;

// The touch area takes the window's size at once, so it fits before the first frame; BeginFrame
// repeats this in case the size changes.
void ScriptedPlatform::AttachWindow(std::unique_ptr<ScriptWindow> window) {
    window_ = std::move(window);
    if (!window_) return;
    window_->PollEvents();
    touch.SetScreenSize(window_->Width(), window_->Height());
}

void ScriptedPlatform::GoLive(std::unique_ptr<LiveServices> services) {
    live_ = std::move(services);
    if (!live_) return;
    // The new recorders point at services that live_ owns, so live_ is set before they are made.
    // Assigning them replaces the ones a script may have used before.
    audio = RecordingAudio(&systemClock_, &live_->Audio());
    notifications = RecordingNotifications(&live_->Notifications());
    vibrator = RecordingVibrator(live_->VibratorService() != nullptr, live_->VibratorService());
    screenWake = RecordingScreenWake(&live_->Wake());
    clipboard = RecordingClipboard(&live_->SystemClipboard());
}

const WallClock& ScriptedPlatform::Clock() const {
    if (live_) return systemClock_;
    return clock;
}

const FrameClock& ScriptedPlatform::Frames() const {
    if (live_) return steadyClock_;
    return clock;
}

int ScriptedPlatform::AudioSampleRate() const {
    return live_ ? live_->AudioSampleRate() : 48'000;
}

Vibrator* ScriptedPlatform::VibratorService() {
    // On a live device without a vibrator the app must see none, though the recorder still exists.
    if (live_ && !live_->VibratorService()) return nullptr;
    return &vibrator;
}

double ScriptedPlatform::FrameSeconds() const {
    if (presence_ == AppPresence::Background) return BackgroundFrameSeconds;
    // A target of 30 gives 1/30 s; zero or less falls back to 60, which also avoids dividing by
    // zero.
    return 1.0 / (frameRate.targetFrameRate > 0 ? frameRate.targetFrameRate : 60);
}

FrameEvents ScriptedPlatform::BeginFrame() {
    FrameEvents events;
    if (window_) {
        events.closeRequested = window_->PollEvents();
        touch.SetScreenSize(window_->Width(), window_->Height());
    }
    // Going to the background and back between two frames leaves both values equal, so neither
    // event is raised. The switch comes before the clock steps, so the first background frame
    // already lasts 0.25 s.
    if (wantedPresence_ != presence_) {
        presence_ = wantedPresence_;
        events.wentToBackground = presence_ == AppPresence::Background;
        events.returnedToForeground = presence_ == AppPresence::Foreground;
    }
    events.backRequested = backPending_;
    events.closeRequested = events.closeRequested || closePending_;
    events.quitRequested = quitPending_;
    backPending_ = false;
    closePending_ = false;
    quitPending_ = false;
    if (live_)
        steadyClock_.BeginFrame();
    else
        clock.StepFrame(FrameSeconds());
    return events;
}

void ScriptedPlatform::ServiceFrame() {
    if (live_) live_->ServiceFrame();
}

void ScriptedPlatform::EndFrame(Widget& root) {
    if (window_) window_->Draw(root);
    touch.EndFrame();
    if (live_) WaitForNextFrame();
}

void ScriptedPlatform::WaitForNextFrame() {
    using std::chrono::steady_clock;
    const auto now = steady_clock::now();
    // Each due time is counted from the one before, not from now, so the time a frame's work takes
    // does not add up as drift. With 100 ms frames and the last due time at 500, arriving at 530
    // sets 600 and sleeps 70 ms; arriving at 650 sets 650 and does not sleep.
    if (!nextFrameAt_) nextFrameAt_ = now;
    *nextFrameAt_ +=
        std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(FrameSeconds()));
    if (*nextFrameAt_ < now) {
        nextFrameAt_ = now; // fell behind: start the beat afresh rather than rush to catch up
        return;
    }
    std::this_thread::sleep_until(*nextFrameAt_);
}

bool ScriptedPlatform::SaveScreenshot(Widget& root, const std::string& path) {
    return window_ && window_->DrawAndSave(root, path);
}

std::optional<ScreenRect> ScriptedPlatform::LastRect(const Widget& widget) const {
    if (!window_) return std::nullopt;
    return window_->LastRect(widget);
}
