#pragma once

// Reading and writing numbers in a culture's notation, for the fields a user types numbers into.
// It does not bound or round anything: what a field may hold is its owner's business.
//
// Reading is forgiving where that cannot mislead and strict where it could:
//  - white space (also no-break spaces) around the number and a sign (+, -, U+2212) are allowed;
//  - a point is always a decimal separator, and so is the culture's own (a comma in German);
//  - the culture's grouping separator is taken only between groups of three digits before the
//    decimal separator ("1,000.5" in English, "1.000,5" in German, "1 000,5" in French, where
//    any space-like character stands for the culture's narrow no-break space);
//  - where the culture groups with a point, a single point followed by exactly three digits
//    could be either ("1.000"), so such a text is Unclear, never silently one or the other;
//  - an exponent (1e3) is read as the general number form writes it;
//  - digits are ASCII; anything else is NotANumber. No text gives an infinite or undefined value:
//    beyond the range of a double it reads as the largest one of its sign.
#include <string>
#include <string_view>

#include "platform/Culture.h"

namespace CultureNumbers {

NumberReading Read(std::string_view text, const NumberSymbols& symbols);
std::string Write(double value, const NumberSymbols& symbols, int significantDigits = 7);

} // namespace CultureNumbers
