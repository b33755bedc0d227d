/*
 * Times the repeat steps of a held button: Press sets two time marks, DueStep moves the first on
 * as it hands out steps, and Release or a hidden screen clears it.
 */
#include "input/HeldButtonRepeat.h"

#include "platform/FrameClock.h"
#include "platform/ui/Widget.h"

HeldButtonRepeat::HeldButtonRepeat(const FrameClock& frameClock, Widget* screen,
                                   std::function<void()> onEndedByHiding)
    : frameClock_(frameClock), onEndedByHiding_(std::move(onEndedByHiding)) {
    if (!screen) return;
    screen_ = screen->Handle();
    hiddenListener_ = screen->onHidden.Add([this] {
        if (!IsHeld()) return;
        // Released before the callback, so the owner's handler already finds IsHeld false.
        Release();
        if (onEndedByHiding_) onEndedByHiding_();
    });
}

HeldButtonRepeat::~HeldButtonRepeat() {
    if (auto screen = screen_.lock()) screen->onHidden.Remove(hiddenListener_);
}

void HeldButtonRepeat::Press(float step) {
    step_ = step;
    repeatTime_ = frameClock_.Time() + repeatDelay;
    quickTime_ = repeatTime_ + quickAfter;
}

void HeldButtonRepeat::Release() {
    repeatTime_ = 0;
    step_ = 0;
}

std::optional<float> HeldButtonRepeat::DueStep() {
    if (!IsHeld()) return std::nullopt;
    const double now = frameClock_.Time();
    if (!(now - repeatTime_ > repeatInterval)) return std::nullopt;
    // Moves on by one interval, not to now, so late steps stay owed: pressed at 10.0 the mark is
    // 10.4, and a first check at 10.75 starts three steps, one per call.
    repeatTime_ += repeatInterval;
    return now > quickTime_ ? step_ * quickFactor : step_;
}
