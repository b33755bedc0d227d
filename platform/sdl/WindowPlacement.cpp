/*
 * Reads and writes the remembered window size and works out where a window of that size goes on a
 * display. Parse returns nothing for text it refuses, and Fit takes nothing as the phone's size.
 * Place only centres and never shrinks, so a size should go through Fit first, with the same area
 * and frame.
 */
#include "platform/sdl/WindowPlacement.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int largestSide = 16384;

// The whole text must be the number: from_chars skips no spaces, and the end check refuses
// leftovers, so "540 " fails, as do an empty text and a value too large for int.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<WindowSize> WindowPlacement::Parse(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    // Splits at the first x; a second one lands in the height's text and makes it fail.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const std::optional<int> width = Number(text.substr(0, x)), height = Number(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    if (*width < minimumSize.width || *height < minimumSize.height || *width > largestSide ||
        *height > largestSide)
        return std::nullopt;
    return WindowSize{*width, *height};
}

std::string WindowPlacement::Format(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height) + "\n";
}

WindowSize WindowPlacement::Fit(std::optional<WindowSize> remembered, ScreenArea usable, WindowFrame frame) {
    const WindowSize wanted = remembered.value_or(phoneSize);
    const int roomWidth = usable.width - frame.left - frame.right;
    const int roomHeight = usable.height - frame.top - frame.bottom;
    if (roomWidth <= 0 || roomHeight <= 0) return wanted;
    // The tighter side decides: 540x960 in a room of 1000x720 gives min(1, 1.85, 0.75) = 0.75,
    // hence 405x720.
    const double shrink = std::min({1.0, static_cast<double>(roomWidth) / wanted.width,
                                    static_cast<double>(roomHeight) / wanted.height});
    if (shrink >= 1.0) return wanted;
    return {std::max(1, static_cast<int>(std::floor(wanted.width * shrink))),
            std::max(1, static_cast<int>(std::floor(wanted.height * shrink)))};
}

ScreenArea WindowPlacement::Place(WindowSize size, ScreenArea usable, WindowFrame frame) {
    const int outerWidth = size.width + frame.left + frame.right;
    const int outerHeight = size.height + frame.top + frame.bottom;
    // An outer size larger than the area is pinned to its left and top edges, which keeps the
    // title bar reachable.
    const int left = usable.x + std::max(0, (usable.width - outerWidth) / 2);
    const int top = usable.y + std::max(0, (usable.height - outerHeight) / 2);
    return {left + frame.left, top + frame.top, size.width, size.height};
}
