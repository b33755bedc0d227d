#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a culture writes numbers: its decimal separator and the separator between groups of
// thousands, each as UTF-8 text ("," and "." in German, "," and a narrow no-break space in French).
struct NumberSymbols {
    std::string decimal = ".";
    std::string group = ",";
};

// What reading a number field's text gave: the value, or why there is none.
struct NumberReading {
    enum class Problem {
        None,
        Empty,
        NotANumber,
        // Only in cultures that group thousands with a point: "1.000" could be a thousand or one.
        Unclear,
    };
    std::optional<double> value;
    Problem problem = Problem::None;
};

// The device's current culture: how texts are compared and cased, and how numbers are read and
// written.
class Culture {
  public:
    virtual ~Culture() = default;
    // <0, 0, >0 like strcmp, in the locale's collation order.
    virtual int Compare(std::string_view a, std::string_view b) const = 0;
    // The same, ignoring case (the main list's alphabetical sorting).
    virtual int CompareIgnoreCase(std::string_view a, std::string_view b) const = 0;
    virtual std::string ToUpper(std::string_view text) const = 0;
    // The invariant culture's symbols unless the platform knows the user's.
    virtual NumberSymbols Numbers() const { return {}; }

    // A number as the user typed it: the culture's decimal separator or a point, the culture's
    // grouping where it is placed as the culture places it (see CultureNumbers).
    NumberReading ReadNumber(std::string_view text) const;
    // Up to `significantDigits` digits with the culture's decimal separator, never grouped, so
    // that ReadNumber gives the same value back (30, 0,5 in German, 86400).
    std::string WriteNumber(double value, int significantDigits = 7) const;
};
