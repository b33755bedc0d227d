/*
 * Orders texts byte by byte after folding ASCII letters to lower case. Compare asks
 * CompareIgnoreCase first and looks at case only when that finds no difference. Bytes outside the
 * ASCII letters keep their value.
 */
#include "support/PinnedEnglishCulture.h"

#include <algorithm>

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

int PinnedEnglishCulture::CompareIgnoreCase(std::string_view a, std::string_view b) const {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
        const auto x = static_cast<unsigned char>(Lower(a[i]));
        const auto y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return Sign(static_cast<int>(a.size()) - static_cast<int>(b.size()));
}

int PinnedEnglishCulture::Compare(std::string_view a, std::string_view b) const {
    if (const int primary = CompareIgnoreCase(a, b); primary != 0) return primary;
    // Equal without case means equal length, so b[i] is in range. "arms" against "Arms" differs at
    // 0 and gives -1.
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return IsUpper(a[i]) ? 1 : -1;
    }
    return 0;
}

std::string PinnedEnglishCulture::ToUpper(std::string_view text) const {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}
