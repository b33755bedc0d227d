#pragma once

// The window's input events, handed to Dear ImGui a frame's worth at a time. ImGui 1.86 and its
// SDL2 backend look at key and button state once a frame, so a press and its release that
// arrive within one frame (a quick BackSpace, a loaded machine) would never be seen; and within
// a frame ImGui applies typed characters before keys, one edit key at most. So a frame takes
// events in order until the next one would
//  - change a key's or a mouse button's state a second time (a press and its release)
//  - be a second editing key (BackSpace, Delete, arrows, Tab, Enter, shortcuts with Ctrl),
//    a change of a modifier after one, or typed text after one
//  - mix keyboard and mouse buttons, or move the pointer after a button event (the click
//    belongs where it was made)
//  - be keyboard input while the caller holds the keyboard (a click's answer may still move the
//    keyboard focus, so what is typed next reaches the field it opens)
// and that event and all after it wait for the next frame. Nothing is dropped or reordered.
// Plain letters pressed and released in one frame pass, since ImGui reads them only as text.
// An editing key that repeats (held down, or pressed again at once: SDL's X11 driver takes a
// release and a press at the same moment for a repeat) is let go before each repeat, so each
// one acts, at the rate the system repeats keys.
#include <bitset>
#include <deque>
#include <vector>

#include <SDL.h>

enum class KeyboardInput { Flows, Held };

class SdlInputQueue {
  public:
    void Push(const SDL_Event& event);
    // The next frame's events, in the order they came.
    std::vector<SDL_Event> TakeFrame(KeyboardInput keyboard);
    bool Empty() const { return pending_.empty(); }

    // Mouse buttons (SDL's numbers) down after the events handed out so far.
    bool ButtonDown(int button) const;
    // Forgets presses of buttons SDL reports up, once no event is waiting: a release that never
    // came (the pointer let go outside the window) must not hold a button down for good.
    void ReconcileButtons(Uint32 sdlButtonState);

  private:
    std::deque<SDL_Event> pending_;
    std::bitset<SDL_NUM_SCANCODES> keysDown_;
    Uint32 buttonsDown_ = 0; // SDL_BUTTON(n) bits
};
