/*
 * Splits text with colour tags into runs of one colour, or removes the tags. Parse and Strip share
 * Walk, which scans the text once, keeps a stack of the open colours and hands each stretch
 * between tags to a callback. OpeningTag and ParseColor decide what counts as an opening tag;
 * whatever they refuse stays in the text as ordinary characters.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <utility>

namespace {

struct NamedColor {
    std::string_view name;
    unsigned rgba;
};

constexpr std::array<NamedColor, 22> NamedColors = {{
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},     {"blue", 0x0000ffff},    {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},   {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},    {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff}, {"navy", 0x000080ff},      {"olive", 0x808000ff},   {"orange", 0xffa500ff},
    {"purple", 0x800080ff}, {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},  {"teal", 0x008080ff},
    {"white", 0xffffffff},  {"yellow", 0xffff00ff},
}};

// Red is the highest byte and alpha the lowest: 0xffa500ff becomes 1, 165/255, 0, 1.
Color FromRgba(unsigned rgba) {
    auto channel = [rgba](int shift) { return static_cast<float>((rgba >> shift) & 0xffu) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::string_view OpenPrefix = "<color=";
constexpr std::string_view CloseTag = "</color>";

// Length of a well-formed opening tag at the start of `text` and its colour.
std::optional<std::pair<size_t, Color>> OpeningTag(std::string_view text) {
    if (!text.starts_with(OpenPrefix)) return std::nullopt;
    const size_t end = text.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view value = text.substr(OpenPrefix.size(), end - OpenPrefix.size());
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    const std::optional<Color> color = RichText::ParseColor(value);
    if (!color) return std::nullopt;
    return std::make_pair(end + 1, *color);
}

// For "a<color=red>b</color>c" the callback gets "a" in the base colour, "b" in red and "c" in the
// base colour again. It never gets an empty part.
template <typename OnText> void Walk(std::string_view text, Color baseColor, OnText onText) {
    std::vector<Color> stack{baseColor};
    size_t plainStart = 0;
    size_t i = 0;
    // Uses the colour on top of the stack, so it has to run before a tag pushes or pops one.
    auto flush = [&](size_t upTo) {
        if (upTo > plainStart) onText(text.substr(plainStart, upTo - plainStart), stack.back());
    };
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::string_view rest = text.substr(i);
            if (auto open = OpeningTag(rest)) {
                flush(i);
                stack.push_back(open->second);
                i += open->first;
                plainStart = i;
                continue;
            }
            // The base colour at the bottom is never popped; a closing tag with nothing open is
            // kept as text.
            if (rest.starts_with(CloseTag) && stack.size() > 1) {
                flush(i);
                stack.pop_back();
                i += CloseTag.size();
                plainStart = i;
                continue;
            }
        }
        ++i;
    }
    // A tag left open colours everything up to the end.
    flush(text.size());
}

} // namespace

namespace RichText {

std::optional<Color> ParseColor(std::string_view value) {
    if (value.starts_with('#')) {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        unsigned digits = 0;
        for (char c : hex) {
            const int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            // At most eight digits get here, so they fit in 32 bits.
            digits = (digits << 4) | static_cast<unsigned>(d);
        }
        switch (hex.size()) {
        case 3:
        case 4: {
            // Each digit stands for a doubled one: #f80 is #ff8800.
            const size_t n = hex.size();
            unsigned rgba = 0;
            for (size_t k = 0; k < n; ++k) {
                const unsigned d = (digits >> (4 * (n - 1 - k))) & 0xfu;
                // Multiplying by 17 doubles a hex digit: 8 becomes 136, which is 0x88. #f80 thus
                // builds 0xff8800, and the return below appends an opaque alpha.
                rgba = (rgba << 8) | (d * 17u);
            }
            return FromRgba(n == 3 ? (rgba << 8) | 0xffu : rgba);
        }
        case 6:
            return FromRgba((digits << 8) | 0xffu);
        default:
            return FromRgba(digits);
        }
    }
    // Names match exactly, so "Red" is not a colour and its tag stays visible.
    for (const NamedColor& named : NamedColors)
        if (named.name == value) return FromRgba(named.rgba);
    return std::nullopt;
}

std::vector<TextRun> Parse(std::string_view text, Color baseColor) {
    // Most texts hold no tag at all: one run, without walking them.
    if (text.find('<') == std::string_view::npos) {
        if (text.empty()) return {};
        return {{std::string(text), baseColor}};
    }
    std::vector<TextRun> runs;
    Walk(text, baseColor, [&runs](std::string_view part, Color color) {
        // Joins neighbours of equal colour: in "a<color=red></color>b" both parts have the base
        // colour and become the single run "ab".
        if (!runs.empty() && runs.back().color == color)
            runs.back().text += part;
        else
            runs.push_back({std::string(part), color});
    });
    return runs;
}

std::string Strip(std::string_view text) {
    std::string out;
    // The callback ignores the colour, so the base passed here has no effect.
    Walk(text, Color::Black(), [&out](std::string_view part, Color) { out += part; });
    return out;
}

} // namespace RichText
