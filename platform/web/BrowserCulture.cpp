/*
 * Answers language questions by calling the page's JavaScript. The constructor sets up one object
 * on Module with the language and two collators, which the later calls read, so it must run first.
 * Number separators are read once, at construction, whereas comparing and upper-casing go to the
 * browser on each call.
 */
#include "platform/web/BrowserCulture.h"

#include <cstdlib>

#include <emscripten.h>

#include "platform/SystemCulture.h"

// clang-format off
EM_JS(void, bl_culture_init, (), {
    const language = (typeof navigator !== "undefined" && navigator.language) || undefined;
    Module.blCulture = {
        language: language,
        exact: new Intl.Collator(language),
        ignoringCase: new Intl.Collator(language, {sensitivity: "accent"}),
    };
});
// The lengths are passed because a string_view need not end in a zero byte. The result is
// negative, zero or positive, as a sort expects.
EM_JS(int, bl_culture_compare, (const char* a, int aLength, const char* b, int bLength, int ignoreCase), {
    const culture = Module.blCulture;
    const collator = ignoreCase ? culture.ignoringCase : culture.exact;
    return collator.compare(UTF8ToString(a, aLength), UTF8ToString(b, bLength));
});
// Measured after the conversion, since upper-casing can change the length: "ß" becomes "SS". The
// caller must free the returned buffer.
EM_JS(char*, bl_culture_upper, (const char* text, int length), {
    const upper = UTF8ToString(text, length).toLocaleUpperCase(Module.blCulture.language);
    const size = lengthBytesUTF8(upper) + 1;
    const out = _malloc(size);
    stringToUTF8(upper, out, size);
    return out;
});
// The separator of the given part type ("decimal" or "group") as the language writes 12345.6;
// "" when the browser writes none.
EM_JS(char*, bl_culture_separator, (const char* partType), {
    const type = UTF8ToString(partType);
    const parts = new Intl.NumberFormat(Module.blCulture.language).formatToParts(12345.6);
    const part = parts.find(p => p.type === type);
    const text = part ? part.value : "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

namespace {

// Copies the text before freeing the buffer that the JavaScript side allocated.
std::string Separator(const char* partType) {
    char* separator = bl_culture_separator(partType);
    std::string result(separator);
    std::free(separator);
    return result;
}

} // namespace

BrowserCulture::BrowserCulture() {
    bl_culture_init();
    const std::string decimal = Separator("decimal");
    const std::string group = Separator("group");
    // German writes 12.345,6, giving "," and ".". If the decimal sign is missing or equals the
    // group sign, numbers_ keeps its defaults; an empty group sign is accepted.
    if (!decimal.empty() && decimal != group) numbers_ = {decimal, group};
}

int BrowserCulture::Compare(std::string_view a, std::string_view b) const {
    return bl_culture_compare(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), 0);
}

int BrowserCulture::CompareIgnoreCase(std::string_view a, std::string_view b) const {
    return bl_culture_compare(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), 1);
}

std::string BrowserCulture::ToUpper(std::string_view text) const {
    char* upper = bl_culture_upper(text.data(), static_cast<int>(text.size()));
    std::string result(upper);
    std::free(upper);
    return result;
}

std::unique_ptr<Culture> SystemCulture::FromEnvironment() {
    return std::make_unique<BrowserCulture>();
}
