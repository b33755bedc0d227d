#include "platform/FrameTimedWaits.h"

#include <algorithm>
#include <cmath>

TimedWaits::WaitId FrameTimedWaits::RunAfter(double seconds, std::function<void()> action) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const WaitId id = nextId_++;
    waits_.push_back({id, clock_.Time() + seconds, std::move(action)});
    return id;
}

void FrameTimedWaits::Cancel(WaitId id) {
    std::erase_if(waits_, [id](const Wait& w) { return w.id == id; });
}

void FrameTimedWaits::RunDue() {
    // An action may schedule or cancel waits; take one due wait out at a time so the list is
    // never walked while it changes. A wait scheduled by an action runs no earlier than the
    // next frame, even with a zero delay.
    const double now = clock_.Time();
    const WaitId firstNew = nextId_;
    for (;;) {
        auto due = waits_.end();
        for (auto it = waits_.begin(); it != waits_.end(); ++it) {
            if (it->id >= firstNew || it->dueTime > now) continue;
            if (due == waits_.end() || it->dueTime < due->dueTime) due = it;
        }
        if (due == waits_.end()) return;
        std::function<void()> action = std::move(due->action);
        waits_.erase(due);
        if (action) action();
    }
}

FrameDue FrameTimedWaits::NextFrameDue() const {
    FrameDue due = FrameDue::None();
    for (const Wait& wait : waits_)
        due = due.Earliest(FrameDue::In(wait.dueTime - clock_.Time()));
    return due;
}
