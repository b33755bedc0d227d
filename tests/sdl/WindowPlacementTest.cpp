/*
 * Checks the arithmetic that sizes and places the window, without opening one. Fit picks a size
 * from the remembered one or the default and shrinks it to the usable area, Place then positions
 * it there, and Format and Parse carry the size through text.
 */
#include "platform/sdl/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacementTest, TheWindowAndItsTitleBarFitTheUsableAreaInPortrait) {
    const WindowFrame titleBar{37, 0, 0, 0};
    struct Case {
        ScreenArea usable;
        std::optional<WindowSize> remembered;
        WindowSize expected;
    };
    // Height decides in the shrunk cases, after 37 for the title bar. From 741 that leaves 704,
    // and 704 x 540 / 960 = 396 wide. The remembered 700 by 900 becomes 731 high and 700 x 731 /
    // 900 = 568.6 wide, cut to 568.
    const Case cases[] = {
        {{0, 0, 1920, 1040}, std::nullopt, {540, 960}}, // room enough: the phone's size
        {{0, 27, 1366, 741}, std::nullopt, {396, 704}}, // a laptop under a top panel
        {{0, 0, 1280, 800}, std::nullopt, {429, 763}},
        {{0, 0, 1920, 1040}, WindowSize{700, 900}, {700, 900}}, // the user's size, kept
        {{0, 0, 1366, 768}, WindowSize{700, 900}, {568, 731}},  // ... shrunk alike on a smaller screen
        {{0, 0, 0, 0}, std::nullopt, {540, 960}},               // no area known: as asked
    };
    for (const Case& c : cases) {
        const WindowSize size = WindowPlacement::Fit(c.remembered, c.usable, titleBar);
        EXPECT_EQ(size, c.expected) << c.usable.width << "x" << c.usable.height;
        // An unknown area gives no bounds to compare with.
        if (c.usable.width == 0) continue;
        EXPECT_LE(size.height + titleBar.top, c.usable.height);
        const ScreenArea placed = WindowPlacement::Place(size, c.usable, titleBar);
        EXPECT_GE(placed.y - titleBar.top, c.usable.y) << "the title bar on the screen";
        EXPECT_LE(placed.y + placed.height, c.usable.y + c.usable.height);
        // Halving whole numbers can lose a pixel, hence the tolerance of 1.
        EXPECT_NEAR(placed.x + placed.width / 2, c.usable.x + c.usable.width / 2, 1) << "centred";
    }
    const WindowSize laptop = WindowPlacement::Fit(std::nullopt, {0, 0, 1366, 768}, titleBar);
    EXPECT_NEAR(static_cast<double>(laptop.width) / laptop.height, 540.0 / 960.0, 0.005) << "portrait";
}

TEST(WindowPlacementTest, ARememberedSizeIsReadBackAndAnythingElseIgnored) {
    EXPECT_EQ(WindowPlacement::Parse(WindowPlacement::Format({612, 1088})), (WindowSize{612, 1088}));
    // A line ending after the size is accepted, as in a text file saved by an editor.
    EXPECT_EQ(WindowPlacement::Parse("600x800\r\n"), (WindowSize{600, 800}));
    // Besides broken shapes the list has well-formed sizes that are too small or too large, and a
    // lone UTF-8 byte order mark.
    for (const char* bad : {"", "600", "600x", "x800", "600x800x2", "-600x800", "600 x 800", "1e3x800",
                            "10x10", "99999x800", "600x800garbage", "\xef\xbb\xbf"})
        EXPECT_FALSE(WindowPlacement::Parse(bad)) << bad;
}

} // namespace
