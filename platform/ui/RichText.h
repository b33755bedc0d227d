#pragma once

// The colour tags of label texts: "<color=#rrggbb>", "<color=#rrggbbaa>" (also the short forms
// #rgb and #rgba), "<color=orange>" and the other named colours, closed by "</color>"; tags
// nest. Anything that is not a well-formed colour tag is ordinary text, shown as typed, so a
// name the user typed with angle brackets in it is never eaten.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

namespace RichText {
// Adjacent text of one colour forms one run; empty runs are left out.
std::vector<TextRun> Parse(std::string_view text, Color baseColor);
// The text without its colour tags.
std::string Strip(std::string_view text);
std::optional<Color> ParseColor(std::string_view value);
} // namespace RichText
