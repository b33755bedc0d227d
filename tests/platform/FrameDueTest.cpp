#include "platform/FrameDue.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FrameDueTest, TheNextStepOfABeatOrACounterOnEitherSideOfItsOrigin) {
    struct Case {
        double elapsed, step, wait;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.0},   // on a step: a count rounding down or toward zero changes just after it
        {0.25, 1.0, 0.75}, // between steps
        {-4.5, 1.0, 0.5},  // before the origin: the next whole step still lies ahead
        {-0.2, 0.5, 0.2},  // the origin itself is a step
        {7.0, 2.0, 1.0},   // a step of two seconds
        {-3.0, 2.0, 1.0},  {-4.0, 2.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FrameDue::AtNextStep(c.elapsed, c.step).Seconds(), c.wait, 1e-12)
            << c.elapsed << " by " << c.step;
    for (double step : {0.0, -1.0, double(NAN), double(INFINITY)})
        EXPECT_TRUE(FrameDue::AtNextStep(1.0, step).IsNone()) << step;
    EXPECT_TRUE(FrameDue::AtNextStep(NAN, 1.0).IsNone());
}

TEST(FrameDueTest, APastMomentAsksForTheNextFrameAndTheEarliestWins) {
    EXPECT_TRUE(FrameDue::In(-3).IsEveryFrame());
    EXPECT_TRUE(FrameDue::In(NAN).IsEveryFrame());
    EXPECT_EQ(FrameDue::In(2).Earliest(FrameDue::In(0.5)), FrameDue::In(0.5));
    EXPECT_EQ(FrameDue::None().Earliest(FrameDue::In(4)), FrameDue::In(4));
    EXPECT_TRUE(FrameDue::None().Earliest(FrameDue::None()).IsNone());
    EXPECT_TRUE(FrameDue::In(4).Earliest(FrameDue::EveryFrame()).IsEveryFrame());
}
