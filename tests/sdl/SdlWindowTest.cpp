#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    RecordingLog log;
    SafeArea safeArea;
};

TEST_F(SdlWindowTest, OneFrameOfTheWidgetTreeRendersIntoANonBlankPng) {
    auto window = SdlWindow::Open({}, safeArea, log);
    ASSERT_TRUE(window) << (log.entries.empty() ? "" : log.entries.back().message);
    EXPECT_EQ(safeArea.ScreenWidth(), window->DrawableWidth());
    EXPECT_GT(window->DrawableHeight(), window->DrawableWidth()) << "portrait";

    auto root = Widget::Create("Main");
    Widget& panel = root->Add<Widget>("MainPanel");
    panel.Add<Label>("Title", "Brisk Lantern <color=orange>●</color> <color=#a0a0a0ff>ready</color>");
    panel.Add<Button>("ButtonStart", "Start");
    panel.Add<Image>("Bar", Color{1, 0, 0, 1}).preferredSize = {0, 200};
    root->Add<Widget>("HiddenPanel").SetShown(false);

    window->PollEvents();
    window->Render(*root);
    const auto path = std::filesystem::temp_directory_path() / "brisklantern-smoke.png";
    ASSERT_TRUE(window->SaveScreenshotPng(path.string()));
    window->Present();

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, window->DrawableWidth());
    EXPECT_EQ(h, window->DrawableHeight());
    size_t white = 0, red = 0, other = 0;
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
        const unsigned char* p = pixels + i * 4;
        if (p[0] > 240 && p[1] > 240 && p[2] > 240)
            ++white;
        else if (p[0] > 200 && p[1] < 40 && p[2] < 40)
            ++red;
        else
            ++other;
    }
    stbi_image_free(pixels);
    std::filesystem::remove(path);
    EXPECT_GT(white, 0u) << "background";
    EXPECT_GT(red, 1000u) << "the image widget";
    EXPECT_GT(other, 100u) << "text and the button";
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
    EXPECT_FLOAT_EQ(window->Touch().GetTouch(0).y, static_cast<float>(height - 100));

    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&up);
    window->PollEvents();
    ASSERT_EQ(window->Touch().TouchCount(), 1);
    EXPECT_EQ(window->Touch().GetTouch(0).phase, TouchPhase::Ended);
    window->PollEvents();
    EXPECT_EQ(window->Touch().TouchCount(), 0);
}

TEST_F(SdlWindowTest, AudioNotificationsAndHapticsRunOnWithoutDevices) {
    SdlAudioVoice voice(log);
    EXPECT_TRUE(voice.IsOpen()) << "the dummy driver is always there";
    voice.Play(SoundClips::MetronomeTick(voice.SampleRate()));
    voice.Play(SoundClip{}); // no samples: silence, no crash
    EXPECT_EQ(voice.PlayCount(), 2);

    ManualClock clock;
    LibnotifyService notifications(clock, log);
    const int first = notifications.Send({"Your break ended.", "Come back to the app to continue.", clock.UtcNowTicks(),
                                          "timersmall", "timerlarge", "brisklantern"});
    const int second = notifications.Send({"later", "", clock.UtcNowTicks() + 600'000'000, "", "", ""});
    EXPECT_NE(first, second);
    for (int i = 0; i < 3; ++i) notifications.Update();
    notifications.Cancel(second);
    notifications.Cancel(-1);
    // Without a session bus the failure is logged at most once.
    EXPECT_LE(log.Count("desktop notifications unavailable"), 1);
    int notificationLines = 0;
    for (const auto& e : log.entries) notificationLines += e.message.find("notifications") != std::string::npos;
    EXPECT_LE(notificationLines, 1);

    SdlHapticVibrator vibrator(log);
    vibrator.Vibrate(20);
    vibrator.Vibrate({1, 20, 100, 100}, -1);
    vibrator.Update();
    vibrator.StandardVibration();
}

} // namespace
