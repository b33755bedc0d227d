/*
 * Turns SDL mouse and finger events into touches whose phase lasts from frame to frame.
 * HandleEvent converts each position and hands it to Begin, Move or End, which look the touch up
 * by its id. EndFrame ages the phases, so it has to run before the next frame's events are
 * handled.
 */
#include "platform/sdl/SdlTouchInput.h"

#include <algorithm>

SdlTouchInput::Tracked* SdlTouchInput::FindTouch(int64_t id) {
    for (Tracked& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void SdlTouchInput::Begin(int64_t id, float x, float y) {
    if (FindTouch(id)) return;
    touches_.push_back({id, {TouchPhase::Began, x, y}});
}

void SdlTouchInput::Move(int64_t id, float x, float y) {
    Tracked* t = FindTouch(id);
    if (!t || t->endPending) return;
    // A touch that moves in its first frame stays Began, so its start is not lost; only the
    // position changes.
    if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
    t->touch.x = x;
    t->touch.y = y;
}

void SdlTouchInput::End(int64_t id, float x, float y) {
    Tracked* t = FindTouch(id);
    if (!t) return;
    t->touch.x = x;
    t->touch.y = y;
    if (t->touch.phase == TouchPhase::Began)
        t->endPending = true;
    else
        t->touch.phase = TouchPhase::Ended;
}

void SdlTouchInput::HandleEvent(const SDL_Event& event) {
    const auto h = static_cast<float>(height_);
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a finger as a mouse; skipping those events keeps one finger from
        // counting as two touches.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            Begin(MouseId, event.button.x * pixelsPerPoint_, h - event.button.y * pixelsPerPoint_);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            Move(MouseId, event.motion.x * pixelsPerPoint_, h - event.motion.y * pixelsPerPoint_);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            End(MouseId, event.button.x * pixelsPerPoint_, h - event.button.y * pixelsPerPoint_);
        break;
    case SDL_FINGERDOWN:
        // Finger positions are fractions of the window: with a height of 800, y 0.25 from the top
        // becomes 600 from the bottom.
        Begin(event.tfinger.fingerId, event.tfinger.x * static_cast<float>(width_), h - event.tfinger.y * h);
        break;
    case SDL_FINGERMOTION:
        Move(event.tfinger.fingerId, event.tfinger.x * static_cast<float>(width_), h - event.tfinger.y * h);
        break;
    case SDL_FINGERUP:
        End(event.tfinger.fingerId, event.tfinger.x * static_cast<float>(width_), h - event.tfinger.y * h);
        break;
    default:
        break;
    }
}

void SdlTouchInput::EndFrame() {
    // Ended touches go before the loop below marks new ones, so a quick tap shows Began in one
    // frame, Ended in the next, and is then removed.
    std::erase_if(touches_, [](const Tracked& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (Tracked& t : touches_) {
        if (t.endPending) {
            t.touch.phase = TouchPhase::Ended;
            t.endPending = false;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
    }
}
