#pragma once

// The rhythm of a held step button: the press itself is one step (the owner takes it), then a
// step every tenth of a second from half a second after the press, five-fold from 3.4 seconds
// on. At most one step per frame, so after a slow frame the steps catch up over the next frames.
// It runs on the frame clock.
//
// A hold ends with the release, or when the owner's screen hides: a finger that left with the
// screen would otherwise go on stepping whatever the screen shows next. Ending by hiding runs
// the owner's release handling, as a real release would.
#include <functional>
#include <memory>
#include <optional>

#include "platform/FrameDue.h"
#include "platform/ui/Signal.h"

class FrameClock;
class Widget;

class HeldButtonRepeat {
  public:
    static constexpr double repeatDelay = 0.4;
    static constexpr double repeatInterval = 0.1;
    static constexpr double quickAfter = 3.0; // after the delay
    static constexpr float quickFactor = 5.0f;

    // `screen` (may be null) is the panel whose hiding ends a hold; `onEndedByHiding` then runs.
    HeldButtonRepeat(const FrameClock& frameClock, Widget* screen, std::function<void()> onEndedByHiding);
    ~HeldButtonRepeat();
    HeldButtonRepeat(const HeldButtonRepeat&) = delete;
    HeldButtonRepeat& operator=(const HeldButtonRepeat&) = delete;

    // A press with the button's own step; the owner has already taken the first step.
    void Press(float step);
    void Release();
    bool IsHeld() const { return repeatTime_ != 0; }

    // Once per frame while held: the step due now, if any.
    std::optional<float> DueStep();
    // Every frame while held: the steps come at most one a frame.
    FrameDue NextFrameDue() const { return IsHeld() ? FrameDue::EveryFrame() : FrameDue::None(); }

  private:
    const FrameClock& frameClock_;
    std::weak_ptr<Widget> screen_;
    Signal<>::ListenerId hiddenListener_ = 0;
    std::function<void()> onEndedByHiding_;
    // Frame-clock seconds; 0 = no button held. Doubles so a long run keeps tenths exact enough.
    double repeatTime_ = 0;
    double quickTime_ = 0;
    float step_ = 0;
};
