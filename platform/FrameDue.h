#pragma once

// How soon a part of the app needs its next frame, counted from the moment it is asked: every
// frame (something is held or moves), after a wait (its next cue or visible change), or none
// (nothing changes until input arrives). The frame loop takes the earliest of all it asks.
#include <algorithm>
#include <cmath>
#include <limits>

class FrameDue {
  public:
    static constexpr FrameDue EveryFrame() { return FrameDue(0); }
    static constexpr FrameDue None() { return FrameDue(std::numeric_limits<double>::infinity()); }
    // A moment already past, or a wait that is not a number, asks for the next frame.
    static FrameDue In(double seconds) { return FrameDue(seconds > 0 ? seconds : 0); }
    // Until `elapsed` (seconds counted from some origin) next reaches a whole multiple of `step`:
    // the next tick of a beat, the next change of a whole-seconds counter. Exactly on a multiple
    // it is the next frame, since a count that rounds toward zero or down changes just after
    // it. A step that is not positive has no next moment.
    static FrameDue AtNextStep(double elapsed, double step) {
        if (!(step > 0) || !std::isfinite(step) || !std::isfinite(elapsed)) return None();
        return In(std::ceil(elapsed / step) * step - elapsed);
    }

    FrameDue Earliest(FrameDue other) const { return FrameDue(std::min(seconds_, other.seconds_)); }
    bool IsEveryFrame() const { return seconds_ == 0; }
    bool IsNone() const { return std::isinf(seconds_); }
    // Infinity for none.
    double Seconds() const { return seconds_; }
    bool operator==(const FrameDue&) const = default;

  private:
    constexpr explicit FrameDue(double seconds) : seconds_(seconds) {}
    double seconds_;
};
