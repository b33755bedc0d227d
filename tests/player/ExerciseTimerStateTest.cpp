// The exercise screen's timer arithmetic on plain values: no screen, no clock, no sound.
#include "player/ExerciseTimerState.h"

#include <gtest/gtest.h>

#include "data/Exercise.h"

namespace {

using Type = Exercise::ExerciseType;

// The tests count their moments from this fixed one, so results do not depend on when they run.
// They take the timer through Reset, Start, Advance and Stop, handing it the exercise and the time
// at each step, since it reads no clock itself.
const DateTime noon = DateTime::Utc({2026, 3, 14, 12, 0, 0});

// Every kind gets repetitions and an amount, also those that do not count them, so a test can show
// that Reset leaves these at zero. A setup time of 0 means no lead-in.
Exercise Of(Type type, float setupTime = 0, float defaultTime = 60) {
    Exercise e;
    e.type = type;
    e.defaultSetupTime = setupTime;
    e.defaultTime = defaultTime;
    e.defaultReps = 12;
    e.defaultAmount = 20;
    return e;
}

// Positive when the second moment is the later one.
double Seconds(const DateTime& from, const DateTime& to) {
    return (to - from).TotalSeconds();
}

TEST(ExerciseTimerState, ResetShowsTheLeadInOrTheCountDownAndTakesTheDefaultsTheKindCounts) {
    struct Case {
        Type type;
        float shown;
        int count;
        int amount;
    };
    // With a setup time of 5, the first two kinds show the lead-in as -5. The count-down shows its
    // length of 60 despite the same setup time, and the others begin at 0.
    for (const Case& c : {Case{Type::EnduranceTime, -5, 0, 0}, Case{Type::EnduranceCount, -5, 12, 0},
                          Case{Type::ConsistencyTime, 60, 0, 0}, Case{Type::PracticeTime, 0, 0, 0},
                          Case{Type::StretchCount, 0, 12, 0}, Case{Type::EnduranceAmount, 0, 12, 20}}) {
        ExerciseTimerState timer;
        // Start and stop are filled in first, so IsReady below proves that Reset clears an earlier
        // performance.
        timer.startTime = noon;
        timer.stopTime = noon.AddSeconds(30);
        timer.Reset(Of(c.type, 5));
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(timer.displayTime, c.shown);
        EXPECT_EQ(timer.count, c.count);
        EXPECT_EQ(timer.amount, c.amount);
        EXPECT_TRUE(timer.IsReady());
    }
}

TEST(ExerciseTimerState, ACountDownStartsFromTheFrameThatEndedAndRecordsExactlyItsLengthHoweverLateItEnds) {
    const Exercise hold = Of(Type::ConsistencyTime, 3, 20);
    ExerciseTimerState timer;
    timer.Reset(hold);
    timer.Start(hold, noon, 0.25);
    // The frame of 0.25 seconds is taken off the lead-in: 3 - 0.25 = 2.75. The display still shows
    // the full -3 until the first Advance.
    EXPECT_DOUBLE_EQ(Seconds(noon, timer.startTime), 2.75);
    EXPECT_EQ(timer.displayTime, -3.0f);

    EXPECT_FALSE(timer.Advance(hold, timer.startTime.AddSeconds(19.5)));
    EXPECT_FLOAT_EQ(timer.displayTime, 19.5f);
    // The frame that notices the end comes late; the counter shows the full length.
    EXPECT_TRUE(timer.Advance(hold, timer.startTime.AddSeconds(21.3)));
    EXPECT_EQ(timer.displayTime, 20.0f);
    // Set by hand here; the stop at 21.3 seconds records 20 and clears the flag again.
    timer.avoidIncorrectStopTime = true;
    EXPECT_TRUE(timer.Stop(hold, timer.startTime.AddSeconds(21.3)));
    EXPECT_DOUBLE_EQ(Seconds(timer.startTime, timer.stopTime), 20.0);
    EXPECT_FALSE(timer.avoidIncorrectStopTime);
    EXPECT_FALSE(timer.running);
}

TEST(ExerciseTimerState, AStopDuringTheLeadInGoesBackToTheFullLeadInWithNothingPerformed) {
    const Exercise plank = Of(Type::EnduranceTime, 5);
    ExerciseTimerState timer;
    timer.Reset(plank);
    timer.Start(plank, noon, 0.016);
    // For this kind the frame's length is not taken off: the start lies the full 5 seconds ahead.
    // Two seconds in, the display is 2 - 5 = -3.
    EXPECT_DOUBLE_EQ(Seconds(noon, timer.startTime), 5.0);
    EXPECT_FALSE(timer.Advance(plank, noon.AddSeconds(2)));
    EXPECT_FLOAT_EQ(timer.displayTime, -3.0f);
    // False tells the caller that there is no performance to save.
    EXPECT_FALSE(timer.Stop(plank, noon.AddSeconds(2)));
    EXPECT_TRUE(timer.IsReady());
    EXPECT_EQ(timer.displayTime, -5.0f);
}

TEST(ExerciseTimerState, AStopwatchResumesFromWhatItShowsAndAStopKeepsTheTimePerformed) {
    const Exercise practice = Of(Type::PracticeTime);
    ExerciseTimerState timer;
    timer.Reset(practice);
    timer.displayTime = 10; // set with the modify buttons before the start
    timer.Start(practice, noon, 0.016);
    // The start is put 10 seconds before noon, hence the swapped arguments. Stopping 5 seconds
    // after noon therefore shows 15.
    EXPECT_DOUBLE_EQ(Seconds(timer.startTime, noon), 10.0);
    EXPECT_TRUE(timer.Stop(practice, noon.AddSeconds(5)));
    EXPECT_FLOAT_EQ(timer.displayTime, 15.0f);
    EXPECT_FALSE(timer.IsReady());
}

TEST(ExerciseTimerState, ModifyingTheTimeBeforeAStartKeepsOnlyALeadInBelowZero) {
    struct Case {
        Type type;
        float step;
        float shown;
    };
    // The lead-in goes from -5 to -15, while 60 - 90 and 0 - 10 are both held at 0. Upwards there
    // is no such bound in these cases: 60 + 15 gives 75.
    for (const Case& c : {Case{Type::EnduranceTime, -10, -15}, Case{Type::ConsistencyTime, -90, 0},
                          Case{Type::ConsistencyTime, 15, 75}, Case{Type::PracticeTime, -10, 0},
                          Case{Type::PracticeTime, 10, 10}}) {
        const Exercise e = Of(c.type, 5);
        ExerciseTimerState timer;
        timer.Reset(e);
        timer.ModifyTime(e, c.step, noon);
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(timer.displayTime, c.shown);
        EXPECT_TRUE(timer.IsReady());
    }
}

TEST(ExerciseTimerState, ModifyingAStoppedPerformanceNeverEndsItLaterThanNowNorBeforeItsStart) {
    const Exercise practice = Of(Type::PracticeTime);
    ExerciseTimerState timer;
    timer.Reset(practice);
    timer.Start(practice, noon, 0);
    const DateTime stop = noon.AddSeconds(30);
    ASSERT_TRUE(timer.Stop(practice, stop));

    // Time added after the stop began earlier: the end stays at the latest moment, now.
    const DateTime now = stop.AddSeconds(4);
    // Forty seconds from noon would end after now, which is noon + 34. The end stays at 34 and the
    // start moves back to noon - 6, which keeps the length at 40.
    timer.ModifyTime(practice, 10, now);
    EXPECT_FLOAT_EQ(timer.displayTime, 40.0f);
    EXPECT_EQ(timer.stopTime, now);
    EXPECT_DOUBLE_EQ(Seconds(timer.startTime, timer.stopTime), 40.0);

    // Shrinking past zero lands exactly on the start, and a further step down does nothing.
    const DateTime start = timer.startTime;
    // 40 - 60 would be -20; the length is held at 0, so the end falls on the start at noon - 6.
    timer.ModifyTime(practice, -60, now);
    EXPECT_EQ(timer.displayTime, 0.0f);
    EXPECT_EQ(timer.stopTime, start);
    timer.ModifyTime(practice, -1, now);
    EXPECT_EQ(timer.stopTime, start);
    EXPECT_EQ(timer.startTime, start);
}

TEST(ExerciseTimerState, ARunningTimerIgnoresTheTimeButtons) {
    const Exercise practice = Of(Type::PracticeTime);
    ExerciseTimerState timer;
    timer.Reset(practice);
    timer.Start(practice, noon, 0);
    timer.Advance(practice, noon.AddSeconds(3));
    // A copy taken at 3 seconds, so an ignored step shows as unchanged values. The stop time still
    // has its minimum value, which marks a performance that has not ended.
    const ExerciseTimerState before = timer;
    timer.ModifyTime(practice, 10, noon.AddSeconds(3));
    EXPECT_EQ(timer.startTime, before.startTime);
    EXPECT_EQ(timer.displayTime, before.displayTime);
    EXPECT_TRUE(timer.stopTime.IsMinValue());
}

} // namespace
