/*
 * Deals SDL events out in frame-sized runs. Push appends to a deque; TakeFrame pops from the front
 * and stops at the first event that conflicts with what the frame already holds, which then opens
 * the next run. keysDown_ and buttonsDown_ last between frames and follow the events dealt out,
 * not those still waiting, so a change is judged against what the caller has been given.
 */
#include "platform/sdl/SdlInputQueue.h"

namespace {

bool IsModifier(SDL_Scancode code) {
    return code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI;
}

// Keys ImGui acts on as keys, not as the text they type.
bool IsEditingKey(SDL_Scancode code, Uint16 mod) {
    switch (code) {
    case SDL_SCANCODE_TAB:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_KP_ENTER:
        return true;
    default:
        // Select all, copy, paste, cut, redo, undo.
        return (mod & (KMOD_CTRL | KMOD_GUI)) != 0 &&
               (code == SDL_SCANCODE_A || code == SDL_SCANCODE_C || code == SDL_SCANCODE_V ||
                code == SDL_SCANCODE_X || code == SDL_SCANCODE_Y || code == SDL_SCANCODE_Z);
    }
}

bool IsKeyboard(Uint32 type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT || type == SDL_TEXTEDITING;
}

} // namespace

void SdlInputQueue::Push(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.repeat &&
        IsEditingKey(event.key.keysym.scancode, event.key.keysym.mod)) {
        // With BackSpace already down, a repeat queues an up and a down: the up goes out, the down
        // changes the same key again and waits a frame. Without the up, the repeat would count as
        // no change.
        SDL_Event release = event;
        release.type = SDL_KEYUP;
        release.key.state = SDL_RELEASED;
        release.key.repeat = 0;
        pending_.push_back(release);
    }
    pending_.push_back(event);
}

std::vector<SDL_Event> SdlInputQueue::TakeFrame(KeyboardInput keyboard) {
    std::vector<SDL_Event> frame;
    std::bitset<SDL_NUM_SCANCODES> changedKeys;
    Uint32 changedButtons = 0;
    bool editingKeyPressed = false, keyboardSeen = false, buttonSeen = false;
    while (!pending_.empty()) {
        const SDL_Event& event = pending_.front();
        // Stopping here, rather than skipping, makes mouse events behind a held key wait too,
        // which keeps the order.
        if (IsKeyboard(event.type) && (keyboard == KeyboardInput::Held || buttonSeen)) break;
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            const SDL_Scancode code = event.key.keysym.scancode;
            // The bounds protect the bitset index; a key outside them is still handed out.
            if (code > SDL_SCANCODE_UNKNOWN && code < SDL_NUM_SCANCODES) {
                const bool down = event.type == SDL_KEYDOWN;
                const bool changes = keysDown_[code] != down;
                const Uint16 mod = event.key.keysym.mod;
                const bool modifier = IsModifier(code);
                const bool editing = IsEditingKey(code, mod);
                // A plain letter's state means nothing to ImGui; its text does.
                const bool stateMatters = modifier || editing || (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
                // Each stop comes before keysDown_ is written, so the waiting event is judged
                // afresh next frame. Ctrl down, V down, V up, Ctrl up take two frames: V up would
                // change V a second time, so it opens the second.
                if (changes && stateMatters && changedKeys[code]) break;
                if (down && changes && editing && editingKeyPressed) break;
                if (changes && modifier && editingKeyPressed) break;
                if (changes) changedKeys[code] = true;
                keysDown_[code] = down;
                editingKeyPressed = editingKeyPressed || (down && changes && editing);
            }
            keyboardSeen = true;
        } else if (event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING) {
            if (editingKeyPressed) break;
            keyboardSeen = true;
        } else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                   event.button.button <= SDL_BUTTON_RIGHT) {
            // (The side buttons never reach ImGui: the back button is the app's own key.)
            if (keyboardSeen) break;
            const Uint32 bit = event.button.button < 32 ? SDL_BUTTON(event.button.button) : 0;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const bool changes = ((buttonsDown_ & bit) != 0) != down;
            if (changes && (changedButtons & bit)) break;
            if (changes) {
                changedButtons |= bit;
                // A change means the bit disagrees with the event, so flipping it brings them
                // level.
                buttonsDown_ ^= bit;
            }
            buttonSeen = true;
        } else if (event.type == SDL_MOUSEMOTION) {
            if (buttonSeen) break;
        }
        // Copied before the pop, since event refers to the front element that pop_front destroys.
        frame.push_back(event);
        pending_.pop_front();
    }
    return frame;
}

bool SdlInputQueue::ButtonDown(int button) const {
    return button > 0 && button < 32 && (buttonsDown_ & SDL_BUTTON(button)) != 0;
}

// SDL's state may already include events still queued, so applying it earlier could lift a button
// before its release is handed out. The AND clears bits but never sets one.
void SdlInputQueue::ReconcileButtons(Uint32 sdlButtonState) {
    if (pending_.empty()) buttonsDown_ &= sdlButtonState;
}
