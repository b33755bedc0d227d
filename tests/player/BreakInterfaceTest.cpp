// The break screen between two count-downs of a saved set, played with uneven frames.
#include <gtest/gtest.h>

#include "PlayerTestBed.h"
#include "text/StringTools.h"

namespace {

using Type = Exercise::ExerciseType;

// Wall sit counts down 20 s and hollow hold 15 s, and together they form the sets below. Plank
// comes first in the routine, ahead of such a set.
class BreakInterfaceTest : public ::testing::Test {
  protected:
    PlayerTestBed t;
    Exercise* wallSit = nullptr;
    Exercise* hold = nullptr;
    Exercise* plank = nullptr;

    void SetUp() override {
        wallSit = &t.AddExercise(Type::ConsistencyTime, "Wall sit");
        wallSit->defaultTime = 20;
        hold = &t.AddExercise(Type::ConsistencyTime, "Hollow hold");
        hold->defaultTime = 15;
        plank = &t.AddExercise(Type::EnduranceTime, "Plank");
    }
    // Plays frames until the condition holds or the limit in seconds has passed, so a condition
    // that is not met cannot hang the test. It does not report which of the two happened; callers
    // check the state afterwards. With a condition that is constantly false it simply lets the
    // time pass, to the first frame at or after the limit.
    template <typename Done> void PlayUntil(Done done, double limit) {
        const DateTime begin = t.Now();
        while (!done() && t.SecondsSince(begin) < limit)
            t.UnevenFrame();
    }
    // Plays the first count-down of `set` to its end; returns the moment the break screen opened.
    DateTime PlayIntoTheBreak(SavedExerciseSet& set) {
        t.OpenSet(set, 0);
        t.UnevenFrame();
        t.Tap("ActionButtons/ButtonStart");
        PlayUntil([&] { return t.Shown() != Screen::Exercise; }, 60);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
        EXPECT_EQ(t.Shown(), Screen::ExerciseBreak);
        return t.Now();
    }
};

TEST_F(BreakInterfaceTest, ABreakOpensTheNextExerciseRunningInTheFirstFrameAfterItsLengthPlusOneSecond) {
    SavedExerciseSet& circuit = t.AddSet({wallSit->id, hold->id}, 1, true, 30);
    const DateTime opened = PlayIntoTheBreak(circuit);
    // The set asks for 30 s and the screen opens with one second more.
    EXPECT_EQ(t.BreakText("Counter"),
              StringTools::GetStopwatchLabelWithNegative(31, StringTools::Padding::Spaces));
    EXPECT_EQ(t.BreakText("NextExercise"), "Hollow hold");
    EXPECT_EQ(t.BreakText("SetInfo"), "Exercise 2 out of 2 in set.");
    const std::string workoutLine = t.BreakText("WorkoutInfo");
    EXPECT_EQ(workoutLine.substr(workoutLine.size() - 7), ". Next:");
    EXPECT_EQ(t.wake.mode, ScreenSleep::KeepAwake);
    // Counted here because notes may have sounded before the break; only the increase matters
    // below.
    const size_t singlesBefore = t.PlayedAt("single").size();

    PlayUntil([&] { return t.Shown() != Screen::ExerciseBreak; }, 60);
    const DateTime end = opened.AddSeconds(31);
    // Frames do not fall on the end itself, so the break closes in the first frame that reaches
    // it.
    const int64_t endFrame = t.FirstFrameFrom(end);
    ASSERT_NE(endFrame, end.InstantTicks()) << "the seeded frames must not hit the end exactly";
    EXPECT_EQ(t.clock.UtcNowTicks(), endFrame);
    EXPECT_EQ(t.Shown(), Screen::Exercise);
    EXPECT_EQ(t.exercise->CurrentExercise(), hold);
    EXPECT_TRUE(t.exercise->TimerRunning());
    EXPECT_EQ(t.wake.mode, ScreenSleep::KeepAwake) << "the running timer keeps the screen awake";
    const std::vector<int64_t> singles = t.PlayedAt("single");
    ASSERT_EQ(singles.size(), singlesBefore + 1);
    EXPECT_EQ(singles.back(), endFrame) << "the single note of the break's end";
    EXPECT_EQ(t.breakScreen->NextContinuousId(), -1) << "hiding clears the prepared break";
}

TEST_F(BreakInterfaceTest, TheNextExerciseShowsItsRunningLinesOnTheFrameItsTimerStarts) {
    Exercise& pushUps = t.AddExercise(Type::EnduranceCount, "Push-ups");
    // The exercise starts with 5 s of setup, so its first running frame shows the stopwatch at -5
    // and the counter at the 12 repetitions to do.
    pushUps.defaultSetupTime = 5;
    pushUps.defaultReps = 12;
    SavedExerciseSet& circuit = t.AddSet({wallSit->id, pushUps.id}, 1, true, 30);
    PlayIntoTheBreak(circuit);
    PlayUntil([&] { return t.Shown() != Screen::ExerciseBreak; }, 60);
    ASSERT_TRUE(t.exercise->TimerRunning());
    // The frame that ended the break is the one drawn: no line of the ready state may remain.
    EXPECT_EQ(t.Text("Description"),
              StringTools::GetStopwatchLabelWithNegative(-5, StringTools::Padding::None));
    EXPECT_EQ(t.Text("Counter"), "12");
    const std::string workoutLine = t.Text("WorkoutInfo");
    EXPECT_EQ(workoutLine.back(), '.');
    EXPECT_EQ(workoutLine.find("break."), std::string::npos) << workoutLine;
}

TEST_F(BreakInterfaceTest, SkipEndsTheBreakAtOnceAndBackShowsTheLastExerciseNotStarted) {
    SavedExerciseSet& circuit = t.AddSet({wallSit->id, hold->id}, 1, true, 30);
    PlayIntoTheBreak(circuit);
    // Lets 5 s of the break pass, so the skip comes well before its end.
    PlayUntil([] { return false; }, 5);
    t.TapBreak("ButtonSkip");
    EXPECT_EQ(t.Shown(), Screen::Exercise);
    EXPECT_EQ(t.exercise->CurrentExercise(), hold);
    EXPECT_TRUE(t.exercise->TimerRunning());
    // The clock has not moved since the tap, so the note belongs to the skip and not to a later
    // frame.
    EXPECT_EQ(t.PlayedAt("single").back(), t.clock.UtcNowTicks());
    // Stops, resets and leaves the running exercise, so the same set can be opened again from its
    // first position.
    t.Tap("ActionButtons/ButtonStop");
    t.Tap("ActionButtons/ButtonReset");
    t.Tap("PanelBackNameEdit/ButtonBack");

    PlayIntoTheBreak(circuit);
    t.TapBreak("ButtonBack");
    EXPECT_EQ(t.Shown(), Screen::Exercise);
    EXPECT_EQ(t.exercise->CurrentExercise(), wallSit);
    // Back returns to position 0, the count-down just finished, and not to the exercise that was
    // announced.
    EXPECT_EQ(t.exercise->CurrentContinuousId(), 0);
    EXPECT_FALSE(t.exercise->TimerRunning());
    EXPECT_TRUE(t.Visible("ActionButtons/ButtonStart"));
    EXPECT_EQ(t.wake.mode, ScreenSleep::SystemSetting);
}

struct AwayCase {
    const char* name;
    double awayFor; // seconds, leaving 5 s into a 30 s break
    // Follows from awayFor: about 26 of the 31 seconds are left when leaving, so 300 passes the
    // end and 10 does not.
    bool endsWhileAway;
    BackgroundRun run;
};

class BreakInBackground : public BreakInterfaceTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(BreakInBackground, NotifiesTheEndWithdrawsItOnReturnAndEndsInTheFirstFrameAfter) {
    const AwayCase& c = GetParam();
    SavedExerciseSet& circuit = t.AddSet({wallSit->id, hold->id}, 1, true, 30);
    PlayIntoTheBreak(circuit);
    PlayUntil([] { return false; }, 5);
    // The end time and the note count are read before leaving, since the time away can end the
    // break and add a note.
    const DateTime breakEnd = t.breakScreen->BreakEndTime();
    const size_t singlesBefore = t.PlayedAt("single").size();
    t.GoToBackgroundFor(c.awayFor, c.run);
    // Must stop the test on failure, because the first element is read next.
    ASSERT_EQ(t.notificationService.sent.size(), 1u);
    const LocalNotification& sent = t.notificationService.sent.front().notification;
    EXPECT_EQ(sent.title, "Your break ended.");
    EXPECT_EQ(sent.text, "Come back to the app to continue.");
    // The notification is set for the same moment at which the break ends in the app.
    EXPECT_EQ(sent.fireUtcTicks, breakEnd.InstantTicks());
    EXPECT_EQ(t.notificationService.ActiveCount(), 0) << "withdrawn on return";
    EXPECT_EQ(t.Shown(), Screen::ExerciseBreak) << "nothing happens before the next frame";

    // Only an app that keeps running can sound the note while away. A suspended one catches up in
    // its first frame after the return.
    const bool cuedWhileAway = c.endsWhileAway && c.run == BackgroundRun::KeepsRunning;
    if (cuedWhileAway) {
        // A minimised window still runs: the break's note sounds at its end, not on return.
        ASSERT_EQ(t.PlayedAt("single").size(), singlesBefore + 1);
        EXPECT_EQ(t.PlayedAt("single").back(), t.FirstFrameFrom(breakEnd));
    } else {
        EXPECT_EQ(t.PlayedAt("single").size(), singlesBefore);
    }

    t.UnevenFrame();
    // The screen changes in this frame for both kinds of app, even when the note has sounded
    // already.
    EXPECT_EQ(t.Shown() == Screen::Exercise, c.endsWhileAway);
    if (c.endsWhileAway) {
        EXPECT_TRUE(t.exercise->TimerRunning());
        if (!cuedWhileAway) {
            EXPECT_EQ(t.PlayedAt("single").back(), t.clock.UtcNowTicks());
        }
    }
    // Covers both ways together: one note if the end was passed, none otherwise, and no second one
    // on return after a note while away.
    EXPECT_EQ(t.PlayedAt("single").size(), singlesBefore + (c.endsWhileAway ? 1 : 0))
        << "the note sounds once";
}

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Away, BreakInBackground,
    ::testing::Values(AwayCase{"AcrossTheEndOnAPhone", 300, true, BackgroundRun::Suspended},
                      AwayCase{"AcrossTheEndOnADesktop", 300, true, BackgroundRun::KeepsRunning},
                      AwayCase{"BackBeforeTheEndOnAPhone", 10, false, BackgroundRun::Suspended},
                      AwayCase{"BackBeforeTheEndOnADesktop", 10, false, BackgroundRun::KeepsRunning}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(BreakInterfaceTest, InsideARoutineTheSetLineNamesTheSetAndTheRoutinePositions) {
    SavedExerciseSet& circuit = t.AddSet({wallSit->id, hold->id}, 2, true, 10);
    Routine& morning = t.AddRoutine({plank->id, circuit.id});
    t.OpenRoutine(morning, 1);
    ASSERT_EQ(t.exercise->CurrentContinuousId(), 1);
    t.UnevenFrame();
    t.Tap("ActionButtons/ButtonStart");
    PlayUntil([&] { return t.Shown() != Screen::Exercise; }, 60);
    ASSERT_EQ(t.Shown(), Screen::ExerciseBreak);
    // Two exercises in two rounds make 4 positions in the set, and the plank before them makes 5
    // in the routine. The hollow hold is second in the set and third in the routine.
    EXPECT_EQ(t.BreakText("SetInfo"), "Exercise 2 out of 4 in set and 3 out of 5 in routine.");
    EXPECT_EQ(t.BreakText("NextExercise"), "Hollow hold");
    // Holds exactly because the clock has not moved since the frame that finished the count-down.
    EXPECT_EQ(morning.lastDone(), DateTime::UtcNow(t.clock));
}

TEST_F(BreakInterfaceTest, ShowingWithoutAPreparedBreakGoesToTheMainScreen) {
    // Opens the screen directly, without a finished count-down that would have prepared a break.
    t.navigator.OpenInterface(Screen::ExerciseBreak);
    EXPECT_EQ(t.Shown(), Screen::Main);
}

// The whole set through: three count-downs with breaks between them, each stored at its length.
TEST_F(BreakInterfaceTest, ASetOfThreeCountDownsPlaysThroughItsBreaksToTheEnd) {
    Exercise& third = t.AddExercise(Type::ConsistencyTime, "Plank hold");
    third.defaultTime = 25;
    third.defaultSetupTime = 3;
    SavedExerciseSet& circuit = t.AddSet({wallSit->id, hold->id, third.id}, 1, true, 12);
    t.OpenSet(circuit, 0);
    t.UnevenFrame();
    t.Tap("ActionButtons/ButtonStart");
    // Two stored sessions alone would already be true in the second break, so the exercise screen
    // is required too. While the last count-down runs, its timer holds the condition back. Its own
    // session is not stored yet at that point; the button tapped below does that.
    PlayUntil(
        [&] {
            return t.Shown() == Screen::Exercise && t.Sessions().size() == 2 && !t.exercise->TimerRunning();
        },
        300);
    ASSERT_EQ(t.Shown(), Screen::Exercise);
    EXPECT_EQ(t.exercise->CurrentExercise(), &third);
    EXPECT_EQ(t.Text("ExerciseSetPanel/SetButtons/ButtonNext/Label"), "Save & Finish Set");
    t.Tap("ExerciseSetPanel/SetButtons/ButtonNext");
    EXPECT_EQ(t.Shown(), Screen::Main);

    const auto sessions = t.Sessions();
    ASSERT_EQ(sessions.size(), 3u);
    // A tick is 100 nanoseconds, so a 20 s session spans 200,000,000 ticks.
    const int64_t ticksPerSecond = 10'000'000;
    const std::pair<int, int> expected[] = {
        {third.id, 25}, {hold->id, 15}, {wallSit->id, 20}}; // newest first
    for (size_t i = 0; i < sessions.size(); ++i) {
        EXPECT_EQ(sessions[i]->exerciseId, expected[i].first);
        // The lengths must match exactly although the frames are uneven, so a session may not end
        // at the time of the frame that noticed it. The 3 s of setup are not part of the third
        // session: it lasts 25 s, not 28.
        EXPECT_EQ(sessions[i]->endTimeSerializable - sessions[i]->startTimeSerializable,
                  expected[i].second * ticksPerSecond);
    }
}

} // namespace
