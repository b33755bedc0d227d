#include "editors/NumberField.h"

#include <algorithm>
#include <cmath>

#include "text/StringTools.h"

namespace NumberField {
namespace {

// "Unclear: 1000 or 1,000?" for a "1.000" in a culture that groups with a point and writes
// decimals after a comma: both ways to write what the user may have meant.
std::string UnclearText(std::string_view typed, const Culture& culture) {
    std::string grouped;
    std::string decimal;
    const std::string decimalSeparator = culture.Numbers().decimal;
    for (char c : typed) {
        if (c == '.') {
            decimal += decimalSeparator;
        } else {
            grouped += c;
            decimal += c;
        }
    }
    return "Unclear: " + grouped + " or " + decimal + "?";
}

} // namespace

std::optional<double> Check(InputField& input, const Culture& culture, const NumberBounds& bounds) {
    const NumberReading reading = culture.ReadNumber(input.text);
    if (!reading.value) {
        switch (reading.problem) {
        case NumberReading::Problem::Empty:
            input.problem = emptyText;
            break;
        case NumberReading::Problem::Unclear:
            input.problem = UnclearText(StringTools::Trimmed(input.text), culture);
            break;
        default:
            input.problem = bounds.kind == NumberBounds::Kind::Whole
                                ? "Not a number."
                                : "Not a number: write it like 2" + culture.Numbers().decimal + "5.";
            break;
        }
        return std::nullopt;
    }
    double value = *reading.value;
    if (bounds.kind == NumberBounds::Kind::Whole && value != std::trunc(value)) {
        // 22.5 kg is not 22 kg: a fraction the user typed is theirs to round.
        input.problem = wholeNumbersOnlyText;
        return std::nullopt;
    }
    if (value < 0 && bounds.negative == NumberBounds::Negative::MeansItsSize) value = -value;
    value = std::clamp(value, bounds.low, bounds.high);
    if (bounds.kind == NumberBounds::Kind::Fraction) {
        value = static_cast<float>(value);
        input.text = culture.WriteNumber(value);
    } else {
        value = std::trunc(value);
        input.text = culture.WriteNumber(value, 15);
    }
    input.problem.clear();
    return value;
}

void ShowProblemLines(const std::vector<std::pair<InputField*, Label*>>& lines) {
    for (const auto& [input, line] : lines) {
        if (!input || !line) continue;
        // Shown as far up as the line's own parent: the row the field sits in may be hidden.
        bool fieldShown = true;
        for (const Widget* w = input; w && w != line->Parent(); w = w->Parent())
            fieldShown = fieldShown && w->IsShown();
        line->text = input->problem;
        line->SetShown(fieldShown && !input->problem.empty());
    }
}

} // namespace NumberField
