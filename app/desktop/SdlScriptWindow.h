#pragma once

// The SDL window as the display of a scripted run (see ScriptWindow): it draws the tree each
// frame and can save the frame it drew; opened for a live run, the user's clicks reach the
// widgets. With SDL_VIDEODRIVER=offscreen it needs no X server.
#include <memory>
#include <string>

#include "app/LastErrorLog.h"
#include "app/ScriptWindow.h"
#include "platform/DebugLog.h"
#include "platform/ui/SafeArea.h"

class SdlWindow;

class SdlScriptWindow final : public ScriptWindow {
  public:
    // Null (with the reason in `error`) when no window can be opened.
    static std::unique_ptr<ScriptWindow> Open(SafeArea& safeArea, ScriptWindowInput input, DebugLog& log,
                                              std::string& error);
    ~SdlScriptWindow() override;

    bool PollEvents() override;
    int Width() const override;
    int Height() const override;
    void Draw(Widget& root) override;
    bool DrawAndSave(Widget& root, const std::string& path) override;
    std::optional<ScreenRect> LastRect(const Widget& widget) const override;

  private:
    explicit SdlScriptWindow(DebugLog& log);
    LastErrorLog windowLog_;
    std::unique_ptr<SdlWindow> window_;
};
