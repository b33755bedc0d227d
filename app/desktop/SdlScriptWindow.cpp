#include "app/desktop/SdlScriptWindow.h"

#include "app/LastErrorLog.h"
#include "platform/sdl/SdlWindow.h"

std::unique_ptr<ScriptWindow> SdlScriptWindow::Open(SafeArea& safeArea, DebugLog& log, std::string& error) {
    LastErrorLog windowLog(log);
    auto window = SdlWindow::Open({}, safeArea, windowLog);
    if (!window) {
        error = windowLog.lastError;
        return nullptr;
    }
    return std::unique_ptr<ScriptWindow>(new SdlScriptWindow(std::move(window)));
}

SdlScriptWindow::SdlScriptWindow(std::unique_ptr<SdlWindow> window) : window_(std::move(window)) {}
SdlScriptWindow::~SdlScriptWindow() = default;

void SdlScriptWindow::PollEvents() { window_->PollEvents(); }
int SdlScriptWindow::Width() const { return window_->DrawableWidth(); }
int SdlScriptWindow::Height() const { return window_->DrawableHeight(); }

void SdlScriptWindow::Draw(Widget& root) {
    window_->Render(root);
    window_->Present();
}

bool SdlScriptWindow::DrawAndSave(Widget& root, const std::string& path) {
    window_->Render(root);
    const bool saved = window_->SaveScreenshotPng(path);
    window_->Present();
    return saved;
}
