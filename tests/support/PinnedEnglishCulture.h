#pragma once

#include "platform/Culture.h"

// A culture with a fixed English-like order for tests, so they do not depend on the machine's
// locale: letters compare without case first ("arms" < "Legs"), and only names that differ in
// case alone are ordered lower case first. Casing covers ASCII only.
class PinnedEnglishCulture final : public Culture {
  public:
    int Compare(std::string_view a, std::string_view b) const override;
    int CompareIgnoreCase(std::string_view a, std::string_view b) const override;
    std::string ToUpper(std::string_view text) const override;
};
