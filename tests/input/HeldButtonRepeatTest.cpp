#include "input/HeldButtonRepeat.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/ManualClock.h"
#include "platform/ui/Widget.h"

namespace {

// 64 frames a second: every frame time is exact in binary, so a step lands on a known frame.
constexpr double frame = 1.0 / 64;

class HeldButtonRepeatTest : public ::testing::Test {
  protected:
    HeldButtonRepeatTest() { clock.StepFrame(10); } // well into the run

    // The steps of the frames until `seconds` after now, with the frame-clock time of each.
    std::vector<std::pair<double, float>> StepsFor(double seconds) {
        std::vector<std::pair<double, float>> steps;
        const double end = clock.Time() + seconds;
        while (clock.Time() + frame <= end) {
            clock.StepFrame(frame);
            if (const std::optional<float> step = held.DueStep()) steps.emplace_back(clock.Time(), *step);
        }
        return steps;
    }

    ManualClock clock;
    std::shared_ptr<Widget> screen = Widget::Create("Screen");
    int endedByHiding = 0;
    HeldButtonRepeat held{clock, screen.get(), [this] { ++endedByHiding; }};
};

TEST_F(HeldButtonRepeatTest, AStepEveryTenthFromHalfASecondFiveFoldFromThreePointFourSeconds) {
    const double pressed = clock.Time();
    held.Press(2.5f);
    EXPECT_TRUE(held.IsHeld());
    EXPECT_TRUE(held.NextFrameDue().IsEveryFrame());
    const auto steps = StepsFor(4.95);
    ASSERT_FALSE(steps.empty());
    // The first repeat comes on the first frame past half a second: 33/64 s.
    EXPECT_DOUBLE_EQ(steps.front().first - pressed, 33 * frame);
    for (const auto& [time, step] : steps) {
        const double since = time - pressed;
        EXPECT_EQ(step, since > 3.4 ? 12.5f : 2.5f) << since;
    }
    // Ten a second: 29 plain steps up to 3.4 s, then 16 five-fold ones by 4.95 s.
    const auto quick =
        std::count_if(steps.begin(), steps.end(), [](const auto& s) { return s.second == 12.5f; });
    EXPECT_EQ(static_cast<long>(steps.size()) - quick, 29);
    EXPECT_EQ(quick, 16);
}

TEST_F(HeldButtonRepeatTest, AfterASlowFrameTheStepsCatchUpOneAFrame) {
    held.Press(1.0f);
    clock.StepFrame(0.95); // the steps of 0.5 to 0.9 s are due at once
    int caughtUp = 0;
    for (int i = 0; i < 8; ++i) {
        if (held.DueStep()) ++caughtUp;
        clock.StepFrame(0.001);
    }
    EXPECT_EQ(caughtUp, 5) << "one a frame, and only those that were due";
}

TEST_F(HeldButtonRepeatTest, AReleaseOrAHiddenScreenEndsTheHoldAndOnlyHidingTellsTheOwner) {
    held.Press(1.0f);
    held.Release();
    EXPECT_FALSE(held.IsHeld());
    EXPECT_TRUE(held.NextFrameDue().IsNone());
    EXPECT_TRUE(StepsFor(2.0).empty());

    screen->SetShown(false);
    EXPECT_EQ(endedByHiding, 0) << "nothing was held";
    screen->SetShown(true);
    held.Press(1.0f);
    screen->SetShown(false);
    EXPECT_FALSE(held.IsHeld());
    EXPECT_EQ(endedByHiding, 1);
    EXPECT_TRUE(StepsFor(2.0).empty());
}

TEST(HeldButtonRepeatLifetime, AScreenThatGoesFirstIsNotTouchedAgain) {
    ManualClock clock;
    auto screen = Widget::Create("Screen");
    HeldButtonRepeat held(clock, screen.get(), {});
    screen.reset(); // the repeat's destructor must not reach into the freed widget
}

} // namespace
