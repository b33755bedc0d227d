/*
 * Runs the real SdlWindow on an offscreen video driver and checks what comes out: screenshot
 * pixels, the rectangles of drawn widgets, and the input that one poll returns. The rendering and
 * layout tests build a widget tree and pass it through PollEvents, Render and Present in that
 * order, then read LastRect or decode a saved PNG. The input tests push SDL events into the queue
 * first and look at the result of the next PollEvents. The last test needs no window and drives
 * audio, notifications and haptics on a machine that may have none of them.
 */
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <imgui.h>
#include <stb_image.h>

#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/sdl/LibnotifyService.h"
#include "platform/sdl/SdlAudioVoice.h"
#include "platform/sdl/SdlHapticVibrator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

// No X server and no sound card here: SDL's offscreen video (Mesa renders OpenGL in
// software) and, if the default audio fails, the voice's own fallback to the dummy driver.
class SdlWindowTest : public ::testing::Test {
  protected:
    // The last argument 0 keeps a driver already chosen in the environment. It runs once before
    // the suite's tests, as SDL reads the variable when video starts.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    // Both objects belong to the fixture and are handed to Open, so they outlive the window, which
    // is a local of each test body.
    RecordingLog log;
    SafeArea safeArea;
};

TEST_F(SdlWindowTest, OneFrameOfTheWidgetTreeRendersIntoANonBlankPng) {
    auto window = SdlWindow::Open({}, safeArea, log);
    // The last log entry explains a failed Open. The check for an empty log comes first because
    // back() on an empty container is undefined.
    ASSERT_TRUE(window) << (log.entries.empty() ? "" : log.entries.back().message);
    // No frame has run yet, so Open itself must have put the drawable size into the safe area.
    EXPECT_EQ(safeArea.ScreenWidth(), window->DrawableWidth());
    EXPECT_GT(window->DrawableHeight(), window->DrawableWidth()) << "portrait";

    auto root = Widget::Create("Main");
    Widget& panel = root->Add<Widget>("MainPanel");
    panel.Add<Label>("Title", "Brisk Lantern <color=orange>●</color> <color=#a0a0a0ff>ready</color>");
    panel.Add<Button>("ButtonStart", "Start");
    // A zero in preferredSize leaves that axis to the layout, so this bar is 200 high and as wide
    // as its panel allows. That gives the large red area counted below.
    panel.Add<Image>("Bar", Color{1, 0, 0, 1}).preferredSize = {0, 200};
    root->Add<Widget>("HiddenPanel").SetShown(false);

    window->PollEvents();
    window->Render(*root);
    const auto path = std::filesystem::temp_directory_path() / "brisklantern-smoke.png";
    // The picture is taken between Render and Present, since swapping buffers may leave the drawn
    // back buffer undefined.
    ASSERT_TRUE(window->SaveScreenshotPng(path.string()));
    window->Present();

    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, so a pixel is always four bytes apart from the
    // next and the channels value isn't needed.
    unsigned char* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, window->DrawableWidth());
    EXPECT_EQ(h, window->DrawableHeight());
    // Each pixel lands in exactly one group: (10, 10, 10) is dark, (255, 0, 0) is red, and white
    // text or a grey button is other. The gaps between the limits leave room for blending at
    // edges, which also counts as other.
    size_t dark = 0, red = 0, other = 0;
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
        const unsigned char* p = pixels + i * 4;
        if (p[0] < 40 && p[1] < 40 && p[2] < 40)
            ++dark;
        else if (p[0] > 200 && p[1] < 40 && p[2] < 40)
            ++red;
        else
            ++other;
    }
    stbi_image_free(pixels);
    std::filesystem::remove(path);
    // More than half must be dark. The comparison is strict, so an image of no pixels fails too.
    EXPECT_GT(dark, static_cast<size_t>(w) * static_cast<size_t>(h) / 2) << "the dark background";
    EXPECT_GT(red, 1000u) << "the image widget";
    EXPECT_GT(other, 100u) << "text and the button";
}

TEST_F(SdlWindowTest, ABannerShownAfterThePanelsIsDrawnOverThem) {
    auto window = SdlWindow::Open({}, safeArea, log);
    ASSERT_TRUE(window);
    auto root = Widget::Create("Main");
    root->Add<Widget>("MainPanel").Add<Image>("Fill", Color{0, 0, 1, 1}).preferredSize = {0, 2000};
    Widget& banner = root->Add<Widget>("Banner");
    banner.preferredSize = {0, 400};
    banner.Add<Image>("Mark", Color{1, 0, 0, 1}).preferredSize = {0, 200};
    // Hidden for the first frame, so the panel is already on screen when the banner is drawn for
    // the first time. Showing both from the start would not test that order.
    banner.SetShown(false);
    window->PollEvents();
    window->Render(*root);
    window->Present();

    banner.SetShown(true);
    window->PollEvents();
    window->Render(*root);
    const auto path = std::filesystem::temp_directory_path() / "brisklantern-banner.png";
    ASSERT_TRUE(window->SaveScreenshotPng(path.string()));
    window->Present();
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    size_t red = 0;
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
        const unsigned char* p = pixels + i * 4;
        if (p[0] > 200 && p[1] < 40 && p[2] < 40) ++red;
    }
    stbi_image_free(pixels);
    std::filesystem::remove(path);
    // The blue fill contains no red, so a single red pixel proves the banner isn't wholly covered.
    EXPECT_GT(red, 0u);
}

TEST_F(SdlWindowTest, ARowSetsItsChildrenSideBySideAndSharesTheWidth) {
    auto window = SdlWindow::Open({}, safeArea, log);
    ASSERT_TRUE(window);
    auto root = Widget::Create("Main");
    Widget& panel = root->Add<Widget>("Panel");
    Widget& row = panel.Add<Widget>("Row");
    row.childLayout = ChildLayout::Row;
    Button& minus = row.Add<Button>("Minus", "-10 s");
    Button& hidden = row.Add<Button>("Hidden", "never drawn");
    // Placed between two visible buttons on purpose: if a hidden child kept a width or a gap, the
    // sums below would not add up.
    hidden.SetShown(false);
    Button& plus = row.Add<Button>("Plus", "+10 s");
    Button& fixed = row.Add<Button>("Fixed", "OK");
    fixed.preferredSize = {100, 0}; // no reference resolution here: one unit is one pixel
    Button& below = panel.Add<Button>("Below", "Start");
    for (int frame = 0; frame < 2; ++frame) { // groups settle their size after one frame
        window->PollEvents();
        window->Render(*root);
        window->Present();
    }
    const auto a = window->LastRect(minus), b = window->LastRect(plus), c = window->LastRect(fixed),
               under = window->LastRect(below);
    ASSERT_TRUE(a && b && c && under);
    // A widget that wasn't drawn has no rectangle, which is how a test tells hidden from shown.
    EXPECT_FALSE(window->LastRect(hidden));
    EXPECT_FLOAT_EQ(a->y, b->y);
    EXPECT_FLOAT_EQ(a->y, c->y);
    EXPECT_GT(b->x, a->x + a->width) << "side by side, in order";
    EXPECT_GT(c->x, b->x + b->width);
    EXPECT_NEAR(a->width, b->width, 1.0f) << "the flexible ones share alike";
    EXPECT_NEAR(c->width, 100.0f, 1.0f) << "a preferred width is kept";
    // Three drawn children leave two gaps of 10. With a full width of 520, the flexible buttons
    // get (520 - 100 - 20) / 2 = 200 each, and 200 + 200 + 100 + 20 is 520 again. A third gap for
    // the hidden button would put the sum 10 off, well over the tolerance of 2.
    EXPECT_NEAR(a->width + b->width + c->width + 2 * 10.0f, under->width, 2.0f) << "the row fills the width";
    EXPECT_GE(under->y, a->y + a->height) << "the next child goes below the whole row";
    EXPECT_GT(under->width, a->width * 2) << "outside the row a button takes the full width";
    EXPECT_GE(a->height, 30.0f) << "a finger-sized target";
}

TEST_F(SdlWindowTest, ATitleBarIsOneLineOnOneCentreLineWithItsTitleCentredOrCut) {
    auto window = SdlWindow::Open({}, safeArea, log);
    ASSERT_TRUE(window);
    // From here on preferred sizes are in reference units, not pixels, so the checks below compare
    // rectangles with each other and not with 400 or 140.
    safeArea.SetReferenceResolution(2048, 1600); // a phone-sized interface, as the app sets it
    auto root = Widget::Create("Main");
    Widget& panel = root->Add<Widget>("Panel");
    Widget& bar = panel.Add<Widget>("Bar");
    bar.childLayout = ChildLayout::Row;
    Button& back = bar.Add<Button>("Back", "Back");
    back.preferredSize = {400, 140};
    Label& title = bar.Add<Label>("Title", "Push-ups");
    title.fontScale = 1.6f;
    title.centered = true;
    title.elide = true;
    Button& edit = bar.Add<Button>("Edit", "Edit");
    // As wide as Back, so the middle of the space between the two is also the middle of the panel,
    // where the title is expected.
    edit.preferredSize = {400, 140};
    Button& below = panel.Add<Button>("Below", "Start");
    // Captures by reference, so a second call draws whatever the test has changed in the tree
    // since the first.
    auto frames = [&] {
        for (int frame = 0; frame < 2; ++frame) {
            window->PollEvents();
            window->Render(*root);
            window->Present();
        }
    };
    frames();
    const auto b = window->LastRect(back), t = window->LastRect(title), e = window->LastRect(edit),
               under = window->LastRect(below);
    ASSERT_TRUE(b && t && e && under);
    EXPECT_NEAR(b->x, under->x, 0.5f) << "Back at the left edge";
    EXPECT_NEAR(e->x + e->width, under->x + under->width, 0.5f) << "Edit at the right edge";
    EXPECT_NEAR(t->x + t->width * 0.5f, under->x + under->width * 0.5f, 1.0f) << "the title centred";
    // A font's height on screen is its FontSize times this global scale. Half of that below the
    // title's top is its centre line: with FontSize 64 and a scale of 0.5, that is 16 pixels down.
    const float fontScale = ImGui::GetIO().FontGlobalScale;
    ImFont* captionFont = window->Fonts().Font(1.0f).font;
    ImFont* titleFont = window->Fonts().Font(1.6f).font;
    ASSERT_TRUE(captionFont && titleFont);
    // A caption sits in the middle of its button; a title of another size beside it shares
    // that centre line (a shared baseline would sit a large title visibly low).
    EXPECT_NEAR(t->y + titleFont->FontSize * fontScale * 0.5f, b->y + b->height * 0.5f, 1.0f)
        << "one centre line";
    EXPECT_FLOAT_EQ(b->y, e->y);
    EXPECT_GE(under->y, std::max(b->y + b->height, t->y + t->height)) << "one row, then what follows";

    title.text = "A rather long name for an exercise that no title bar holds";
    frames();
    // The buttons' rectangles from before still serve for comparison, because their preferred
    // sizes are fixed and only the title's text has changed.
    const auto cut = window->LastRect(title);
    ASSERT_TRUE(cut);
    EXPECT_GT(cut->x, b->x + b->width) << "cut, not over the buttons";
    EXPECT_LT(cut->x + cut->width, e->x);
    // The same height as the short title shows that the text was shortened and not wrapped.
    EXPECT_NEAR(cut->height, t->height, 0.5f) << "still one line";
}

TEST_F(SdlWindowTest, ABackgroundImageTintsItsWholeParentBehindTheContent) {
    auto window = SdlWindow::Open({}, safeArea, log);
    ASSERT_TRUE(window);
    auto root = Widget::Create("Main");
    Widget& panel = root->Add<Widget>("Panel");
    Widget& row = panel.Add<Widget>("Row");
    Image& tint = row.Add<Image>("Background", Color{1, 0, 0, 1});
    // Takes the image out of the stacking. As the row's first child it would otherwise push the
    // label and the button down.
    tint.background = true;
    Label& text = row.Add<Label>("Value", "14");
    Button& edit = row.Add<Button>("Edit", "Edit");
    Label& next = panel.Add<Label>("Next", "next");
    for (int frame = 0; frame < 2; ++frame) {
        window->PollEvents();
        window->Render(*root);
        window->Present();
    }
    const auto t = window->LastRect(tint), v = window->LastRect(text), e = window->LastRect(edit),
               n = window->LastRect(next);
    ASSERT_TRUE(t && v && e && n);
    EXPECT_LE(t->y, v->y) << "not a strip above the row";
    EXPECT_LT(v->y, e->y) << "the content is stacked as without a background";
    EXPECT_GE(t->y + t->height, e->y + e->height) << "over the row's whole height";
    EXPECT_LT(t->x, v->x) << "with a margin inside it";
    EXPECT_GE(n->y, t->y + t->height) << "what follows comes below the tint";
}

TEST_F(SdlWindowTest, TheDesktopKeysArriveInOrderAndHeldKeysDoNotRepeat) {
    auto window = SdlWindow::Open({}, safeArea, log);
    ASSERT_TRUE(window);
    // SDL copies a pushed event into its queue, so the local may go out of scope. Starting from a
    // zeroed event keeps the unset fields defined.
    auto key = [](SDL_Keycode code, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&event);
    };
    key(SDLK_ESCAPE);
    key(SDLK_SPACE);
    // Marked as a repeat, so it must add nothing to the one Space before it.
    key(SDLK_SPACE, true);
    key(SDLK_RETURN);
    key(SDLK_KP_ENTER);
    // A letter has no WindowKey here. Of the seven events pushed, this one and the repeat drop
    // out, which leaves the five expected.
    key(SDLK_a);
    SDL_Event back{};
    back.type = SDL_MOUSEBUTTONDOWN;
    back.button.button = SDL_BUTTON_X1;
    SDL_PushEvent(&back);
    const FrameInput input = window->PollEvents();
    const std::vector<WindowKey> expected = {WindowKey::Back, WindowKey::Space, WindowKey::Enter,
                                             WindowKey::Enter, WindowKey::Back};
    EXPECT_EQ(input.keys, expected);
    EXPECT_EQ(window->Touch().TouchCount(), 0) << "the back button is no touch";
}

TEST_F(SdlWindowTest, AMouseDragIsOneTouchWithYFromTheBottom) {
    auto window = SdlWindow::Open({}, safeArea, log);
    ASSERT_TRUE(window);
    const int height = window->DrawableHeight();
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 100;
    SDL_PushEvent(&down);
    window->PollEvents();
    ASSERT_EQ(window->Touch().TouchCount(), 1);
    EXPECT_EQ(window->Touch().GetTouch(0).phase, TouchPhase::Began);
    // SDL counts y from the top and touches count from the bottom: in a window 960 high, 100
    // becomes 860.
    EXPECT_FLOAT_EQ(window->Touch().GetTouch(0).y, static_cast<float>(height - 100));

    // A copy of the press, so button and position match and only the type differs.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&up);
    window->PollEvents();
    ASSERT_EQ(window->Touch().TouchCount(), 1);
    EXPECT_EQ(window->Touch().GetTouch(0).phase, TouchPhase::Ended);
    // No event is waiting now. The ended touch was reported for exactly one poll and is gone at
    // the next.
    window->PollEvents();
    EXPECT_EQ(window->Touch().TouchCount(), 0);
}

TEST_F(SdlWindowTest, AudioNotificationsAndHapticsRunOnWithoutDevices) {
    SdlAudioVoice voice(log);
    EXPECT_TRUE(voice.IsOpen()) << "the dummy driver is always there";
    // The clip is made at the rate the voice reports, so this has to follow the opening of the
    // voice.
    voice.Play(SoundClips::MetronomeTick(voice.SampleRate()));
    voice.Play(SoundClip{}); // no samples: silence, no crash
    // The empty clip counts as a play as well.
    EXPECT_EQ(voice.PlayCount(), 2);

    ManualClock clock;
    LibnotifyService notifications(clock, log);
    const int first = notifications.Send({"Your break ended.", "Come back to the app to continue.",
                                          clock.UtcNowTicks(), "timersmall", "timerlarge", "brisklantern"});
    const int second = notifications.Send({"later", "", clock.UtcNowTicks() + 600'000'000, "", "", ""});
    EXPECT_NE(first, second);
    for (int i = 0; i < 3; ++i)
        notifications.Update();
    // The test never moves the clock, so this one is still waiting when it is cancelled.
    notifications.Cancel(second);
    notifications.Cancel(-1);
    // Without a session bus the failure is logged at most once.
    EXPECT_LE(log.Count("desktop notifications unavailable"), 1);
    // Wider than the count above: it takes in every message that mentions notifications, while
    // lines the voice logs about other things stay out.
    int notificationLines = 0;
    for (const auto& e : log.entries)
        notificationLines += e.message.find("notifications") != std::string::npos;
    EXPECT_LE(notificationLines, 1);

    // Nothing is asserted about vibration; the calls only have to return on a machine without a
    // haptic device.
    SdlHapticVibrator vibrator(log);
    vibrator.Vibrate(20);
    vibrator.Vibrate({1, 20, 100, 100}, -1);
    vibrator.Update();
    vibrator.StandardVibration();
}

} // namespace
