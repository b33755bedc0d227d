#pragma once

// A coloured rectangle (backgrounds, markers).
#include "platform/ui/Widget.h"

class Image : public Widget {
  public:
    explicit Image(std::string name, Color initialColor = Color::White())
        : Widget(std::move(name), WidgetKind::Image), color(initialColor) {}

    Color color;

  protected:
    Image(const Image&) = default;
    std::shared_ptr<Widget> CloneSelf() const override { return std::shared_ptr<Widget>(new Image(*this)); }
};
