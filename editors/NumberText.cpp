/*
 * Both readers trim the text, take off a leading plus themselves, and accept a result only if
 * reading stopped at the very end of the text. They differ on overflow: ParseFloat clamps the
 * value, ParseInt gives nothing.
 */
#include "editors/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/FloatChars.h"
#include "text/StringTools.h"

namespace NumberText {
namespace {

// The digits after an optional sign; `negative` says which sign it was.
std::string_view Unsigned(std::string_view text, bool& negative) {
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return text;
}

} // namespace

std::optional<float> ParseFloat(std::string_view text) {
    bool negative = false;
    const std::string_view digits = Unsigned(StringTools::Trimmed(text), negative);
    // Only digits, a point and an exponent: from_chars alone would also take "inf" and "nan".
    if (digits.empty() || digits.find_first_not_of("0123456789.eE+-") != std::string_view::npos ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    double wide = 0;
    const auto [end, error] = FloatChars::FromChars(digits.data(), digits.data() + digits.size(), wide);
    // "1.2.3" passes the character check above, but reading stops at the second point, so it is
    // refused here.
    if (end != digits.data() + digits.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Beyond even a double: a negative exponent means next to nothing, else very large.
        const bool tiny =
            digits.find("e-") != std::string_view::npos || digits.find("E-") != std::string_view::npos;
        wide = tiny ? 0.0 : std::numeric_limits<double>::max();
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    constexpr double largest = std::numeric_limits<float>::max();
    // Clamped before the cast, as converting a double beyond the float range is undefined: "-1e39"
    // is read as 1e39, cut to the largest float, and gets its minus last.
    const float value = static_cast<float>(std::min(wide, largest));
    return negative ? -value : value;
}

std::optional<int> ParseInt(std::string_view text) {
    const std::string_view trimmed = StringTools::Trimmed(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // "2147483648" is refused for its range error, "12.5" because reading stops at the point.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string FormatFloat(float value) {
    char buffer[32];
    // Seven digits hide the noise of widening, so 0.1f prints as 0.1. 12345678 prints as
    // 1.234568e+07, a form ParseFloat can read, though rounded.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

} // namespace NumberText
