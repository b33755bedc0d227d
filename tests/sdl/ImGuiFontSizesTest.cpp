/*
 * Checks which fonts get built into a Dear ImGui atlas, at what pixel size and when. A test asks
 * for text scales or characters with Want and WantCharacters, then calls Prepare with the base
 * pixel size and a time; its result tells whether the atlas was rebuilt. Font then gives the font
 * for a scale, with the factor to draw it at. Time is a plain argument, so settling is tested
 * without waiting.
 */
#include "platform/sdl/ImGuiFontSizes.h"

#include <gtest/gtest.h>

#include "platform/headless/RecordingLog.h"

namespace {

constexpr const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The atlas alone, without a window: what is built, at which size, and when.
class ImGuiFontSizesTest : public ::testing::Test {
  protected:
    // fonts is built from the atlas and the log, so it comes after both.
    RecordingLog log;
    ImFontAtlas atlas;
    ImGuiFontSizes fonts{atlas, fontPath, log};
};

TEST_F(ImGuiFontSizesTest, EveryTextSizeIsRasterisedAtThePixelsItIsShownAt) {
    ASSERT_TRUE(fonts.UsesFontFile());
    fonts.Want(1.6f);
    fonts.Want(5.0f);
    EXPECT_TRUE(fonts.Prepare(19.0f, 0.0));
    // Sizes come out as whole pixels: 1.6 times 19 is 30.4, built as 30, while 5 times 19 is
    // exactly 95.
    for (const auto& [scale, pixels] : {std::pair{1.0f, 19.0f}, {1.6f, 30.0f}, {5.0f, 95.0f}}) {
        const ImGuiFontSizes::Choice choice = fonts.Font(scale);
        ASSERT_NE(choice.font, nullptr) << scale;
        EXPECT_FLOAT_EQ(choice.font->FontSize, pixels) << scale;
        EXPECT_FLOAT_EQ(choice.scale, 1.0f) << "drawn at the size it was built for, never stretched";
    }
    // A high-density screen: twice the pixels, each size built for it.
    EXPECT_FALSE(fonts.Prepare(38.0f, 0.1)) << "a new scale waits until it settles";
    EXPECT_FLOAT_EQ(fonts.DrawScale(), 2.0f) << "meanwhile the built fonts are drawn scaled";
    // The new size was first seen at 0.1, so this time lies just past the settling period counted
    // from there.
    EXPECT_TRUE(fonts.Prepare(38.0f, 0.11 + ImGuiFontSizes::settleSeconds));
    EXPECT_FLOAT_EQ(fonts.Font(5.0f).font->FontSize, 190.0f);
    EXPECT_FLOAT_EQ(fonts.DrawScale(), 1.0f);
    EXPECT_FALSE(fonts.Prepare(38.0f, 5.0)) << "nothing to do: no rebuild";
}

TEST_F(ImGuiFontSizesTest, ANewTextSizeIsBuiltAtOnceAndDrawnFromTheNearestUntilThen) {
    fonts.Prepare(20.0f, 0.0);
    const ImGuiFontSizes::Choice stand_in = fonts.Font(1.5f);
    ASSERT_NE(stand_in.font, nullptr);
    // No font was built for 1.5 yet, so size and factor together must give the wanted 1.5 times
    // 20, which is 30 pixels.
    EXPECT_FLOAT_EQ(stand_in.font->FontSize * stand_in.scale, 30.0f);
    fonts.Want(1.5f);
    // Only 0.01 seconds later: unlike a changed base size, a new text scale does not wait to
    // settle.
    EXPECT_TRUE(fonts.Prepare(20.0f, 0.01));
    EXPECT_FLOAT_EQ(fonts.Font(1.5f).font->FontSize, 30.0f);
    EXPECT_FLOAT_EQ(fonts.Font(1.5f).scale, 1.0f);
}

TEST_F(ImGuiFontSizesTest, HugeTextsAndOddInputsStayWithinWhatTheBuilderTakes) {
    fonts.Want(12.0f); // 480 pixels: drawn from the largest font, scaled
    fonts.Want(0.0f);
    fonts.Want(-1.0f);
    fonts.Want(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(fonts.Prepare(40.0f, 0.0));
    const ImGuiFontSizes::Choice huge = fonts.Font(12.0f);
    ASSERT_NE(huge.font, nullptr);
    // 12 times 40 asks for 480 pixels; the font stops at the maximum and the factor makes up the
    // rest.
    EXPECT_FLOAT_EQ(huge.font->FontSize, ImGuiFontSizes::maximumPixels);
    EXPECT_FLOAT_EQ(huge.font->FontSize * huge.scale, 480.0f);
    EXPECT_NE(fonts.Font(0.0f).font, nullptr) << "any size gets some font";
}

TEST(ImGuiFontSizesCharacters, ACharacterShownIsBuiltOnceFromTheFallbackFontWhenTheInterfaceFontLacksIt) {
    RecordingLog log;
    ImFontAtlas atlas;
    ImGuiFontSizes fonts(atlas, fontPath, log, "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf");
    ASSERT_TRUE(fonts.UsesFallbackFile()) << "fonts-symbola (tools/bootstrap installs it)";
    fonts.Want(3.0f); // a counter's size: ASCII only
    EXPECT_TRUE(fonts.Prepare(19.0f, 0.0));
    fonts.WantCharacters("Plank, 2 sets – 30 s ●");
    EXPECT_FALSE(fonts.Prepare(19.0f, 0.01)) << "what every size holds costs no rebuild";
    // The first two lie above 0xFFFF, so this needs Dear ImGui built with a 32-bit ImWchar; 16
    // bits would cut them to other characters. The UTF-8 bytes below spell the same three.
    const ImWchar biceps = 0x1F4AA, tone = 0x1F3FD, omega = 0x03A9;
    EXPECT_FALSE(fonts.HasGlyph(biceps));
    fonts.WantCharacters("Emoji \xF0\x9F\x92\xAA\xF0\x9F\x8F\xBD \xCE\xA9");
    EXPECT_TRUE(fonts.Prepare(19.0f, 0.02));
    for (ImWchar c : {biceps, tone, omega})
        EXPECT_TRUE(fonts.HasGlyph(c)) << std::hex << static_cast<unsigned>(c);
    // The lookup without fallback returns null for a missing glyph, where FindGlyph would hand
    // back the replacement glyph.
    EXPECT_EQ(fonts.Font(3.0f).font->FindGlyphNoFallback(biceps), nullptr) << "the counters stay small";
    fonts.WantCharacters("\xF0\x9F\x92\xAA again");
    EXPECT_FALSE(fonts.Prepare(19.0f, 0.03)) << "once built, a character stays";
    // The first three bytes of a four-byte sequence.
    fonts.WantCharacters("\xF0\x9F\x92"); // cut short: no character, no rebuild
    EXPECT_FALSE(fonts.Prepare(19.0f, 0.04));
}

TEST(ImGuiFontSizesFallback, WithoutTheFontFileTheBuiltInFontStandsIn) {
    RecordingLog log;
    ImFontAtlas atlas;
    ImGuiFontSizes fonts(atlas, "/no/such/font.ttf", log);
    EXPECT_FALSE(fonts.UsesFontFile());
    EXPECT_EQ(log.Count("interface font /no/such/font.ttf not found; using the built-in font"), 1);
    fonts.Want(5.0f);
    EXPECT_TRUE(fonts.Prepare(19.0f, 0.0));
    EXPECT_NE(fonts.Font(5.0f).font, nullptr);
}

} // namespace
