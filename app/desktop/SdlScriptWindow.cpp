/*
 * Adapts an SdlWindow to the ScriptWindow interface, forwarding each call to the window that Open
 * created and converting its input and rectangles to the types the interface uses.
 */
#include "app/desktop/SdlScriptWindow.h"

#include "app/LastErrorLog.h"
#include "app/desktop/OpenedWindow.h"
#include "platform/sdl/SdlWindow.h"

std::unique_ptr<ScriptWindow> SdlScriptWindow::Open(SafeArea& safeArea, ScriptWindowInput input,
                                                    DebugLog& log, std::string& error) {
    // Created before the window, which reports its errors to the windowLog_ held in this object.
    std::unique_ptr<SdlScriptWindow> opened(new SdlScriptWindow(log));
    SdlWindowOptions options;
    options.ignoreInput = input == ScriptWindowInput::Ignored;
    opened->window_ = OpenWindow(options, safeArea, opened->windowLog_, error);
    if (!opened->window_) return nullptr;
    return opened;
}

SdlScriptWindow::SdlScriptWindow(DebugLog& log) : windowLog_(log) {}
SdlScriptWindow::~SdlScriptWindow() = default;

bool SdlScriptWindow::PollEvents() {
    const FrameInput input = window_->PollEvents();
    // Closing the window and quitting count the same; the other fields of this input are not
    // passed on.
    return input.closeRequested || input.quitRequested;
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
    return window_->RenderAndSave(root, path);
}

std::optional<ScreenRect> SdlScriptWindow::LastRect(const Widget& widget) const {
    const std::optional<WidgetRect> drawn = window_->LastRect(widget);
    // A widget without a drawn rectangle gives an empty result, which differs from a rectangle of
    // zero size.
    if (!drawn) return std::nullopt;
    return ScreenRect{drawn->x, drawn->y, drawn->width, drawn->height};
}
