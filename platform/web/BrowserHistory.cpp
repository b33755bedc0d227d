/*
 * Turns browser backs into one answer per frame and keeps the history entries in step with the
 * screen, provided TakeBack runs before the frame's work and FrameEnded after it.
 */
#include "platform/web/BrowserHistory.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, bl_history_start, (), {
    const state = Module.blHistory = {backs: 0};
    history.replaceState({brisklantern: "opened"}, "");
    history.pushState({brisklantern: "screen"}, "");
    window.addEventListener("popstate", () => { state.backs++; });
});
// Several backs may arrive between frames; the rest stay counted for later calls.
EM_JS(int, bl_history_take_back, (), {
    const state = Module.blHistory;
    if (!state || state.backs <= 0) return 0;
    state.backs--;
    return 1;
});
EM_JS(void, bl_history_push, (), { history.pushState({brisklantern: "screen"}, ""); });
// clang-format on

bool BrowserHistory::TakeBack() {
    // Kept for FrameEnded, which must tell a back's change from others.
    backTaken_ = started_ && bl_history_take_back() != 0;
    return backTaken_;
}

void BrowserHistory::FrameEnded(const void* shown) {
    if (!started_) {
        if (!shown) return;
        bl_history_start();
        started_ = true;
        screen_ = shown;
        return;
    }
    const bool changed = shown != screen_;
    screen_ = shown;
    // A back that changed the screen used its entry; one that did not gets it back.
    if (backTaken_ ? !changed : changed) bl_history_push();
    backTaken_ = false;
}
