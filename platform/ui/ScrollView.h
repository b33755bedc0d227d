#pragma once

// A vertically scrolling view of its children. The position runs from 0 (scrolled to the
// bottom) to 1 (the top), like the lists' stored scroll positions.
#include <algorithm>
#include <cmath>

#include "platform/ui/Widget.h"

class ScrollView : public Widget {
  public:
    explicit ScrollView(std::string name) : Widget(std::move(name), WidgetKind::ScrollView) {}

    float VerticalNormalizedPosition() const { return position_; }
    // Clamped to 0..1 (a stored value that is not a number counts as the top); raises
    // onValueChanged when the position changes.
    void SetVerticalNormalizedPosition(float position) {
        const float clamped = std::isnan(position) ? 1.0f : std::clamp(position, 0.0f, 1.0f);
        if (clamped == position_) return;
        position_ = clamped;
        onValueChanged.Invoke(position_);
    }

    Signal<float> onValueChanged;

  protected:
    ScrollView(const ScrollView&) = default;
    std::shared_ptr<Widget> CloneSelf() const override {
        return std::shared_ptr<Widget>(new ScrollView(*this));
    }

  private:
    float position_ = 1.0f;
};
