#include "platform/ui/TouchScroll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A finger moving from `from` to `to` in `steps` moves at `rate` frames a second, then lifts
// after `holdSeconds` standing still; the content's offsets are taken every frame from the
// press until it rests (or `maxSeconds` pass). Returns the offsets of the frames after the lift.
struct Played {
    float whileDragging = 0;
    std::vector<float> afterLift;
    bool draggedAtAll = false;
    bool restsAtTheEnd = false;
};

Played Swipe(float from, float to, int steps, double rate, double holdSeconds = 0, double maxSeconds = 5) {
    TouchScroll scroll;
    Played played;
    double t = 0;
    const double frame = 1.0 / rate;
    scroll.Press(from, t);
    for (int i = 1; i <= steps; ++i) {
        t += frame;
        scroll.Move(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps), t);
        played.draggedAtAll = played.draggedAtAll || scroll.Dragging();
        played.whileDragging += scroll.TakeOffset(t);
    }
    for (double held = 0; held < holdSeconds; held += frame) {
        t += frame;
        scroll.Move(to, t);
        played.whileDragging += scroll.TakeOffset(t);
    }
    scroll.Release(t);
    for (double end = t + maxSeconds; t < end && scroll.Gliding();) {
        t += frame;
        played.afterLift.push_back(scroll.TakeOffset(t));
    }
    played.restsAtTheEnd = !scroll.Gliding() && !scroll.Pressed();
    return played;
}

float Sum(const std::vector<float>& offsets) {
    float total = 0;
    for (float o : offsets)
        total += o;
    return total;
}

} // namespace

TEST(TouchScrollTest, ATapStaysATapAndADragFollowsTheFingerPastTheSlop) {
    struct Case {
        const char* what;
        float from, to;
        bool drags;
        float followed; // the content's travel while the finger is down
    };
    const Case cases[] = {
        {"a finger that wanders within the slop", 400, 400 - TouchScroll::slop, false, 0},
        {"upwards: the content moves towards its end", 600, 300, true, 300},
        {"downwards: towards its start", 300, 500, true, -200},
    };
    for (const Case& c : cases) {
        // Slowly, a pixel per frame and then held still: no glide, so only the drag counts.
        const int steps = static_cast<int>(std::fabs(c.to - c.from));
        const Played played = Swipe(c.from, c.to, steps, 60, 0.5);
        EXPECT_EQ(played.draggedAtAll, c.drags) << c.what;
        EXPECT_TRUE(played.afterLift.empty()) << c.what;
        // The step that crosses the slop starts the content there.
        if (c.drags)
            EXPECT_NEAR(played.whileDragging,
                        c.followed - (c.followed > 0 ? 1 : -1) * (TouchScroll::slop + 1), 1.01f)
                << c.what;
        else
            EXPECT_EQ(played.whileDragging, 0) << c.what;
    }
}

TEST(TouchScrollTest, AFlickGlidesOnSlowingDownToRestWhateverTheFrameRate) {
    // 300 pixels in a tenth of a second: 3000 pixels a second at the lift.
    const Played at60 = Swipe(700, 400, 6, 60);
    const Played at144 = Swipe(700, 400, 14, 144);
    for (const Played* played : {&at60, &at144}) {
        ASSERT_GT(played->afterLift.size(), 5u);
        EXPECT_TRUE(played->restsAtTheEnd);
        for (size_t i = 1; i < played->afterLift.size(); ++i) {
            EXPECT_GT(played->afterLift[i], 0) << i;
            // Each frame of the same length moves less than the one before it.
            EXPECT_LT(played->afterLift[i], played->afterLift[i - 1]) << i;
        }
    }
    // About speed x time constant, the same at either rate.
    const float expected = static_cast<float>(3000 * TouchScroll::glideTimeConstant);
    EXPECT_NEAR(Sum(at60.afterLift), expected, expected * 0.1f);
    EXPECT_NEAR(Sum(at144.afterLift), Sum(at60.afterLift), expected * 0.05f);
    // Downwards the glide goes the other way.
    EXPECT_LT(Sum(Swipe(400, 700, 6, 60).afterLift), 0);
}

TEST(TouchScrollTest, AFingerThatStoppedBeforeLiftingLeavesTheContentWhereItIs) {
    EXPECT_TRUE(Swipe(700, 400, 6, 60, 0.2).afterLift.empty());
}

TEST(TouchScrollTest, ANewPressOrTheEndOfTheContentStopsAGlide) {
    for (const bool byPress : {true, false}) {
        TouchScroll scroll;
        scroll.Press(700, 0);
        for (int i = 1; i <= 6; ++i)
            scroll.Move(700 - 50.0f * static_cast<float>(i), i / 60.0);
        scroll.TakeOffset(0.1);
        scroll.Release(0.1);
        ASSERT_TRUE(scroll.Gliding());
        EXPECT_GT(scroll.TakeOffset(0.12), 0);
        if (byPress)
            scroll.Press(300, 0.13);
        else
            scroll.Stop();
        EXPECT_FALSE(scroll.Gliding());
        EXPECT_EQ(scroll.TakeOffset(0.2), 0) << byPress;
    }
}
