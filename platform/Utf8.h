#pragma once

// Decoding one UTF-8 character, for places that must not cut a text inside a character. The
// same rules as ICU's U8_NEXT, without ICU (which the web build does not carry): overlong
// forms, surrogates, values above U+10FFFF and cut-off sequences are ill-formed.
#include <cstddef>
#include <string_view>

namespace Utf8 {

struct CodePoint {
    char32_t value = 0;
    size_t end = 0; // the index just past the character (past the bad byte when ill-formed)
    bool wellFormed = false;
};

inline CodePoint Next(std::string_view text, size_t index) {
    if (index >= text.size()) return {0, index, false};
    const auto lead = static_cast<unsigned char>(text[index]);
    if (lead < 0x80) return {lead, index + 1, true};
    size_t length;
    char32_t value;
    char32_t least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return {0, index + 1, false};
    }
    size_t i = index + 1;
    for (; i < index + length; ++i) {
        if (i >= text.size()) return {0, i, false};
        const auto trail = static_cast<unsigned char>(text[i]);
        if ((trail & 0xC0) != 0x80) return {0, i, false};
        value = (value << 6) | (trail & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {0, index + 1, false};
    return {value, i, true};
}

} // namespace Utf8
