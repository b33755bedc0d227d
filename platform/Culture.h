#pragma once

#include <string>
#include <string_view>

// The device's current culture: how texts are compared and cased.
class Culture {
  public:
    virtual ~Culture() = default;
    // <0, 0, >0 like strcmp, in the locale's collation order.
    virtual int Compare(std::string_view a, std::string_view b) const = 0;
    // The same, ignoring case (the main list's alphabetical sorting).
    virtual int CompareIgnoreCase(std::string_view a, std::string_view b) const = 0;
    virtual std::string ToUpper(std::string_view text) const = 0;
};
