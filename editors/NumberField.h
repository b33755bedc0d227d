#pragma once

// The editors' number fields: a text read in the user's culture and either kept as a number the
// field can hold, or refused with the field marked. What a field shows after a check is what is
// stored: a number is written back in the culture's own form, corrected into the field's bounds
// where it was beyond them; a text the field cannot hold (no number, a fraction where only whole
// numbers go, an unclear grouping) stays as typed and the field says why in its `problem`.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Culture.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

struct NumberBounds {
    enum class Kind {
        Whole,
        // A fraction, kept as a float: written with up to 7 significant digits.
        Fraction,
    };
    enum class Negative {
        RaisedToLow,
        // The sign is taken as a slip: -30 means 30 (and is then bounded like any other).
        MeansItsSize,
    };
    Kind kind = Kind::Whole;
    double low = 0;
    double high = 0;
    Negative negative = Negative::RaisedToLow;
};

namespace NumberField {

inline constexpr const char* emptyText = "Type a number.";
inline constexpr const char* wholeNumbersOnlyText = "Whole numbers only.";

// Checks `input` as described above; gives the number it now holds, or none when it is marked.
std::optional<double> Check(InputField& input, const Culture& culture, const NumberBounds& bounds);

// Each line shows its field's problem, and only while the field itself is shown and has one.
void ShowProblemLines(const std::vector<std::pair<InputField*, Label*>>& lines);

} // namespace NumberField
