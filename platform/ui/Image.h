#pragma once

// A coloured rectangle (backgrounds, separators, markers).
#include "platform/ui/Widget.h"

class Image : public Widget {
  public:
    explicit Image(std::string name, Color initialColor = Color::White())
        : Widget(std::move(name), WidgetKind::Image), color(initialColor) {}

    Color color;
    // Drawn behind its siblings over the whole area of its parent (a row's tint) rather than
    // as a strip of its own; the parent's content then keeps a small margin inside it.
    bool background = false;

  protected:
    Image(const Image&) = default;
    std::shared_ptr<Widget> CloneSelf() const override { return std::shared_ptr<Widget>(new Image(*this)); }
};
