/*
 * Checks the ICU-backed culture: turning POSIX locale names into ICU ones, comparing and
 * upper-casing text by locale, and choosing the locale from the environment. Most tests build a
 * culture from a fixed name, so they do not depend on the machine's settings. The last two go
 * through the process environment and use a guard that puts the old values back, since tests in
 * one process share it.
 */
#include "platform/icu/IcuCulture.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
  public:
    // Undoes the changes last to first, which matters when a name was set twice. If LANG was X and
    // is set to A, then B, the saved values are X and A; going backwards ends at X, going forwards
    // would end at A.
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            // A variable that was not set is removed again rather than set to "", which is a
            // different state.
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    // A null `value` removes the variable, so a case can tell "unset" from "empty".
    void Set(const char* name, const char* value) {
        // Must come before the change, or the new value would be saved as the old one.
        Save(name);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

  private:
    void Save(const char* name) {
        const char* old = std::getenv(name);
        // Copies the text, because the pointer from getenv may no longer hold once setenv or
        // unsetenv has run.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    // Old values in the order they were saved; an empty optional means that the variable was not
    // set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Comparisons promise a sign, not a size, so results are reduced to -1, 0 or 1 before they are
// compared.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(IcuCulture, LocaleNamesFromPosixNames) {
    struct Case {
        const char* posix;
        const char* icu;
    };
    // The part from '.' or '@' on is dropped, so "de_DE.UTF-8@euro" gives "de_DE". The C and POSIX
    // names, with or without such a part, all become the empty name.
    const Case cases[] = {
        {"en_US.UTF-8", "en_US"},
        {"de_DE.UTF-8@euro", "de_DE"},
        {"de_DE@euro", "de_DE"},
        {"tr_TR.UTF-8", "tr_TR"},
        {"sv_SE", "sv_SE"},
        {"fr", "fr"},
        {"", ""},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"en_US_POSIX", ""},
        {"en_US.UTF-8@x", "en_US"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IcuCulture::IcuLocaleName(c.posix), c.icu) << c.posix;
}

TEST(IcuCulture, EnglishOrdersLettersBeforeCase) {
    const IcuCulture english("en_US.UTF-8");
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Byte order would put "Legs" before "arms", as capitals have the smaller codes. Case decides
    // only between words otherwise equal, small letter first. Accents count from the left: "coté"
    // comes before "côte" because the second letter differs first. Digits compare one by one, so
    // "item 10" comes before "item 9".
    const Case cases[] = {
        {"arms", "Legs", -1}, {"Legs", "arms", 1},   {"legs", "Legs", -1},
        {"Legs", "Legs", 0},  {"cote", "côte", -1},  {"coté", "côte", -1},
        {"", "a", -1},        {"Zebra", "apple", 1}, {"item 10", "item 9", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sign(english.Compare(c.a, c.b)), c.sign) << c.a << " / " << c.b;
}

TEST(IcuCulture, IgnoringCaseKeepsAccentsApart) {
    const IcuCulture english("en_US");
    EXPECT_EQ(english.CompareIgnoreCase("Push-up", "push-UP"), 0);
    EXPECT_EQ(english.CompareIgnoreCase("ÉCARTÉ", "écarté"), 0);
    EXPECT_LT(english.CompareIgnoreCase("apple", "Banana"), 0);
    EXPECT_GT(english.CompareIgnoreCase("Banana", "apple"), 0);
    EXPECT_NE(english.CompareIgnoreCase("cafe", "café"), 0);
    // The same pair that was equal above: the plain comparison still tells case apart.
    EXPECT_NE(english.Compare("Push-up", "push-UP"), 0);
}

TEST(IcuCulture, PosixAndUnknownLocalesCollateLikeRoot) {
    // ICU's en_US_POSIX would put every capital before every small letter.
    for (const char* name : {"", "C", "C.UTF-8", "POSIX", "en_US_POSIX", "xx_YY", "!!not a locale"}) {
        const IcuCulture culture(name);
        // The converted name is reported even when ICU knows no such locale; only the order falls
        // back to root.
        EXPECT_EQ(culture.LocaleName(), IcuCulture::IcuLocaleName(name)) << name;
        EXPECT_LT(culture.Compare("arms", "Legs"), 0) << name;
        EXPECT_EQ(culture.CompareIgnoreCase("LEGS", "legs"), 0) << name;
    }
}

TEST(IcuCulture, LocaleTailorsTheOrder) {
    // Swedish puts "ö" after "z"; English files it with "o".
    const IcuCulture swedish("sv_SE.UTF-8");
    const IcuCulture english("en_US.UTF-8");
    EXPECT_GT(swedish.Compare("öl", "zebra"), 0);
    EXPECT_LT(english.Compare("öl", "zebra"), 0);
}

TEST(IcuCulture, SortsTagNamesStably) {
    const IcuCulture english("en_US");
    std::vector<std::string> tags = {"Legs", "core", "arms", "Back", "Core"};
    // Only a negative result means "before", so equal names answer false both ways, as the sort
    // requires.
    std::stable_sort(tags.begin(), tags.end(),
                     [&](const std::string& x, const std::string& y) { return english.Compare(x, y) < 0; });
    EXPECT_EQ(tags, (std::vector<std::string>{"arms", "Back", "core", "Core", "Legs"}));
}

TEST(IcuCulture, UpperCasingFollowsTheLocale) {
    const IcuCulture english("en_US");
    const IcuCulture turkish("tr_TR.UTF-8");
    EXPECT_EQ(english.ToUpper("routine"), "ROUTINE");
    // One letter can become two, so upper-casing cannot work letter for letter in place.
    EXPECT_EQ(english.ToUpper("straße"), "STRASSE");
    EXPECT_EQ(english.ToUpper("écarté"), "ÉCARTÉ");
    EXPECT_EQ(english.ToUpper(""), "");
    EXPECT_EQ(english.ToUpper("i"), "I");
    // The result can also grow in bytes: one byte in, two out.
    EXPECT_EQ(turkish.ToUpper("i"), "\xC4\xB0"); // capital I with dot above
}

TEST(IcuCulture, IllFormedTextNeitherFailsNorBreaksTheOrder) {
    const IcuCulture english("en_US");
    // 0xff and 0xfe occur nowhere in UTF-8; the next string ends after the first byte of a
    // two-byte sequence.
    const std::string bad = "a\xff\xfe";
    const std::string truncated = "caf\xc3";
    EXPECT_EQ(english.Compare(bad, bad), 0);
    // Swapping the sides must flip the sign, or a sort over such names would have no consistent
    // order to work with.
    EXPECT_EQ(Sign(english.Compare(bad, truncated)), -Sign(english.Compare(truncated, bad)));
    EXPECT_EQ(english.CompareIgnoreCase(truncated, truncated), 0);
    EXPECT_FALSE(english.ToUpper(bad).empty());
    // Embedded NUL bytes are part of the text, not its end.
    EXPECT_NE(english.Compare(std::string_view("a\0b", 3), std::string_view("a\0c", 3)), 0);
}

TEST(IcuCulture, EnvironmentPicksLcAllThenLang) {
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* locale;
    };
    // LC_ALL wins over LANG, but an empty LC_ALL counts as unset and lets LANG decide.
    const Case cases[] = {
        {nullptr, "de_DE.UTF-8", "de_DE"},
        {"", "de_DE.UTF-8", "de_DE"},
        {"tr_TR.UTF-8", "de_DE.UTF-8", "tr_TR"},
        {nullptr, "C.UTF-8", ""},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so its destructor restores the environment before the next case
        // begins.
        ScopedEnvironment environment;
        environment.Set("LC_ALL", c.lcAll);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(IcuCulture::FromEnvironment()->LocaleName(), c.locale)
            << (c.lcAll ? c.lcAll : "(unset)") << " / " << (c.lang ? c.lang : "(unset)");
    }
}

TEST(IcuCulture, NumbersFollowLcAllThenLcNumericThenLang) {
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        const char* decimal;
    };
    // The locales in a row differ in their decimal sign, so the sign shows which variable was
    // used: in the second row LC_NUMERIC beats LANG, in the third LC_ALL beats both.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", ","},
        {nullptr, "de_DE.UTF-8", "en_US.UTF-8", ","},
        {"en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "."},
        {nullptr, nullptr, "C.UTF-8", "."},
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment;
        environment.Set("LC_ALL", c.lcAll);
        environment.Set("LC_NUMERIC", c.lcNumeric);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(IcuCulture::FromEnvironment()->Numbers().decimal, c.decimal)
            << (c.lcNumeric ? c.lcNumeric : "(unset)") << " / " << (c.lang ? c.lang : "(unset)");
    }
}

} // namespace
