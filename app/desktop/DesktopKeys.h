#pragma once

// What Space and Enter do on the desktop, by acting on the widget tree as a tap would:
//  - Space starts the exercise screen's timer, or stops it, and skips the break
//  - Enter answers the save-or-discard question with Save
// A key stands for one visible button: where that button is hidden (or not interactable), the
// key does nothing. Escape and the mouse's back button are the platform's back gesture, which
// the App turns into the back swipe's action (FrameEvents::backRequested).
#include <vector>

#include "app/AppPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/Widget.h"

class DesktopKeys {
  public:
    // True when the key tapped a button.
    static bool Press(Widget& scene, WindowKey key);

    // The window's input of one frame as the App's frame events. The back key is the back
    // gesture; the others wait for PressWaiting.
    FrameEvents Take(const FrameInput& input);
    // Like the clicks the renderer raises, keys act just before the frame is drawn.
    void PressWaiting(Widget& scene);

  private:
    std::vector<WindowKey> waiting_; // Space and Enter, pressed since the last drawn frame
};
