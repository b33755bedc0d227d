#pragma once

// Reading and writing the numbers of the editors' input fields. A text is read as a whole: white
// space around it and a leading sign are allowed, anything else makes it no number. Texts that
// would give an infinite or undefined value are no number either, so no such value ever reaches
// a record.
#include <optional>
#include <string>
#include <string_view>

namespace NumberText {

// A decimal number with an optional point and exponent ("30", "-0.5", "1e3"). A number beyond
// the range of a float reads as the largest float of its sign.
std::optional<float> ParseFloat(std::string_view text);
// A whole number within the 32-bit range.
std::optional<int> ParseInt(std::string_view text);

// The general form: up to 7 significant digits, no trailing zeros (30, 0.5, 86400).
std::string FormatFloat(float value);

} // namespace NumberText
