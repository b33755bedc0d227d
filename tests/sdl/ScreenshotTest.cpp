/*
 * Runs scripts through the whole app in an SDL window and judges the saved PNG by counting its
 * pixels. Both tests go through Run, which writes the script to a temporary folder, starts a new
 * App and returns its exit code; the second one checks that code and the error text when the file
 * cannot be written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include <stb_image.h>

#include "app/App.h"
#include "app/desktop/SdlScriptWindow.h"
#include "platform/headless/RecordingLog.h"
#include "support/TempFolder.h"

namespace {

// A script run in the real window under SDL's offscreen driver (no X server), saving the last
// frame as a PNG, as `make screenshots` does.
class ScreenshotTest : public ::testing::Test {
  protected:
    // The final 0 keeps a driver already set in the environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    // The app is gone when this returns, but its output stays readable because the streams belong
    // to the fixture.
    int Run(const std::string& script, const std::string& png) {
        temp.Write("shot.script", script);
        AppEnvironment environment;
        environment.openScriptWindow = SdlScriptWindow::Open;
        environment.log = &log;
        environment.out = &out;
        environment.err = &err;
        App app(std::move(environment));
        return app.Run(
            {"--data-dir", temp.PathOf("data"), "--script", temp.PathOf("shot.script"), "--screenshot", png});
    }

    TempFolder temp;
    RecordingLog log;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ScreenshotTest, TheLastFrameIsWrittenAsANonBlankPortraitPng) {
    ASSERT_EQ(Run("expect-shown MainPanel\nwait 0.1\n", temp.PathOf("main.png")), App::exitOk) << err.str();
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, hence the step of four
    // bytes per pixel below.
    unsigned char* pixels = stbi_load(temp.PathOf("main.png").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << "a PNG is written";
    EXPECT_GT(h, w) << "portrait";
    size_t background = 0, light = 0, controls = 0;
    // The top left pixel stands for the background and is matched exactly. A pixel that differs is
    // light if all three channels exceed 180; the rest, smoothed text edges included, counts as
    // controls.
    const unsigned char* first = pixels;
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
        const unsigned char* p = pixels + i * 4;
        if (p[0] == first[0] && p[1] == first[1] && p[2] == first[2])
            ++background;
        else if (p[0] > 180 && p[1] > 180 && p[2] > 180)
            ++light;
        else
            ++controls;
    }
    stbi_image_free(pixels);
    const size_t all = static_cast<size_t>(w) * static_cast<size_t>(h);
    EXPECT_GT(background, all / 3) << "the dark background";
    EXPECT_LT(background, all) << "not blank";
    EXPECT_GT(light, 500u) << "text is drawn";
    EXPECT_GT(controls, all / 50) << "the buttons are drawn";
}

TEST_F(ScreenshotTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    EXPECT_EQ(Run("", temp.PathOf("no/such/folder/main.png")), App::exitFailure);
    EXPECT_NE(err.str().find("cannot write the screenshot"), std::string::npos) << err.str();
}

} // namespace
