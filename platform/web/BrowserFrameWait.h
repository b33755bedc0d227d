#pragma once

// The browser's side of the frame loop: between two frames the page returns to the browser
// and waits for whichever comes first of the next animation frame (only while something moves
// on screen), the moment the app said it needs its next frame, or input. An idle page so
// sleeps, as the desktop window does, instead of building a frame every display refresh.
// Anything else that needs a frame soon (a page script) calls Module.blWakeFrame().
#include <optional>

namespace BrowserFrameWait {

// The longest an idle page sleeps without input: clock texts that say minutes stay at most
// this late.
inline constexpr double longestIdleSeconds = 60.0;

// `idleSeconds` is none while frames are in motion (the next animation frame is wanted), else
// how long the page may sleep. A hidden page draws for no one: it wakes when the app's next
// moment comes (`dueSeconds`), by a timer the browser runs about once a second, and at once
// when the app needs the very next frame (a screen switch it queued), which no timer would
// bring soon.
void Wait(std::optional<double> idleSeconds, double dueSeconds, bool hidden);

} // namespace BrowserFrameWait
