#include "platform/ui/TouchScroll.h"

#include <algorithm>
#include <cmath>

void TouchScroll::Press(float y, double seconds) {
    phase_ = Phase::Pressed;
    pressY_ = fingerY_ = takenY_ = y;
    sampleCount_ = 0;
    glideSpeed_ = 0;
    Record(y, seconds);
}

void TouchScroll::Record(float y, double seconds) {
    samples_[sampleCount_ % samples_.size()] = {y, seconds};
    ++sampleCount_;
}

void TouchScroll::Move(float y, double seconds) {
    if (!Pressed()) return;
    fingerY_ = y;
    Record(y, seconds);
    if (phase_ == Phase::Pressed && std::fabs(y - pressY_) > slop) {
        phase_ = Phase::Dragging;
        // The content starts moving from here: a jump by the slop would look like a stutter.
        takenY_ = y;
    }
}

void TouchScroll::Release(double seconds) {
    if (phase_ != Phase::Dragging) {
        phase_ = Phase::Resting;
        return;
    }
    // The speed of the last stretch of the drag, counted back from the finger's last frame
    // (frames may come slowly): a finger that stood still before it let go leaves the content
    // where it is, since its last frames saw it in one place.
    const size_t kept = std::min(sampleCount_, samples_.size());
    const Sample& newest = samples_[(sampleCount_ - 1) % samples_.size()];
    const Sample* oldest = &newest;
    for (size_t back = 1; back < kept; ++back) {
        const Sample& s = samples_[(sampleCount_ - 1 - back) % samples_.size()];
        if (newest.seconds - s.seconds > speedWindow && oldest != &newest) break;
        oldest = &s;
    }
    const double span = newest.seconds - oldest->seconds;
    glideSpeed_ = span > 0 ? (oldest->y - newest.y) / span : 0;
    glideSpeed_ = std::clamp(glideSpeed_, -fastestGlide, fastestGlide);
    if (std::fabs(glideSpeed_) < restingSpeed) {
        phase_ = Phase::Resting;
        glideSpeed_ = 0;
        return;
    }
    phase_ = Phase::Gliding;
    glideSeconds_ = seconds;
}

void TouchScroll::Stop() {
    phase_ = Phase::Resting;
    glideSpeed_ = 0;
}

float TouchScroll::TakeOffset(double seconds) {
    if (phase_ == Phase::Dragging) {
        const float offset = takenY_ - fingerY_;
        takenY_ = fingerY_;
        return offset;
    }
    if (phase_ != Phase::Gliding) return 0;
    // The exact path of a speed that decays exponentially, so the glide is the same at any
    // frame rate.
    const double elapsed = std::max(0.0, seconds - glideSeconds_);
    glideSeconds_ = std::max(glideSeconds_, seconds);
    const double decay = std::exp(-elapsed / glideTimeConstant);
    const double offset = glideSpeed_ * glideTimeConstant * (1.0 - decay);
    glideSpeed_ *= decay;
    if (std::fabs(glideSpeed_) < restingSpeed) Stop();
    return static_cast<float>(offset);
}
