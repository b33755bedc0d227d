#pragma once

// A window that shows a scripted run as it goes, so the last frame can be saved as a PNG. The
// script drives time; input is the script's alone, unless the window was opened for a live
// run, where what the user clicks and types reaches the widgets too.
#include <optional>
#include <string>

#include "platform/ui/Widget.h"

enum class ScriptWindowInput { Ignored, FromUser };

// Where a widget was drawn, in window pixels from the top left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class ScriptWindow {
  public:
    virtual ~ScriptWindow() = default;

    // Handles the window's own events; true when the user asked to close the window.
    virtual bool PollEvents() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws one frame of the tree and shows it.
    virtual void Draw(Widget& root) = 0;
    // Draws one frame of the tree and writes it to `path` as a PNG before showing it.
    virtual bool DrawAndSave(Widget& root, const std::string& path) = 0;
    // Where the widget was drawn in the last frame; none when it was not drawn.
    virtual std::optional<ScreenRect> LastRect(const Widget& widget) const = 0;
};
