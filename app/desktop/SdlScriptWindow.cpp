#include "app/desktop/SdlScriptWindow.h"

#include "app/LastErrorLog.h"
#include "platform/sdl/SdlWindow.h"

std::unique_ptr<ScriptWindow> SdlScriptWindow::Open(SafeArea& safeArea, ScriptWindowInput input,
                                                    DebugLog& log, std::string& error) {
    std::unique_ptr<SdlScriptWindow> opened(new SdlScriptWindow(log));
    SdlWindowOptions options;
    options.ignoreInput = input == ScriptWindowInput::Ignored;
    opened->window_ = SdlWindow::Open(options, safeArea, opened->windowLog_);
    if (!opened->window_) {
        error = opened->windowLog_.LastError();
        return nullptr;
    }
    opened->windowLog_.PassOnErrors();
    return opened;
}

SdlScriptWindow::SdlScriptWindow(DebugLog& log) : windowLog_(log) {}
SdlScriptWindow::~SdlScriptWindow() = default;

bool SdlScriptWindow::PollEvents() {
    return window_->PollEvents().quitRequested;
}
int SdlScriptWindow::Width() const {
    return window_->DrawableWidth();
}
int SdlScriptWindow::Height() const {
    return window_->DrawableHeight();
}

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

std::optional<ScreenRect> SdlScriptWindow::LastRect(const Widget& widget) const {
    const std::optional<WidgetRect> drawn = window_->LastRect(widget);
    if (!drawn) return std::nullopt;
    return ScreenRect{drawn->x, drawn->y, drawn->width, drawn->height};
}
