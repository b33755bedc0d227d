#include "platform/web/BrowserFrameWait.h"

#include <algorithm>

#include <emscripten.h>

// clang-format off
// Input wakes the wait only once the page's own handlers (SDL's) have queued it: a wake inside
// the event would run the frame before the event reached SDL.
EM_ASYNC_JS(void, bl_frame_wait, (int animationFrame, double timeoutMs), {
    const state = Module.blFrameWait || (Module.blFrameWait = {wake: null});
    if (!state.listening) {
        state.listening = true;
        Module.blWakeFrame = () => { if (state.wake) setTimeout(state.wake, 0); };
        ["pointerdown", "pointermove", "pointerup", "pointercancel", "touchstart", "touchmove", "touchend",
         "touchcancel", "mousedown", "mousemove", "mouseup", "wheel", "keydown", "keyup", "input",
         "compositionend", "focus", "blur", "resize", "visibilitychange", "pageshow", "popstate"]
            .forEach(name => window.addEventListener(name, Module.blWakeFrame, {capture: true, passive: true}));
    }
    await new Promise(resolve => {
        let frame = 0, timer = 0;
        const finish = () => {
            if (state.wake !== finish) return;
            state.wake = null;
            if (frame) cancelAnimationFrame(frame);
            clearTimeout(timer);
            resolve();
        };
        state.wake = finish;
        if (animationFrame) {
            frame = requestAnimationFrame(finish);
        } else if (timeoutMs > 0) {
            timer = setTimeout(finish, timeoutMs);
        } else {
            // A message is a task the browser does not hold back, hidden or not.
            const channel = new MessageChannel();
            channel.port1.onmessage = finish;
            channel.port2.postMessage(0);
        }
    });
});
// clang-format on

namespace BrowserFrameWait {

void Wait(std::optional<double> idleSeconds, double dueSeconds, bool hidden) {
    if (hidden) {
        bl_frame_wait(0, std::clamp(dueSeconds, 0.0, longestIdleSeconds) * 1000.0);
        return;
    }
    if (!idleSeconds) {
        bl_frame_wait(1, 0);
        return;
    }
    // Never a wait of nothing: the browser must get its turn to draw and to run the input.
    bl_frame_wait(0, std::clamp(*idleSeconds, 0.001, longestIdleSeconds) * 1000.0);
}

} // namespace BrowserFrameWait
