/*
 * Runs the desktop's frames over one SDL window and the services beside it. BeginFrame advances
 * the clock and collects input, EndFrame applies the waiting keys, draws and then sleeps until the
 * next frame is due. Open has to succeed first, since the other members work through the window
 * and services it creates.
 */
#include "app/desktop/DesktopPlatform.h"

#include "app/LastErrorLog.h"
#include "app/desktop/DesktopKeys.h"
#include "app/desktop/OpenedWindow.h"
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

std::unique_ptr<DesktopPlatform> DesktopPlatform::Open(const std::string& dataFolder, DebugLog& log,
                                                       std::string& error) {
    std::unique_ptr<DesktopPlatform> platform(new DesktopPlatform(log));
    SdlWindowOptions options;
    options.requireDisplay = true;
    options.sizeFolder = dataFolder;
    // The platform object exists before its window because the window is opened with references to
    // its safeArea_ and windowLog_.
    platform->window_ = OpenWindow(options, platform->safeArea_, platform->windowLog_, error);
    if (!platform->window_) return nullptr;
    platform->services_ =
        std::make_unique<DesktopServices>(platform->wallClock_, DesktopServices::Video::StartedByWindow, log);
    return platform;
}

DesktopPlatform::DesktopPlatform(DebugLog& log) : windowLog_(log) {}

DesktopPlatform::~DesktopPlatform() {
    // The services talk to SDL subsystems the window started; they go first.
    services_.reset();
    window_.reset();
}

const TouchInput& DesktopPlatform::Touch() const {
    return window_->Touch();
}
FrameRateControl& DesktopPlatform::FrameRate() {
    return *window_;
}
AppPresence DesktopPlatform::Presence() const {
    return window_->Presence();
}

FrameEvents DesktopPlatform::BeginFrame() {
    frameClock_.BeginFrame();
    return keys_.Take(window_->PollEvents());
}

void DesktopPlatform::ServiceFrame() {
    services_->ServiceFrame();
}

void DesktopPlatform::SetNextFrameDue(FrameDue due) {
    // The earlier request wins: if the app wants a frame in 500 ms and a vibration in 40 ms, the
    // window is told 40 ms.
    due = due.Earliest(services_->NextFrameDue());
    AppPlatform::SetNextFrameDue(due);
    window_->SetNextFrameDue(due);
}

void DesktopPlatform::EndFrame(Widget& root) {
    // Keys go before Render so that this frame already shows what their clicks changed.
    keys_.PressWaiting(root);
    window_->Render(root);
    window_->Present();
    window_->WaitForNextFrame();
}

bool DesktopPlatform::SaveScreenshot(Widget& root, const std::string& path) {
    return window_->RenderAndSave(root, path);
}

void DesktopPlatform::LeaveSignalsToTheApp() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void DesktopPlatform::WakeFrameLoop() {
    // Any event ends the wait; the pump passes over one it does not know.
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    // SDL copies the event into its queue, so a local variable is enough.
    SDL_PushEvent(&event);
}
