#pragma once

// The device culture backed by ICU.
//  - Compare: the locale's collation (tag-group order)
//  - CompareIgnoreCase: the same collation with case differences ignored (alphabetical lists)
//  - ToUpper: the locale's case mapping (Turkish "i" becomes a dotted capital I)
//  - Numbers: the decimal and grouping separators of the locale's number symbols
// The locale comes from a POSIX name such as "de_DE.UTF-8". The C and POSIX locales, and ICU's
// en_US_POSIX that they map to, collate as plain ASCII ("Legs" before "arms"), which no user
// expects; they are taken as the root locale instead. Texts are UTF-8; ill-formed bytes compare
// as replacement characters and never fail.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include "platform/Culture.h"

class IcuCulture final : public Culture {
  public:
    // A POSIX or ICU locale name; "" means the root locale. Numbers follow `numbersLocaleName`
    // when one is given (LC_NUMERIC may name another locale than LANG).
    explicit IcuCulture(std::string_view localeName,
                        std::optional<std::string_view> numbersLocaleName = std::nullopt);
    // The culture named by LC_ALL, else LANG, else the root locale; its numbers by LC_ALL, else
    // LC_NUMERIC, else LANG. ICU has its own locale data, so a locale the C library lacks (no
    // de_DE in `locale -a`) serves all the same.
    static std::unique_ptr<IcuCulture> FromEnvironment();

    // The ICU locale id a POSIX locale name stands for: the codeset and modifier dropped,
    // "" for the root locale (also for C, POSIX and en_US_POSIX).
    static std::string IcuLocaleName(std::string_view posixName);

    int Compare(std::string_view a, std::string_view b) const override;
    int CompareIgnoreCase(std::string_view a, std::string_view b) const override;
    std::string ToUpper(std::string_view text) const override;
    NumberSymbols Numbers() const override { return numbers_; }

    // The ICU locale id in use; "" for the root locale.
    const std::string& LocaleName() const { return localeName_; }

  private:
    static int Collate(const icu::Collator* collator, std::string_view a, std::string_view b);

    std::string localeName_;
    icu::Locale locale_;
    std::unique_ptr<icu::Collator> collator_;
    std::unique_ptr<icu::Collator> caselessCollator_;
    NumberSymbols numbers_;
};
