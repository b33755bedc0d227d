/*
 * Feeds text with colour tags to the parser and compares the runs it yields. Parse splits the text
 * into coloured runs and uses the given base colour outside any tag, while Strip only removes the
 * tags. Both have to agree on what counts as a tag, and whatever does not count stays visible
 * text.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

namespace {

// Equal to the named colour black, which lets one case below join a tagged run with an untagged
// neighbour.
const Color Base = Color::Black();
const Color Grey{160 / 255.0f, 160 / 255.0f, 160 / 255.0f, 1};
const Color Orange{1, 165 / 255.0f, 0, 1};

TEST(RichTextTest, ParsesColourRuns) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // In hex colours a missing alpha means opaque, and a final 80 means 128 / 255.
    const std::vector<Case> cases = {
        {"plain", {{"plain", Base}}},
        {"", {}},
        {"3 reps <color=#a0a0a0ff>(2 days ago)</color>", {{"3 reps ", Base}, {"(2 days ago)", Grey}}},
        {"<color=orange>●</color> Plank", {{"●", Orange}, {" Plank", Base}}},
        {"<color=#A0A0A0>x</color>", {{"x", Grey}}},
        {"<color=\"orange\">q</color>", {{"q", Orange}}},
        {"<color=#f00>r</color><color=#ff000080>h</color>",
         {{"r", {1, 0, 0, 1}}, {"h", {1, 0, 0, 128 / 255.0f}}}},
        // nesting returns to the outer colour
        {"<color=red>a<color=blue>b</color>c</color>d",
         {{"a", {1, 0, 0, 1}}, {"b", {0, 0, 1, 1}}, {"c", {1, 0, 0, 1}}, {"d", Base}}},
        // an unclosed tag colours to the end
        {"a<color=red>b", {{"a", Base}, {"b", {1, 0, 0, 1}}}},
        // empty runs vanish, same-coloured neighbours join
        {"<color=red></color>x<color=black>y</color>", {{"xy", Base}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RichText::Parse(c.text, Base), c.runs) << c.text;
}

TEST(RichTextTest, AnythingThatIsNotAColourTagIsShownAsTyped) {
    for (const char* text : {"a < b", "<b>bold</b>", "</color>", "x</color>y", "<color=nocolour>z</color>",
                             "<color=#12345>z", "<color=#ggg>z", "<color=red", "<color=>", "<<color=red>>"}) {
        const std::string stripped = RichText::Strip(text);
        const std::vector<TextRun> runs = RichText::Parse(text, Base);
        std::string joined;
        for (const TextRun& r : runs)
            joined += r.text;
        // The runs put together must give the stripped text, whichever way the input was judged.
        EXPECT_EQ(joined, stripped) << text;
        // The one input holding a valid tag: the inner part is removed and the outer brackets
        // stay.
        if (std::string_view(text) != "<<color=red>>") {
            EXPECT_EQ(stripped, text);
        }
    }
    EXPECT_EQ(RichText::Strip("<<color=red>>"), "<>");
    EXPECT_EQ(RichText::Strip("x</color>y"), "x</color>y") << "a closing tag with nothing open is text";
}

TEST(RichTextTest, NamedAndHexColours) {
    EXPECT_EQ(RichText::ParseColor("white"), Color::White());
    EXPECT_EQ(RichText::ParseColor("grey"), (Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}));
    EXPECT_EQ(RichText::ParseColor("#00000000"), Color::Clear());
    // Each digit of the short form is doubled, so the alpha digit 8 becomes 88 in hex, which is
    // 136.
    EXPECT_EQ(RichText::ParseColor("#0f08"), (Color{0, 1, 0, 136 / 255.0f}));
    EXPECT_FALSE(RichText::ParseColor("Orange")) << "names are lower case";
    EXPECT_FALSE(RichText::ParseColor("#"));
}

} // namespace
