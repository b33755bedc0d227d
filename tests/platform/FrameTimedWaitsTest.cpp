/*
 * Drives a queue of delayed actions with a clock that moves only when a test steps it. RunAfter
 * stores an action and returns an id for Cancel; the actions run inside RunDue, so a test decides
 * exactly when a wait comes due and when it is carried out. NextFrameDue reads the same queue to
 * tell how long drawing may rest.
 */
#include "platform/FrameTimedWaits.h"

#include <gtest/gtest.h>

#include "platform/headless/ManualClock.h"

namespace {

TEST(FrameTimedWaitsTest, ActionsRunOnceInTheOrderOfTheirMoments) {
    ManualClock clock;
    FrameTimedWaits waits(clock);
    std::vector<std::string> ran;
    waits.RunAfter(2.0, [&] { ran.push_back("late"); });
    waits.RunAfter(1.0, [&] { ran.push_back("early"); });
    const auto cancelled = waits.RunAfter(1.5, [&] { ran.push_back("cancelled"); });
    waits.Cancel(cancelled);
    waits.Cancel(999);
    clock.StepFrame(0.9);
    waits.RunDue();
    EXPECT_TRUE(ran.empty());
    // The clock now stands at 2.4, past both moments, so one RunDue runs both, by moment and not
    // by order of scheduling. The second RunDue finds nothing left.
    clock.StepFrame(1.5);
    waits.RunDue();
    waits.RunDue();
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "late"}));
    EXPECT_EQ(waits.PendingCount(), 0u);
}

TEST(FrameTimedWaitsTest, ActionsMayScheduleAndCancelWaits) {
    ManualClock clock;
    FrameTimedWaits waits(clock);
    std::vector<std::string> ran;
    TimedWaits::WaitId other = 0;
    waits.RunAfter(1.0, [&] {
        ran.push_back("first");
        waits.Cancel(other);
        waits.RunAfter(0.0, [&] { ran.push_back("follow-up"); }); // next frame, not this one
    });
    // Due at the same moment as the first action but scheduled after it, so it is cancelled while
    // it is already due.
    other = waits.RunAfter(1.0, [&] { ran.push_back("other"); });
    clock.StepFrame(1.0);
    waits.RunDue();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    clock.StepFrame(0.016);
    waits.RunDue();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "follow-up"}));
}

TEST(FrameTimedWaitsTest, NegativeOrNotANumberDelaysRunAtTheNextFrame) {
    ManualClock clock;
    FrameTimedWaits waits(clock);
    int ran = 0;
    waits.RunAfter(-5, [&] { ++ran; });
    waits.RunAfter(std::numeric_limits<double>::quiet_NaN(), [&] { ++ran; });
    // An endless delay counts as no delay, not as a wait that stays pending.
    waits.RunAfter(std::numeric_limits<double>::infinity(), [&] { ++ran; });
    waits.RunDue();
    EXPECT_EQ(ran, 3);
}

TEST(FrameTimedWaitsTest, TheNextFrameIsDueAtTheEarliestWait) {
    ManualClock clock;
    FrameTimedWaits waits(clock);
    EXPECT_TRUE(waits.NextFrameDue().IsNone());
    const TimedWaits::WaitId soon = waits.RunAfter(3, [] {});
    waits.RunAfter(5, [] {});
    clock.StepFrame(1);
    EXPECT_DOUBLE_EQ(waits.NextFrameDue().Seconds(), 2);
    waits.Cancel(soon);
    // With the 3 s wait gone the 5 s one decides: 5 - 1 = 4.
    EXPECT_DOUBLE_EQ(waits.NextFrameDue().Seconds(), 4);
    clock.StepFrame(4);
    // The wait is due but has not run, so frames are wanted until RunDue takes it.
    EXPECT_TRUE(waits.NextFrameDue().IsEveryFrame());
    waits.RunDue();
    EXPECT_TRUE(waits.NextFrameDue().IsNone());
}

} // namespace
