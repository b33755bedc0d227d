#pragma once

// A finger moving a scroll view's content, and the glide once it lets go. A press becomes a
// drag only when the finger has travelled a little (the slop), so a tap stays a tap; from
// then on the content follows the finger and whatever the press began (a button) is the
// caller's to cancel. Letting go while the finger still moves starts a glide that slows down
// smoothly, as a phone's lists do. Distances are in pixels of the caller's choosing, times in
// seconds on any steady clock.
//
// It does not know the content's size: the caller clamps and calls Stop at either end.
#include <array>
#include <cstddef>

class TouchScroll {
  public:
    // How far a finger may wander while it still presses.
    static constexpr float slop = 10.0f;
    // The release speed is the finger's movement over this last part of the drag.
    static constexpr double speedWindow = 0.1;
    // The glide loses about two thirds of its speed in this time.
    static constexpr double glideTimeConstant = 0.325;
    // Slower than this (pixels a second) a release does not glide, and a glide comes to rest.
    static constexpr double restingSpeed = 40.0;
    static constexpr double fastestGlide = 8000.0;

    // A finger touches the content: any glide stops where it is.
    void Press(float y, double seconds);
    void Move(float y, double seconds);
    void Release(double seconds);
    // The content can move no further, or the finger went to something else.
    void Stop();

    // How far the content moves since the last call: the finger's travel while it drags, then
    // the glide. Positive when the content moves up, towards its end.
    float TakeOffset(double seconds);

    bool Pressed() const { return phase_ == Phase::Pressed || phase_ == Phase::Dragging; }
    bool Dragging() const { return phase_ == Phase::Dragging; }
    bool Gliding() const { return phase_ == Phase::Gliding; }

  private:
    enum class Phase { Resting, Pressed, Dragging, Gliding };
    struct Sample {
        float y = 0;
        double seconds = 0;
    };
    void Record(float y, double seconds);

    Phase phase_ = Phase::Resting;
    float pressY_ = 0;
    float fingerY_ = 0;
    float takenY_ = 0; // where the finger was when the content last moved with it
    std::array<Sample, 16> samples_{};
    size_t sampleCount_ = 0; // samples recorded since the press, the newest at (count - 1) % size
    double glideSpeed_ = 0;  // pixels a second, positive when the content moves up
    double glideSeconds_ = 0;
};
