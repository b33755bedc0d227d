#pragma once

// Texts compared by their bytes and cased in ASCII only: a stand-in until the locale-aware
// culture exists. Nothing the app does so far compares texts.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/Culture.h"

class OrdinalCulture final : public Culture {
public:
    int Compare(std::string_view a, std::string_view b) const override { return a.compare(b); }
    int CompareIgnoreCase(std::string_view a, std::string_view b) const override {
        return ToUpper(a).compare(ToUpper(b));
    }
    std::string ToUpper(std::string_view text) const override {
        std::string upper(text);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return upper;
    }
};
