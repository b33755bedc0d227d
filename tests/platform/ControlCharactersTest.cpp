#include "platform/ControlCharacters.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlCharacters, EveryControlBecomesAVisibleEscapeAndTextPassesAsItIs) {
    struct Case {
        std::string text;
        std::string escaped;
        std::string withLineBreaksKept;
    };
    const Case cases[] = {
        {"Plank, 20 s", "Plank, 20 s", "Plank, 20 s"},
        {"Übung für Kräfte — 腕立て伏せ", "Übung für Kräfte — 腕立て伏せ", "Übung für Kräfte — 腕立て伏せ"},
        {"tab\tstays", "tab\tstays", "tab\tstays"},
        {"a\nb\r\nc", "a\\nb\\r\\nc", "a\nb\\r\nc"},
        // A window title set, the bell, a screen cleared, a line forged.
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07", "\\x1b]0;owned\\x07"},
        {"\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred", "\\x1b[2J\\x1b[31mred"},
        {std::string("nul\0here", 8), "nul\\x00here", "nul\\x00here"},
        {"back\bspace\x7f", "back\\x08space\\x7f", "back\\x08space\\x7f"},
        // C1 controls as UTF-8, and the lone bytes an 8-bit terminal reads as them.
        {"\xc2\x9b"
         "31m\xc2\x85",
         "\\u009b31m\\u0085", "\\u009b31m\\u0085"},
        {"\x9b"
         "31m",
         "\\x9b31m", "\\x9b31m"},
        {"cut \xe2\x82", "cut \\xe2\\x82", "cut \\xe2\\x82"},
        {"\xc3(", "\\xc3(", "\\xc3("},
        {"\xc2\xa0non-breaking", "\xc2\xa0non-breaking", "\xc2\xa0non-breaking"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(EscapeControls(c.text), c.escaped);
        EXPECT_EQ(EscapeControls(c.text, LineBreaks::Keep), c.withLineBreaksKept);
        // Escaped once is escaped for good.
        EXPECT_EQ(EscapeControls(c.escaped), c.escaped);
    }
}

} // namespace
