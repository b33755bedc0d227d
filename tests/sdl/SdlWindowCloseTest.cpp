// What the window reports when it is closed, as against the system ending the app.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/headless/RecordingLog.h"
#include "platform/sdl/SdlWindow.h"

namespace {

TEST(SdlWindowClose, ClosingTheWindowMayBeAskedAboutAndTheSystemEndingTheAppMayNot) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RecordingLog log;
    SafeArea safeArea;
    auto window = SdlWindow::Open({}, safeArea, log);
    ASSERT_TRUE(window);
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    FrameInput input = window->PollEvents();
    EXPECT_TRUE(input.closeRequested);
    EXPECT_FALSE(input.quitRequested);

    event.type = SDL_APP_TERMINATING;
    SDL_PushEvent(&event);
    input = window->PollEvents();
    EXPECT_TRUE(input.quitRequested);
    EXPECT_FALSE(input.closeRequested);
}

} // namespace
