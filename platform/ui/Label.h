#pragma once

// A line or block of text. With rich text on, colour tags in the text ("<color=#a0a0a0ff>" ...
// "</color>", "<color=orange>" ...) are drawn as coloured runs; see RichText.
#include "platform/ui/Widget.h"

class Label : public Widget {
  public:
    explicit Label(std::string name, std::string initialText = {})
        : Widget(std::move(name), WidgetKind::Label), text(std::move(initialText)) {}

    std::string text;
    // Light on the dark theme; screens set their own colours where a text means something.
    Color color = Color::White();
    bool richText = true;
    // Relative to the interface's normal text size.
    float fontScale = 1.0f;
    // Drawn in the middle of the width it has rather than from its left edge.
    bool centered = false;
    // Drawn against the right end of the width it has (centered wins).
    bool rightAligned = false;
    // Kept to one line: a text too long for its width is cut and ends in an ellipsis.
    bool elide = false;

  protected:
    Label(const Label&) = default;
    std::shared_ptr<Widget> CloneSelf() const override { return std::shared_ptr<Widget>(new Label(*this)); }
};
