// The exercise screen's timers against the wall clock, played with uneven frames.
#include <gtest/gtest.h>

#include "PlayerTestBed.h"
#include "text/StringTools.h"

namespace {

using Type = Exercise::ExerciseType;
constexpr int64_t ticksPerSecond = 10'000'000;

// The cast drops any fraction of a tick. The whole seconds passed here come out exact: 60 gives
// 600,000,000.
int64_t Ticks(double seconds) {
    return static_cast<int64_t>(seconds * static_cast<double>(ticksPerSecond));
}

// GoogleTest builds a new fixture for each test, so every test begins with its own store, clock
// and screens. The frame lengths come from a generator with a fixed seed, so a test meets the same
// frames in every run.
class ExerciseTimerTest : public ::testing::Test {
  protected:
    PlayerTestBed t;

    // Plays uneven frames until `done` holds or `limit` seconds have passed.
    template <typename Done> void PlayUntil(Done done, double limit) {
        // The clock here is the manual one that frames push forward. `done` is asked before each
        // frame, so a condition that already holds plays none, and one that is constantly false
        // plays the whole `limit`. The last frame may overshoot the limit by up to 50 ms.
        const DateTime begin = t.Now();
        while (!done() && t.SecondsSince(begin) < limit)
            t.UnevenFrame();
    }
    // Subtracts the stored integers, so a length can be compared to the tick without rounding
    // through floating point.
    int64_t SessionTicks(const Session& s) const { return s.endTimeSerializable - s.startTimeSerializable; }
};

// Expected moments are not typed in: each is a wall-clock moment counted from the start, and
// FirstFrameFrom turns it into the frame that had to play the cue. A cue one frame early or late,
// or played twice, makes the lists differ.
TEST_F(ExerciseTimerTest, CuesSoundInTheFirstFrameAtOrAfterTheirMomentAndNeverBefore) {
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    // The half second shows what the metronome is aligned to. Its ticks fall on whole seconds
    // around the start, so the first comes 0.5 s after the press and not 1 s after it.
    plank.defaultSetupTime = 4.5f;
    plank.metronome = true;
    plank.metronomeTime = 1.0f;
    plank.reminderSound = true;
    plank.reminderSoundTime = 7.0f;
    t.Open(plank);
    // Frames before the press separate it from the opening of the screen, so a start counted from
    // the opening would fail below.
    for (int i = 0; i < 10; ++i)
        t.UnevenFrame();
    t.Tap("ActionButtons/ButtonStart");
    const DateTime start = t.exercise->StartTime();
    // Every moment expected later is derived from `start`, so the test gives up here if it is
    // wrong.
    ASSERT_EQ(start, t.Now().AddSeconds(4.5));
    // 10.2 s lets the tick at 10 s sound even when a 50 ms frame straddles it, and stops well
    // before the one at 11 s.
    PlayUntil([&] { return t.SecondsSince(start) > 10.2; }, 30);
    t.Tap("ActionButtons/ButtonStop");
    // A metronome still running would add the ticks at 11 to 15 s and make the list below too
    // short.
    PlayUntil([] { return false; }, 5); // the stop silences the metronome

    // The start note when the lead-in is over, the reminder's double note at 7 s.
    EXPECT_EQ(t.PlayedAt("single"), std::vector<int64_t>{t.FirstFrameFrom(start)});
    EXPECT_EQ(t.PlayedAt("double"), std::vector<int64_t>{t.FirstFrameFrom(start.AddSeconds(7))});
    // The metronome: every whole second before the start, none at it, then every second.
    std::vector<int64_t> ticks;
    // The list begins at -4 because -5 would lie before the press, with a lead-in of 4.5 s. At 7 s
    // the tick and the reminder sound in the same frame; neither displaces the other.
    for (int k : {-4, -3, -2, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        ticks.push_back(t.FirstFrameFrom(start.AddSeconds(k)));
    EXPECT_EQ(t.PlayedAt("tick"), ticks);
}

TEST_F(ExerciseTimerTest, CountDownWithLeadInEndsInTheFirstFrameAfterItsEndWithExactlyItsLength) {
    Exercise& wallSit = t.AddExercise(Type::ConsistencyTime, "Wall sit");
    wallSit.defaultTime = 60;
    wallSit.defaultSetupTime = 5;
    t.Open(wallSit);
    // While ready, a count-down shows its length and not its lead-in. A held exercise with a
    // lead-in shows the negative lead-in instead, as the test of a stop during the lead-in
    // expects.
    EXPECT_EQ(t.Text("Counter"),
              StringTools::GetStopwatchLabelWithNegative(60, StringTools::Padding::Spaces));
    for (int i = 0; i < 7; ++i)
        t.UnevenFrame();

    const DateTime pressed = t.Now();
    t.Tap("ActionButtons/ButtonStart");
    // The press belongs to the frame that just ended: the count runs from there.
    const DateTime start = t.exercise->StartTime();
    // After a last frame of 0.02 s the start lies 4.98 s after the press. The held exercises in
    // this file differ: their start is the current moment plus the whole lead-in.
    EXPECT_EQ(start, pressed.AddSeconds(5 - t.clock.DeltaTime()));
    EXPECT_EQ(t.Text("Counter"),
              StringTools::GetStopwatchLabelWithNegative(-5, StringTools::Padding::Spaces));
    EXPECT_EQ(t.wake.mode, ScreenSleep::KeepAwake);

    // Lead-in and count-down take 65 s together, so the 120 s limit matters only if the timer
    // fails to stop. The loop leaves the clock on the frame that stopped it, which the comparison
    // with `endFrame` relies on.
    PlayUntil([&] { return !t.exercise->TimerRunning(); }, 120);
    const DateTime end = start.AddSeconds(60);
    const int64_t endFrame = t.FirstFrameFrom(end);
    // A frame exactly on the end could not tell whether the recorded length is taken from the end
    // or from the frame that noticed it.
    ASSERT_NE(endFrame, end.InstantTicks()) << "the seeded frames must not hit the end exactly";
    EXPECT_EQ(t.clock.UtcNowTicks(), endFrame) << "ended in the first frame after its end";
    EXPECT_EQ(t.PlayedAt("single"), std::vector<int64_t>{t.FirstFrameFrom(start)});
    EXPECT_EQ(t.PlayedAt("double"), std::vector<int64_t>{endFrame});
    EXPECT_EQ(t.vibrator.standardVibrations, 1);
    EXPECT_EQ(t.wake.mode, ScreenSleep::SystemSetting);

    EXPECT_TRUE(t.Visible("ActionButtons/ButtonSave"));
    EXPECT_TRUE(t.Visible("ActionButtons/ButtonReset"));
    EXPECT_FALSE(t.Visible("ActionButtons/ButtonStop"));
    // Once ended, the counter is back at the full length and does not stay at zero, although the
    // run is still waiting to be saved.
    EXPECT_EQ(t.Text("Counter"),
              StringTools::GetStopwatchLabelWithNegative(60, StringTools::Padding::Spaces));

    t.Tap("ActionButtons/ButtonSave");
    ASSERT_EQ(t.Sessions().size(), 1u);
    const Session& s = *t.Sessions().front();
    // The timer stopped in a frame up to 50 ms past the end, yet the session is 600,000,000 ticks
    // long: the saved end is the start plus the length, not the moment of that frame.
    EXPECT_EQ(SessionTicks(s), Ticks(60));
    EXPECT_EQ(s.startTime(), start);
    EXPECT_EQ(s.repetitions, 1);
}

// One absence during a 60 s count-down with a 5 s lead-in, which ends 65 s after the press.
// `endsWhileAway` has to agree with the two times: 30 + 20 = 50 is before the end, 30 + 600 = 630
// is after it. A new row must keep to this.
struct AwayCase {
    const char* name;
    double awayAfter; // seconds after the press
    double awayFor;
    bool endsWhileAway;
    BackgroundRun run;
};

// The parameter comes through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in that base a second time.
class CountDownInBackground : public ExerciseTimerTest, public ::testing::WithParamInterface<AwayCase> {};

// The end cue depends on where the end falls. A suspended app that missed it stays silent on
// return, a window that kept running sounds it without vibrating, and an app back in time gives
// both sound and vibration. The recorded length is the same in all cases.
TEST_P(CountDownInBackground, RecordsExactlyItsLengthAndStaysQuietOnlyWhenTheUserWasNotified) {
    const AwayCase& c = GetParam();
    Exercise& wallSit = t.AddExercise(Type::ConsistencyTime, "Wall sit");
    wallSit.defaultTime = 60;
    wallSit.defaultSetupTime = 5;
    wallSit.metronome = true; // a tick on return would be a sound after the end too
    t.Open(wallSit);
    t.UnevenFrame();
    t.Tap("ActionButtons/ButtonStart");
    const DateTime start = t.exercise->StartTime();
    PlayUntil([] { return false; }, c.awayAfter);

    // The start note and the metronome have already sounded by now, so later checks look at the
    // growth of this count.
    const size_t playedBefore = t.audio.played.size();
    // The call pauses, lets the time pass and resumes before it returns. `sent` still lists a
    // notification that was withdrawn, while ActiveCount covers those still in force, so both can
    // be checked afterwards.
    t.GoToBackgroundFor(c.awayFor, c.run);
    ASSERT_EQ(t.notificationService.sent.size(), 1u);
    const LocalNotification& sent = t.notificationService.sent.front().notification;
    // The label is the whole length of the count-down, although about 35 s were left when the app
    // went away.
    EXPECT_EQ(sent.title, "1:00 timer for Wall sit ended.");
    EXPECT_EQ(sent.text, "Come back to the app & save your session.");
    EXPECT_EQ(sent.fireUtcTicks, start.AddSeconds(60).InstantTicks());
    EXPECT_EQ(t.notificationService.ActiveCount(), 0) << "withdrawn on return";

    // An app back before the end has about 15 s to go, well inside the limit.
    PlayUntil([&] { return !t.exercise->TimerRunning(); }, 120);
    ASSERT_FALSE(t.exercise->TimerRunning());
    const std::vector<int64_t> doubles = t.PlayedAt("double");
    // No frame runs while the app is suspended, so the notification was the user's signal. A cue
    // on return would come 565 s late.
    if (c.endsWhileAway && c.run == BackgroundRun::Suspended) {
        EXPECT_EQ(t.audio.played.size(), playedBefore) << "no sound after the return";
        EXPECT_EQ(t.vibrator.standardVibrations, 0);
    } else if (c.endsWhileAway) {
        // A minimised window still runs: the end cue sounds at its moment, and only then.
        EXPECT_EQ(doubles, std::vector<int64_t>{t.FirstFrameFrom(start.AddSeconds(60))});
        // The one added sound is the end cue. The metronome is on and about 35 of its ticks fell
        // into the rest of the count-down, so this also shows that it is silent in the background.
        EXPECT_EQ(t.audio.played.size(), playedBefore + 1) << "nothing more after the return";
        EXPECT_EQ(t.vibrator.standardVibrations, 0);
    } else {
        EXPECT_EQ(doubles, std::vector<int64_t>{t.FirstFrameFrom(start.AddSeconds(60))});
        EXPECT_EQ(t.vibrator.standardVibrations, 1);
    }
    t.Tap("ActionButtons/ButtonSave");
    ASSERT_EQ(t.Sessions().size(), 1u);
    // Holds even when the app came back long after the end: the time away is not added to the
    // session.
    EXPECT_EQ(SessionTicks(*t.Sessions().front()), Ticks(60));

    // The next run stopped early records the moment of its stop, not a full count-down.
    t.Tap("ActionButtons/ButtonStart");
    // 15 s after the press is about 10 s into the count-down, so the stop falls well before its
    // natural end. An end left over from the first run would show up as a wrong stop time.
    PlayUntil([] { return false; }, 15);
    t.Tap("ActionButtons/ButtonStop");
    EXPECT_EQ(t.exercise->StopTime(), t.Now());
}

// Crosses both outcomes with both ways of being in the background. The last argument builds the
// test names from `name`, which may therefore hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Away, CountDownInBackground,
    ::testing::Values(AwayCase{"AcrossTheEndOnAPhone", 30, 600, true, BackgroundRun::Suspended},
                      AwayCase{"AcrossTheEndOnADesktop", 30, 600, true, BackgroundRun::KeepsRunning},
                      AwayCase{"BackBeforeTheEndOnAPhone", 30, 20, false, BackgroundRun::Suspended},
                      AwayCase{"BackBeforeTheEndOnADesktop", 30, 20, false, BackgroundRun::KeepsRunning}),
    [](const auto& param) { return std::string(param.param.name); });

// The reminder is due at 120 s, while the app is away from about 10 s to 310 s into the hold.
TEST_F(ExerciseTimerTest, ReminderPassedInTheBackgroundDoesNotSoundLate) {
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    plank.reminderSound = true;
    plank.reminderSoundTime = 120;
    t.Open(plank);
    t.UnevenFrame();
    t.Tap("ActionButtons/ButtonStart");
    PlayUntil([] { return false; }, 10);
    t.GoToBackgroundFor(300);
    ASSERT_EQ(t.notificationService.sent.size(), 1u);
    EXPECT_EQ(t.notificationService.sent.front().notification.title, "2:00 reminder for Plank.");
    EXPECT_EQ(t.notificationService.ActiveCount(), 0);
    // A reminder that was merely postponed would sound in the first frames after the return, so a
    // few seconds are enough to catch it.
    PlayUntil([] { return false; }, 5);
    EXPECT_TRUE(t.PlayedAt("double").empty());
    EXPECT_TRUE(t.exercise->TimerRunning()) << "a held exercise runs until the user stops it";
}

// Both absences would be long enough for the 30 s reminder to fall due if the hold counted as
// running: in the second one it would come 20 s after leaving.
TEST_F(ExerciseTimerTest, OnlyARunningHoldIsRemindedOfInTheBackground) {
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    plank.reminderSound = true;
    plank.reminderSoundTime = 30;
    t.Open(plank);
    t.UnevenFrame();
    t.GoToBackgroundFor(60);
    EXPECT_TRUE(t.notificationService.sent.empty()) << "ready: nothing runs";
    t.Tap("ActionButtons/ButtonStart");
    PlayUntil([] { return false; }, 10);
    t.Tap("ActionButtons/ButtonStop");
    t.GoToBackgroundFor(60);
    EXPECT_TRUE(t.notificationService.sent.empty()) << "stopped ten seconds in: nothing runs";
    // Going away with a stopped hold neither saves nor discards it; that stays the user's choice.
    t.Tap("ActionButtons/ButtonSave");
    ASSERT_EQ(t.Sessions().size(), 1u) << "the stopped hold is still there to save";
}

// A stop before the start is a cancel, not a very short session: the screen goes back to ready,
// the start time is cleared to the minimum value and no save is offered.
TEST_F(ExerciseTimerTest, StopDuringTheLeadInReturnsToTheFullLeadInWithNothingToSave) {
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    plank.defaultSetupTime = 10;
    t.Open(plank);
    const std::string minusTen =
        StringTools::GetStopwatchLabelWithNegative(-10, StringTools::Padding::Spaces);
    EXPECT_EQ(t.Text("Counter"), minusTen);
    t.Tap("ActionButtons/ButtonStart");
    EXPECT_EQ(t.exercise->StartTime(), t.Now().AddSeconds(10));
    PlayUntil([] { return false; }, 4);
    t.Tap("ActionButtons/ButtonStop");
    EXPECT_EQ(t.Text("Counter"), minusTen);
    EXPECT_TRUE(t.Visible("ActionButtons/ButtonStart"));
    EXPECT_FALSE(t.Visible("ActionButtons/ButtonSave"));
    EXPECT_TRUE(t.exercise->StartTime().IsMinValue());
    // The cancelled start was due 10 s after the press and the stop came after 4 s, so these
    // frames run past that moment.
    PlayUntil([] { return false; }, 10);
    EXPECT_TRUE(t.audio.played.empty()) << "the cancelled start cue stays silent";
}

// What a finished run of one kind must store. `counted` is the target set on the exercise, not
// taps on the count buttons.
struct SavedRecordCase {
    Type type;
    int counted;
    int expectedRepetitions;
    int expectedAmount;
};

TEST_F(ExerciseTimerTest, SavedSessionsRecordRepetitionsAndAmountByKind) {
    // Every exercise gets the amount 20, so the zeros show that the other kinds ignore it. The
    // timed kinds have a count of 0 and still record one repetition.
    const SavedRecordCase cases[] = {
        {Type::EnduranceTime, 0, 1, 0},      {Type::PracticeTime, 0, 1, 0},
        {Type::EnduranceCount, 12, 12, 0},   {Type::StretchCount, 8, 8, 0},
        {Type::EnduranceAmount, 12, 12, 20},
    };
    for (const SavedRecordCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Exercise& e = t.AddExercise(c.type);
        e.defaultReps = c.counted;
        e.defaultAmount = 20;
        t.Open(e);
        t.Tap("ActionButtons/ButtonStart");
        PlayUntil([] { return false; }, 30);
        t.Tap("ActionButtons/ButtonStop");
        // Read before the save, which puts the screen back into its ready state.
        const DateTime start = t.exercise->StartTime();
        const DateTime stop = t.exercise->StopTime();
        t.Tap("ActionButtons/ButtonSave");
        // Sessions pile up from round to round, so this relies on the newest one coming first; the
        // check of the exercise id would fail otherwise.
        const Session& s = *t.Sessions().front();
        EXPECT_EQ(s.exerciseId, e.id);
        EXPECT_EQ(s.repetitions, c.expectedRepetitions);
        EXPECT_EQ(s.amount, c.expectedAmount);
        EXPECT_EQ(s.startTime(), start);
        EXPECT_EQ(s.endTime(), stop);
        EXPECT_TRUE(t.Visible("ActionButtons/ButtonStart")) << "saving returns to the ready state";
        EXPECT_EQ(t.sessionList.generatedFor.back(), e.id);
        t.Tap("PanelBackNameEdit/ButtonBack");
        ASSERT_EQ(t.Shown(), Screen::Main);
    }
}

// A target of 0 means none is set. With a target the line holds just the time, as the
// AmountRunning case of the text table expects.
TEST_F(ExerciseTimerTest, CountingKindsShowTheAveragePerRepetitionOnlyWithoutATarget) {
    Exercise& pushUps = t.AddExercise(Type::EnduranceCount, "Push ups");
    pushUps.defaultReps = 0;
    t.Open(pushUps);
    t.Tap("ActionButtons/ButtonStart");
    // A press and its release make one count, so ten pairs give 10.
    for (int i = 0; i < 10; ++i) {
        t.ExerciseButton("ModificationButtons/CountButtons/ButtonCountPlus1").PressDown();
        t.ExerciseButton("ModificationButtons/CountButtons/ButtonCountPlus1").Release();
    }
    t.FramesFor(30);
    // The time is taken from the screen because summed frames need not give exactly 30. At 30 s
    // the average would be 3 s per repetition.
    const float shown = t.exercise->DisplayTime();
    EXPECT_EQ(t.Text("Description"),
              StringTools::GetStopwatchLabelWithNegative(shown, StringTools::Padding::None) +
                  " (average of " + StringTools::GetStopwatchLabel(shown / 10) + " per rep)");
    EXPECT_EQ(t.Text("Counter"), "10");
}

struct TextLinesCase {
    const char* name;
    Type type;
    bool running;
    const char* counter;     // empty: a stopwatch text, checked elsewhere
    const char* description; // after 2 s of running when `running`
};

class ExerciseTextLines : public ExerciseTimerTest, public ::testing::WithParamInterface<TextLinesCase> {};

// All kinds get the same settings, so the table shows which of them each kind puts on the screen.
// 12, 20 and "kg" become "12x20kg", and a reminder at 90 s reads 1:30.
TEST_P(ExerciseTextLines, CounterAndSecondaryLineFollowTheKindAndState) {
    const TextLinesCase& c = GetParam();
    Exercise& e = t.AddExercise(c.type);
    e.defaultReps = 12;
    e.defaultAmount = 20;
    e.amountSuffix = "kg";
    e.defaultSetupTime = 5;
    e.defaultTime = 30;
    e.reminderSound = true;
    e.reminderSoundTime = 90;
    t.Open(e);
    if (c.running) {
        t.UnevenFrame();
        t.Tap("ActionButtons/ButtonStart");
        // Ends in the first frame past 2 s, at most 2.05 s in, with the lead-in already over.
        // Elapsed time is rounded down to 0:02, while the roughly 27.97 s left of a count-down are
        // rounded up to 0:28.
        PlayUntil([&] { return t.exercise->DisplayTime() > 2; }, 30);
    }
    // Only the counter can be left out of a case; the description is compared in all of them.
    if (*c.counter) {
        EXPECT_EQ(t.Text("Counter"), c.counter);
    }
    EXPECT_EQ(t.Text("Description"), c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExerciseTextLines,
    ::testing::Values(TextLinesCase{"CountReadyLeadIn", Type::EnduranceCount, false, "12",
                                    "0:05 seconds before timer starts"},
                      TextLinesCase{"HeldReadyReminder", Type::EnduranceTime, false, "", "reminder at 1:30"},
                      TextLinesCase{"StretchReady", Type::StretchCount, false, "12", ""},
                      TextLinesCase{"AmountReady", Type::EnduranceAmount, false, "12x20kg", ""},
                      TextLinesCase{"HeldRunning", Type::EnduranceTime, true, "", ""},
                      // 30 s count-down 2 s in: the whole second still to go is shown, as the counter rounds.
                      TextLinesCase{"CountDownRunning", Type::ConsistencyTime, true, "", "0:28"},
                      TextLinesCase{"AmountRunning", Type::EnduranceAmount, true, "12x20kg", "0:02"}),
    [](const auto& param) { return std::string(param.param.name); });

struct BreakWordCase {
    double secondsAfter;
    const char* ending;
};

TEST_F(ExerciseTimerTest, WorkoutLineCountsTheBreakSinceTheLastSave) {
    // The word follows the unit and its number: half a second is still singular, 30 is plural, and
    // 90 s is already told in minutes, as a single one.
    const BreakWordCase cases[] = {{0.5, " second break."}, {30, " seconds break."}, {90, " minute break."}};
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    t.Open(plank);
    for (const BreakWordCase& c : cases) {
        SCOPED_TRACE(c.secondsAfter);
        // Each round saves a new session, so the break must restart from it and not run on from
        // the first save.
        t.Tap("ActionButtons/ButtonStart");
        PlayUntil([] { return false; }, 10);
        t.Tap("ActionButtons/ButtonStop");
        t.Tap("ActionButtons/ButtonSave");
        PlayUntil([] { return false; }, c.secondsAfter);
        const std::string line = t.Text("WorkoutInfo");
        const std::string ending = c.ending;
        // Sizes are unsigned: a shorter line would make the subtraction below wrap around and
        // substr throw.
        ASSERT_GE(line.size(), ending.size());
        EXPECT_EQ(line.substr(line.size() - ending.size()), ending) << line;
    }
}

TEST_F(ExerciseTimerTest, WorkoutLineWithoutRecentSessionsAndAfterOne) {
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    t.AddSession(plank.id, 31 * 60); // too long ago to belong to a workout under way
    t.Open(plank);
    t.Frame(0.016);
    EXPECT_EQ(t.Text("WorkoutInfo"), "You haven't started working out yet.");

    t.Tap("ActionButtons/ButtonStart");
    t.FramesFor(20);
    EXPECT_EQ(t.Text("WorkoutInfo").back(), '.');
    t.Tap("ActionButtons/ButtonStop");
    t.Tap("ActionButtons/ButtonSave");
    t.FramesFor(5);
    const std::string line = t.Text("WorkoutInfo");
    EXPECT_NE(line.find(" seconds break."), std::string::npos) << line;
}

} // namespace
