/*
 * Compares, upper-cases and supplies number separators for text by the rules of one locale, using
 * ICU. A POSIX name is first reduced to an ICU locale id, from which the constructor builds two
 * collators and a set of separators; the comparisons and ToUpper then only read them. Where ICU
 * cannot supply a collator or symbols, plain defaults take over, so no caller has to handle an
 * error.
 */
#include "platform/icu/IcuCulture.h"

#include "platform/SystemCulture.h"

#include <cstdlib>
#include <initializer_list>

#include <unicode/dcfmtsym.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

namespace {

// Returns null when ICU fails; Collate accepts that and falls back to byte order.
std::unique_ptr<icu::Collator> MakeCollator(const icu::Locale& locale,
                                            icu::Collator::ECollationStrength strength) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) return nullptr;
    collator->setStrength(strength);
    return collator;
}

// Expects the name with its codeset already cut off: "C.UTF-8" has to arrive as "C" to match.
bool IsRootAlias(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name == "c" || name == "posix";
}

// The locale's separators; the invariant ones where ICU has no symbols for it.
NumberSymbols NumberSymbolsOf(const icu::Locale& locale) {
    NumberSymbols numbers;
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) return numbers;
    std::string decimal;
    std::string group;
    symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(decimal);
    symbols.getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol).toUTF8String(group);
    // The two are taken together or not at all: with the same character for both, "1.234" could
    // not be read one way only. German gives "," and ".".
    if (!decimal.empty() && decimal != group) {
        numbers.decimal = decimal;
        numbers.group = group;
    }
    return numbers;
}

} // namespace

std::string IcuCulture::IcuLocaleName(std::string_view posixName) {
    // "language_TERRITORY.codeset@modifier": ICU knows nothing of codesets, and glibc's
    // modifiers (@euro, @latin) name no collation of their own.
    std::string_view base = posixName.substr(0, posixName.find_first_of(".@"));
    if (IsRootAlias(base)) return "";
    const icu::Locale canonical = icu::Locale::createCanonical(std::string(base).c_str());
    if (canonical.isBogus()) return "";
    std::string name = canonical.getName();
    // Catches names that only turn out to be the POSIX locale in canonical form, such as
    // "en_US_POSIX".
    if (std::string_view(canonical.getVariant()) == "POSIX") return "";
    return name;
}

IcuCulture::IcuCulture(std::string_view localeName, std::optional<std::string_view> numbersLocaleName)
    : localeName_(IcuLocaleName(localeName)), locale_(icu::Locale::getRoot()) {
    if (!localeName_.empty()) locale_ = icu::Locale(localeName_.c_str());
    // No value and "" differ here: without a value the numbers follow the text locale, while ""
    // asks for the root locale's separators.
    if (numbersLocaleName) {
        const std::string numbersName = IcuLocaleName(*numbersLocaleName);
        numbers_ =
            NumberSymbolsOf(numbersName.empty() ? icu::Locale::getRoot() : icu::Locale(numbersName.c_str()));
    } else {
        numbers_ = NumberSymbolsOf(locale_);
    }
    // Tertiary strength orders "arms" before "Arms" but never merges them; secondary strength
    // keeps accents apart while treating letter case as equal.
    collator_ = MakeCollator(locale_, icu::Collator::TERTIARY);
    caselessCollator_ = MakeCollator(locale_, icu::Collator::SECONDARY);
}

// With LC_ALL unset, LC_NUMERIC=de_DE.UTF-8 and LANG=en_US.UTF-8, texts sort as English and
// numbers use German separators.
std::unique_ptr<IcuCulture> IcuCulture::FromEnvironment() {
    auto firstSet = [](std::initializer_list<const char*> variables) -> std::string_view {
        for (const char* variable : variables) {
            const char* value = std::getenv(variable);
            // A variable set to nothing counts as unset, so the next one is tried. The returned
            // view points into the environment; the constructor derives its own strings from it at
            // once.
            if (value && *value) return value;
        }
        return "";
    };
    return std::make_unique<IcuCulture>(firstSet({"LC_ALL", "LANG"}),
                                        firstSet({"LC_ALL", "LC_NUMERIC", "LANG"}));
}

// Shared by both comparisons, which differ only in the collator they pass. The result is exactly
// -1, 0 or 1.
int IcuCulture::Collate(const icu::Collator* collator, std::string_view a, std::string_view b) {
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status)) return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    // No collator at all (ICU without its data): byte order still gives a usable order.
    const int bytes = a.compare(b);
    // Bytes compare by value here, so "Z" (0x5A) comes before "a" (0x61).
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

int IcuCulture::Compare(std::string_view a, std::string_view b) const {
    return Collate(collator_.get(), a, b);
}

int IcuCulture::CompareIgnoreCase(std::string_view a, std::string_view b) const {
    return Collate(caselessCollator_.get(), a, b);
}

// Goes through UTF-16 because ICU maps whole strings, and the length may change: "ß" becomes "SS".
std::string IcuCulture::ToUpper(std::string_view text) const {
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(locale_);
    std::string upper;
    unicode.toUTF8String(upper);
    return upper;
}

// Makes ICU the implementation behind SystemCulture; callers see only the Culture interface.
std::unique_ptr<Culture> SystemCulture::FromEnvironment() {
    return IcuCulture::FromEnvironment();
}
