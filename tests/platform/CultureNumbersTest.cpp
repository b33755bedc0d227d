/*
 * Tests how IcuCulture reads typed numbers and writes them, culture by culture. Tables pair a text
 * with either a value or the reason for refusing it, and one helper runs a table against a culture
 * built from a locale name. Further tests feed written numbers back into the reader and check
 * which separators a locale name selects. The reader is expected to refuse a doubtful text instead
 * of picking one of its meanings.
 */
#include "platform/CultureNumbers.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/icu/IcuCulture.h"

namespace {

using Problem = NumberReading::Problem;

// What a text must read as: a value, or the problem that stands for "refused".
struct Expected {
    // Stays empty for a refused text, so a reading that reports a problem but still carries a
    // value fails the comparison.
    std::optional<double> value;
    Problem problem = Problem::None;
};
Expected Is(double value) {
    return {value, Problem::None};
}
const Expected notANumber{std::nullopt, Problem::NotANumber};
const Expected unclear{std::nullopt, Problem::Unclear};
const Expected empty{std::nullopt, Problem::Empty};

struct Case {
    const char* text;
    Expected expected;
};

// Compares problem and value separately and exactly, with no tolerance. A mismatch does not stop
// the loop, and the message names the locale and the text, so one run shows all the failing rows
// of a table.
void ExpectReadings(const char* locale, std::initializer_list<Case> cases) {
    const IcuCulture culture(locale);
    for (const Case& c : cases) {
        const NumberReading reading = culture.ReadNumber(c.text);
        EXPECT_EQ(reading.problem, c.expected.problem) << locale << ": \"" << c.text << "\"";
        EXPECT_EQ(reading.value, c.expected.value) << locale << ": \"" << c.text << "\"";
    }
}

// In German the point may group or mark decimals. "1.000" is unclear because one point before
// exactly three digits fits both. Other texts settle it: "0.500" and "1234.500" have a leading
// part that no group could have, "1.234.567" has two points, and "1.000,5" has a comma for the
// decimals. In "1.5,3" the point would have to group, but a single digit follows it, so the text
// is refused.
TEST(CultureNumbers, EachCultureTakesItsOwnSeparatorsAndAPointAlways) {
    // Both separators of every culture, a point as a decimal separator everywhere, and grouping
    // only where the culture groups.
    ExpectReadings("de_DE.UTF-8", {
                                      {"1,5", Is(1.5)},
                                      {"2,5", Is(2.5)},
                                      {"1.5", Is(1.5)},
                                      {" -0,25 ", Is(-0.25)},
                                      {",5", Is(0.5)},
                                      {"1.000,5", Is(1000.5)},
                                      {"1.234.567", Is(1234567)},
                                      {"1.000", unclear},
                                      {"22.500", unclear},
                                      {"0.500", Is(0.5)},
                                      {"1234.500", Is(1234.5)},
                                      {"1,000", Is(1)},
                                      {"1.5,3", notANumber},
                                      {"1,5.3", notANumber},
                                      {"1,5,3", notANumber},
                                      {"1,000.5", notANumber},
                                      {"1 000", notANumber},
                                  });
    // Here the point is the culture's own decimal separator, so "1.000" is plainly 1 and nothing
    // is unclear. A comma can only group and needs three digits after it: "1,5" is refused, not
    // taken as 1.5.
    ExpectReadings("en_US.UTF-8", {
                                      {"1.5", Is(1.5)},
                                      {"1,000", Is(1000)},
                                      {"1,000.5", Is(1000.5)},
                                      {"1.000", Is(1)},
                                      {"1,5", notANumber},
                                      {"1,50", notANumber},
                                      {",5", notANumber},
                                      {"1,,000", notANumber},
                                      {"12,34,567", notANumber},
                                  });
    // French groups with a narrow no-break space; a typed space or no-break space stands for it.
    ExpectReadings("fr_FR.UTF-8", {
                                      {"1,5", Is(1.5)},
                                      {"1.5", Is(1.5)},
                                      {"1\u202F000,5", Is(1000.5)},
                                      {"1\u00A0000", Is(1000)},
                                      {"1 000", Is(1000)},
                                      {"1\u202F000\u202F000", Is(1000000)},
                                      {"1 00", notANumber},
                                      {"1,000", Is(1)},
                                  });
    // Without a language the point marks decimals and the comma groups, as in the English rows.
    ExpectReadings("C", {
                            {"1.5", Is(1.5)},
                            {"1,000", Is(1000)},
                            {"1,5", notANumber},
                        });
    ExpectReadings("POSIX", {{"0.5", Is(0.5)}, {"1,5", notANumber}});
}

// Numbers out of range are not refused: "1e400" is held at the largest double and "1e-400" becomes
// 0. The true minus sign U+2212 works like a hyphen, but a space after the sign does not. A lone
// no-break space counts as empty, and digits of other scripts are refused. The row for "-0" says
// nothing about the sign of the result, as -0.0 and 0.0 compare equal.
TEST(CultureNumbers, SignsExponentsAndWhatIsNoNumberAtAll) {
    ExpectReadings("de_DE", {
                                {"", empty},
                                {" \u00A0", empty},
                                {"+12", Is(12)},
                                {"\u22123", Is(-3)},
                                {"-0", Is(0)},
                                {"1e3", Is(1000)},
                                {"1,5E-1", Is(0.15)},
                                {"99999999999", Is(99999999999.0)},
                                {"1e400", Is(std::numeric_limits<double>::max())},
                                {"1e-400", Is(0)},
                                {"abc", notANumber},
                                {"inf", notANumber},
                                {"nan", notANumber},
                                {"--1", notANumber},
                                {"- 1", notANumber},
                                {"1e", notANumber},
                                {"1,5x", notANumber},
                                {",", notANumber},
                                {"\u0661", notANumber},
                            });
}

TEST(CultureNumbers, WrittenNumbersReadBackAsTheSameValue) {
    for (const char* locale : {"de_DE", "en_US", "fr_FR", "C"}) {
        const IcuCulture culture(locale);
        // 0.1f + 0.0 is the float 0.1 widened to double, about 0.10000000149, a value with more
        // digits than a float can vouch for.
        for (double value :
             {0.0, 0.5, 2.5, 30.0, 86400.0, 99999.0, 1234567.0, 0.1f + 0.0, 1e-5, 12345678.0}) {
            const std::string written = culture.WriteNumber(value);
            const NumberReading back = culture.ReadNumber(written);
            // Must stop the test on failure, since the next line dereferences the value.
            ASSERT_TRUE(back.value) << locale << " " << written;
            // Compares the texts, not the doubles: writing may round, so the value read back can
            // differ slightly from the original, but it must be written the same way again.
            EXPECT_EQ(culture.WriteNumber(*back.value), written) << locale;
        }
    }
    EXPECT_EQ(IcuCulture("de_DE").WriteNumber(2.5), "2,5");
    EXPECT_EQ(IcuCulture("de_DE").WriteNumber(1000), "1000") << "never grouped: 1.000 would be unclear";
    EXPECT_EQ(IcuCulture("fr_FR").WriteNumber(0.5), "0,5");
    EXPECT_EQ(IcuCulture("en_US").WriteNumber(0.5), "0.5");
    // Negative zero loses its sign in writing.
    EXPECT_EQ(IcuCulture("C").WriteNumber(-0.0), "0");
    // The float third is about 0.33333334327 as a double; the text stops at seven digits, within
    // float precision, instead of showing the digits that widening adds.
    EXPECT_EQ(IcuCulture("C").WriteNumber(1.0f / 3.0f), "0.3333333");
}

TEST(CultureNumbers, TheEnvironmentNamesTheCultureOfNumbers) {
    // ICU carries its own locale data: a German culture needs no de_DE of the C library.
    EXPECT_EQ(IcuCulture("de_DE.UTF-8").Numbers().decimal, ",");
    EXPECT_EQ(IcuCulture("de_DE.UTF-8").Numbers().group, ".");
    EXPECT_EQ(IcuCulture("fr_FR.UTF-8").Numbers().group, "\u202F");
    EXPECT_EQ(IcuCulture("C.UTF-8").Numbers().decimal, ".");
    // LC_NUMERIC may differ from the language of the texts.
    const IcuCulture mixed("en_US.UTF-8", "de_DE.UTF-8");
    EXPECT_EQ(mixed.Numbers().decimal, ",");
    // The second name changes only the numbers: the locale still comes from the first, without its
    // encoding suffix.
    EXPECT_EQ(mixed.LocaleName(), "en_US");
}

} // namespace
