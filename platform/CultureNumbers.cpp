/*
 * Turns typed text into a double and a double back into text, given a culture's separators. Read
 * trims the text, takes the sign, cuts the rest into runs of digits with the marks between them,
 * decides which mark is the decimal one, and rebuilds a plain "digits.digits" text for FloatChars
 * to convert. Write goes the other way, formatting with snprintf and swapping in the culture's
 * decimal separator. Culture's two methods pass both the same Numbers(), and nothing is kept
 * between calls.
 */
#include "platform/CultureNumbers.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/FloatChars.h"

namespace CultureNumbers {
namespace {

constexpr std::string_view noBreakSpace = "\u00A0";
constexpr std::string_view narrowNoBreakSpace = "\u202F";
constexpr std::string_view figureSpace = "\u2007";
constexpr std::array<std::string_view, 4> spaceLike = {" ", noBreakSpace, narrowNoBreakSpace, figureSpace};

bool IsSpaceLike(std::string_view text) {
    for (std::string_view space : spaceLike)
        if (text == space) return true;
    return false;
}

bool StripPrefix(std::string_view& text, std::string_view prefix) {
    // An empty prefix counts as no match, so true always means that the view became shorter.
    if (prefix.empty() || text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool StripSuffix(std::string_view& text, std::string_view suffix) {
    if (suffix.empty() || text.size() < suffix.size() || text.substr(text.size() - suffix.size()) != suffix)
        return false;
    text.remove_suffix(suffix.size());
    return true;
}

std::string_view TrimmedWhiteSpace(std::string_view text) {
    constexpr std::array<std::string_view, 9> white = {
        " ", "\t", "\n", "\r", "\f", "\v", noBreakSpace, narrowNoBreakSpace, figureSpace};
    // Taking off one kind of space can bare another, so the passes repeat until one strips
    // nothing: "\t 5" loses the tab in the first pass and the space in the second.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (std::string_view w : white)
            stripped = StripPrefix(text, w) || StripSuffix(text, w) || stripped;
    }
    return text;
}

// Either is a text that serves both roles, as "." does where the culture groups with a point; Read
// settles it from the digits around it.
enum class Mark { Decimal, Group, Either };

struct MarkText {
    // A view of a literal or of the caller's NumberSymbols, which must outlive the mark.
    std::string_view text;
    Mark mark;
};

// The separators a text may hold in this culture, longest first so that one never matches the
// start of another.
std::vector<MarkText> MarksOf(const NumberSymbols& symbols) {
    std::vector<MarkText> marks;
    auto add = [&marks](std::string_view text, Mark mark) {
        if (text.empty()) return;
        // Each text is listed once. In German "." comes in as Decimal and again as Group, so it
        // ends as Either, while "," stays Decimal.
        for (MarkText& known : marks)
            if (known.text == text) {
                if (known.mark != mark) known.mark = Mark::Either;
                return;
            }
        marks.push_back({text, mark});
    };
    add(".", Mark::Decimal);
    add(symbols.decimal, Mark::Decimal);
    const std::string_view group = symbols.group;
    // A group separator equal to the decimal one is left out, or that mark would turn into Either.
    if (group != symbols.decimal) {
        // Nobody types a narrow no-break space: any space stands for the culture's.
        if (IsSpaceLike(group)) {
            for (std::string_view space : spaceLike)
                add(space, Mark::Group);
        } else if (group == "'" || group == "\u2019") {
            add("'", Mark::Group);
            add("\u2019", Mark::Group);
        } else {
            add(group, Mark::Group);
        }
    }
    std::stable_sort(marks.begin(), marks.end(),
                     [](const MarkText& a, const MarkText& b) { return a.text.size() > b.text.size(); });
    return marks;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits grouped by thousands: a first group of one to three digits that is not a lone zero or
// led by one, then groups of exactly three.
bool GroupedByThousands(const std::vector<std::string>& runs, size_t count) {
    // The lone-zero rule is what lets "0.500" in German be read as a half: it cannot be grouped,
    // so its point must be the decimal one.
    if (count < 2 || runs[0].empty() || runs[0].size() > 3 || runs[0][0] == '0') return false;
    for (size_t i = 1; i < count; ++i)
        if (runs[i].size() != 3) return false;
    return true;
}

std::string Joined(const std::vector<std::string>& runs, size_t from, size_t to) {
    std::string digits;
    for (size_t i = from; i < to; ++i)
        digits += runs[i];
    return digits;
}

NumberReading NotANumber() {
    return {std::nullopt, NumberReading::Problem::NotANumber};
}

} // namespace

NumberReading Read(std::string_view text, const NumberSymbols& symbols) {
    text = TrimmedWhiteSpace(text);
    if (text.empty()) return {std::nullopt, NumberReading::Problem::Empty};
    bool negative = false;
    if (StripPrefix(text, "-") || StripPrefix(text, "\u2212"))
        negative = true;
    else
        StripPrefix(text, "+");

    // The mantissa as runs of digits with the marks between them; then an optional exponent.
    const std::vector<MarkText> marks = MarksOf(symbols);
    // There is always one run more than there are marks: between[i] stands between runs[i] and
    // runs[i + 1]. A run may be empty, as the first one of ".5" is.
    std::vector<std::string> runs(1);
    std::vector<Mark> between;
    size_t at = 0;
    while (at < text.size()) {
        if (IsDigit(text[at])) {
            runs.back() += text[at++];
            continue;
        }
        const MarkText* found = nullptr;
        for (const MarkText& mark : marks)
            if (text.substr(at, mark.text.size()) == mark.text) {
                found = &mark;
                break;
            }
        // The mantissa ends at the first character that is neither digit nor mark; only an
        // exponent may follow it.
        if (!found) break;
        between.push_back(found->mark);
        runs.emplace_back();
        at += found->text.size();
    }
    std::string exponent;
    if (at < text.size()) {
        if (text[at] != 'e' && text[at] != 'E') return NotANumber();
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent += text[at++];
        const size_t digitsFrom = at;
        while (at < text.size() && IsDigit(text[at]))
            exponent += text[at++];
        if (at == digitsFrom || at != text.size()) return NotANumber();
    }
    // At least one digit is needed, which turns away "." and "e5".
    if (Joined(runs, 0, runs.size()).empty()) return NotANumber();

    // Which mark, if any, separates the decimals.
    size_t decimal = between.size(); // none
    size_t decimals = 0;
    for (size_t i = 0; i < between.size(); ++i)
        if (between[i] == Mark::Decimal) {
            decimal = i;
            ++decimals;
        }
    if (decimals > 1) return NotANumber();
    // Without a certain decimal mark the grouping decides. In German "1.5" is not grouped, so its
    // single point becomes the decimal one; "1.234.56" has two points and is refused. In English
    // "1,000" passes as grouped and "1,5" is refused.
    if (decimals == 0 && !between.empty()) {
        size_t either = 0;
        for (Mark mark : between)
            either += mark == Mark::Either ? 1 : 0;
        if (GroupedByThousands(runs, runs.size())) {
            // "1.000" alone could be either; "1.000.000" can only be grouped.
            if (between.size() == 1 && either == 1) return {std::nullopt, NumberReading::Problem::Unclear};
        } else if (either == 1 && between.back() == Mark::Either) {
            decimal = between.size() - 1;
        } else {
            return NotANumber();
        }
    }
    if (decimal != between.size()) {
        // Nothing but the decimals after the decimal separator; only grouping before it.
        if (decimal + 1 != between.size()) return NotANumber();
        // With no mark before the decimal one the integer digits may be of any length, or absent.
        if (decimal > 0 && !GroupedByThousands(runs, decimal + 1)) return NotANumber();
    }

    const size_t integerRuns = decimal == between.size() ? runs.size() : decimal + 1;
    // The leading zero gives ".5" an integer digit. "1,000.5" in English has the runs 1, 000 and 5
    // with decimal at 1, so two runs are joined and the text becomes "01000.5".
    std::string plain = "0" + Joined(runs, 0, integerRuns);
    if (integerRuns < runs.size()) plain += "." + runs.back();
    if (!exponent.empty()) plain += "e" + exponent;
    double value = 0;
    const auto [end, error] = FloatChars::FromChars(plain.data(), plain.data() + plain.size(), value);
    if (end != plain.data() + plain.size()) return NotANumber();
    // The exponent's sign picks the replacement: "1e-999" gives 0 and "1e999" the largest double.
    // The number's own sign is applied afterwards.
    if (error == std::errc::result_out_of_range)
        value = !exponent.empty() && exponent[0] == '-' ? 0.0 : std::numeric_limits<double>::max();
    else if (error != std::errc() || !std::isfinite(value))
        return NotANumber();
    return {negative && value != 0 ? -value : value, NumberReading::Problem::None};
}

std::string Write(double value, const NumberSymbols& symbols, int significantDigits) {
    // Infinity and NaN are written as 0, since Read has no notation for them.
    if (!std::isfinite(value)) value = 0;
    if (value == 0) value = 0; // no "-0"
    char buffer[64];
    // The g form drops trailing zeros and changes to an exponent for large values: at seven digits
    // 86400 stays "86400" and 12345678 becomes "1.234568e+07", which Read accepts.
    std::snprintf(buffer, sizeof buffer, "%.*g", significantDigits, value);
    // The C library writes its own locale's decimal point; the app never sets one, but a
    // library it loads might.
    const char* cPoint = std::localeconv()->decimal_point;
    const char point = cPoint && *cPoint ? *cPoint : '.';
    std::string written;
    for (const char* c = buffer; *c; ++c) {
        if (*c == point)
            written += symbols.decimal.empty() ? "." : symbols.decimal;
        else
            written += *c;
    }
    return written;
}

} // namespace CultureNumbers

NumberReading Culture::ReadNumber(std::string_view text) const {
    // Numbers() is virtual and asked on every call, so the platform's current symbols apply.
    return CultureNumbers::Read(text, Numbers());
}

std::string Culture::WriteNumber(double value, int significantDigits) const {
    return CultureNumbers::Write(value, Numbers(), significantDigits);
}
