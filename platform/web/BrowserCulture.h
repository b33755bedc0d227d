#pragma once

// The device culture as the browser knows it, through its Intl API (the page's language).
//  - Compare: Intl.Collator of the browser's language
//  - CompareIgnoreCase: the same collator with sensitivity "accent" (case ignored, accents kept)
//  - ToUpper: String.prototype.toLocaleUpperCase in that language
//  - Numbers: the decimal and group parts of Intl.NumberFormat's formatToParts in that language
// A trimmed ICU would add megabytes to the download for what the browser already has.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Culture.h"

class BrowserCulture final : public Culture {
  public:
    BrowserCulture();

    int Compare(std::string_view a, std::string_view b) const override;
    int CompareIgnoreCase(std::string_view a, std::string_view b) const override;
    std::string ToUpper(std::string_view text) const override;
    NumberSymbols Numbers() const override { return numbers_; }

  private:
    NumberSymbols numbers_;
};
