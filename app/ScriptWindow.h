#pragma once

// A window that shows a scripted run as it goes, so the last frame can be saved as a PNG. The
// script, not the window, drives input and time: the window only draws and reports its size.
#include <string>

#include "platform/ui/Widget.h"

class ScriptWindow {
  public:
    virtual ~ScriptWindow() = default;

    // Handles the window's own events (its input is ignored) and reports its size.
    virtual void PollEvents() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws one frame of the tree and shows it.
    virtual void Draw(Widget& root) = 0;
    // Draws one frame of the tree and writes it to `path` as a PNG before showing it.
    virtual bool DrawAndSave(Widget& root, const std::string& path) = 0;
};
