// Playing saved sets and routines on the exercise screen: the opening position, the set line,
// the next button, moves between positions and the automatic continuation after a count-down.
#include <gtest/gtest.h>

#include "PlayerTestBed.h"

namespace {

using Type = Exercise::ExerciseType;

// Taps, visibility checks and text lookups share these paths, so a moved widget is corrected here
// once. Some tests also spell out paths of their own, among them ButtonStop in the notification
// test.
const char* const startPath = "ActionButtons/ButtonStart";
const char* const stopPath = "ActionButtons/ButtonStop";
const char* const prevPath = "ExerciseSetPanel/SetButtons/ButtonPrevious";
const char* const nextPath = "ExerciseSetPanel/SetButtons/ButtonNext";
const char* const nextLabelPath = "ExerciseSetPanel/SetButtons/ButtonNext/Label";
const char* const setInfoPath = "ExerciseSetPanel/SetInfo";

// The label's colour while no stopped performance waits to be saved. The caption the button draws
// is white in that state, so the two are compared with different colours.
constexpr Color grey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr Color green{111.0f / 255.0f, 186.0f / 255.0f, 111.0f / 255.0f, 1.0f};

// Holds the test bed and three exercises that run until they are stopped. GoogleTest builds a new
// fixture for each test, so every test has its own bed and adds its own sets, routines and
// sessions to it.
class ExerciseSetPlayTest : public ::testing::Test {
  protected:
    PlayerTestBed t;
    // These point at what AddExercise returned and are used after further exercises were added, so
    // the bed must keep those objects in place.
    Exercise* squat = nullptr;
    Exercise* lunge = nullptr;
    Exercise* plank = nullptr;

    void SetUp() override {
        squat = &t.AddExercise(Type::EnduranceTime, "Squat");
        lunge = &t.AddExercise(Type::EnduranceTime, "Lunge");
        plank = &t.AddExercise(Type::EnduranceTime, "Plank");
    }
    // Time is read from the bed's clock, which the frames move on. The loop ends with the first
    // frame that reaches the limit, so slightly more than the asked time may pass; tests that use
    // it check counts and states, not exact lengths.
    void PlayFor(double seconds) {
        const DateTime begin = t.Now();
        while (t.SecondsSince(begin) < seconds)
            t.UnevenFrame();
    }
    // The condition is tested before each frame, so nothing is played when it already holds.
    // Reaching the limit ends the loop without a failure, so the caller has to check the state it
    // waited for.
    template <typename Done> void PlayUntil(Done done, double limit) {
        const DateTime begin = t.Now();
        while (!done() && t.SecondsSince(begin) < limit)
            t.UnevenFrame();
    }
    // Leaves the exercise stopped and unsaved, which is the state in which the next and previous
    // buttons save. The seconds count from the tap on start, so they would have to outlast a
    // lead-in for anything to be performed.
    void PerformFor(double seconds) {
        t.Tap(startPath);
        PlayFor(seconds);
        t.Tap(stopPath);
    }
    // Looked up at each call, so a test reads the label as it is at that moment.
    const Label& NextLabel() { return *t.panels.exercisePanel->FindAs<Label>(nextLabelPath); }
};

TEST_F(ExerciseSetPlayTest, OpeningTheEntryWhereProgressStandsContinuesThereAndAnyOtherStartsAtIt) {
    SavedExerciseSet& circuit = t.AddSet({squat->id, lunge->id}, 3, false, 0);
    // Done: squat, lunge, squat (the first round and half the second): next is lunge, round two.
    t.AddSession(squat->id, 240);
    t.AddSession(lunge->id, 180);
    t.AddSession(squat->id, 120);

    // Three rounds of two entries give positions 0 to 5. Three sessions fill 0 to 2, so progress
    // stands at 3, which is entry 1 of the second round (1 * 2 + 1). Entry 1 is the one opened, so
    // play continues there, and the set line counts from one: 4 out of 6.
    t.OpenSet(circuit, 1);
    EXPECT_EQ(t.exercise->CurrentContinuousId(), 3);
    EXPECT_EQ(t.exercise->CurrentExercise(), lunge);
    EXPECT_EQ(t.Text(setInfoPath), "Exercise 4 out of 6 in set.");
    t.Tap("PanelBackNameEdit/ButtonBack");

    // The sessions are unchanged, but entry 0 is not where progress stands, so play begins at
    // position 0 and has nothing before it to go back to.
    t.OpenSet(circuit, 0);
    EXPECT_EQ(t.exercise->CurrentContinuousId(), 0);
    EXPECT_EQ(t.exercise->CurrentExercise(), squat);
    EXPECT_FALSE(t.Visible(prevPath));
}

TEST_F(ExerciseSetPlayTest,
       APositionOutsideTheSetOrRoutineOrAnEmptySetOpensNothingAndGoesBackToTheMainScreen) {
    SavedExerciseSet& circuit = t.AddSet({squat->id, lunge->id}, 2, false, 0);
    SavedExerciseSet& empty = t.AddSet({}, 3, false, 0);
    // Two entries, five positions: a saved set and a routine are alike past either end.
    Routine& morning = t.AddRoutine({plank->id, circuit.id});
    // Run between openings so that none inherits a running timer or the exercise of the one
    // before. The timer is stopped first, because an opening may have started it.
    auto leave = [&] {
        if (t.exercise->TimerRunning()) t.Tap(stopPath);
        t.exercise->ClearStatics();
        t.navigator.OpenMainInterface();
    };
    // The values separate two ways of counting. OpenSet and OpenRoutine take an entry, so only 0
    // and 1 lie inside the tested range. After a break the position is an expanded one: 2 is
    // inside both, 4 is past the circuit's four but is the routine's last (1 + 2 * 2 = 5
    // positions), and -1, 5 and 99 are outside everywhere.
    for (int position : {-1, 2, 4, 5, 99}) {
        SCOPED_TRACE(position);
        const bool entry = position >= 0 && position < 2;
        t.OpenSet(circuit, position);
        EXPECT_EQ(t.Shown(), entry ? Screen::Exercise : Screen::Main);
        leave();
        t.OpenRoutine(morning, position);
        EXPECT_EQ(t.Shown(), entry ? Screen::Exercise : Screen::Main);
        if (!entry) {
            EXPECT_EQ(t.exercise->CurrentExercise(), nullptr) << "not the routine's last";
        }
        leave();
        // The break screen hands over positions in the expanded sequence.
        t.navigator.OpenExerciseAfterBreak(position, circuit.id, std::nullopt, true);
        EXPECT_EQ(t.Shown(), position >= 0 && position < 4 ? Screen::Exercise : Screen::Main);
        leave();
        t.navigator.OpenExerciseAfterBreak(position, circuit.id, RoutineRef::Of(morning), true);
        EXPECT_EQ(t.Shown(), position >= 0 && position < 5 ? Screen::Exercise : Screen::Main);
        leave();
    }
    // Three rounds of no entries are still no positions, so even 0 is outside.
    t.OpenSet(empty, 0);
    EXPECT_EQ(t.Shown(), Screen::Main);
}

struct NextButtonCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    bool routine;
    // The entry to open. A value of 1 also makes the test walk on to the play's last position
    // before it reads anything.
    int listPosition;
    bool stopped;
    const char* setLine;
    const char* caption;
    // Selects both expected colours: green for label and caption, or a grey label with a white
    // caption. In the cases listed it equals stopped, at the first position as at the last.
    bool isGreen;
};

// Adds the case parameter to the fixture, so SetUp still creates the exercises for each case.
class NextButton : public ExerciseSetPlayTest, public ::testing::WithParamInterface<NextButtonCase> {};

// The routine holds plank, then the circuit (squat, lunge; two rounds): five positions.
TEST_P(NextButton, ReadsByPositionAndStateInGreyOrGreen) {
    const NextButtonCase& c = GetParam();
    SavedExerciseSet& circuit = t.AddSet({squat->id, lunge->id}, 2, false, 0);
    Routine& morning = t.AddRoutine({plank->id, circuit.id});
    if (c.routine)
        t.OpenRoutine(morning, c.listPosition);
    else
        t.OpenSet(circuit, c.listPosition);
    // The last position is reached from the entry's first one.
    const int last = c.routine ? 4 : 3;
    // The set opens at 1 and needs two taps to reach 3; the routine opens at 1, the circuit's
    // first position, and needs three to reach 4. Each tap has to move one position for the loop
    // to end. Nothing has been performed yet, so the taps save nothing.
    if (c.listPosition == 1) {
        while (t.exercise->CurrentContinuousId() < last)
            t.Tap(nextPath);
    }
    // Has to follow the walk: a tap on next would save the stopped performance and leave the state
    // under test.
    if (c.stopped) PerformFor(3);
    EXPECT_EQ(t.Text(setInfoPath), c.setLine);
    EXPECT_EQ(NextLabel().text, c.caption);
    EXPECT_EQ(NextLabel().color, c.isGreen ? green : grey);
    EXPECT_EQ(t.ExerciseButton(nextPath).caption, c.caption) << "the drawn caption follows the label";
    EXPECT_EQ(t.ExerciseButton(nextPath).captionColor, c.isGreen ? green : Color::White())
        << "a button that works is not drawn grey";
}

// The lone plank belongs to no set, so its line names the routine only. The circuit fills routine
// positions 2 to 5 counted from one, which is why its last reads 4 out of 4 and 5 out of 5
// together.
INSTANTIATE_TEST_SUITE_P(
    Positions, NextButton,
    ::testing::Values(
        NextButtonCase{"SetFirstReady", false, 0, false, "Exercise 1 out of 4 in set.", "Next Exercise",
                       false},
        NextButtonCase{"SetFirstStopped", false, 0, true, "Exercise 1 out of 4 in set.",
                       "Save & Next Exercise", true},
        NextButtonCase{"SetLastReady", false, 1, false, "Exercise 4 out of 4 in set.", "Finish Set", false},
        NextButtonCase{"SetLastStopped", false, 1, true, "Exercise 4 out of 4 in set.", "Save & Finish Set",
                       true},
        NextButtonCase{"RoutineLoneExercise", true, 0, false, "Exercise 1 out of 5 in routine.",
                       "Next Exercise", false},
        NextButtonCase{"RoutineLastReady", true, 1, false,
                       "Exercise 4 out of 4 in set and 5 out of 5 in routine.", "Finish Routine", false},
        NextButtonCase{"RoutineLastStopped", true, 1, true,
                       "Exercise 4 out of 4 in set and 5 out of 5 in routine.", "Save & Finish Routine",
                       true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ExerciseSetPlayTest, NextAndPreviousSaveAStoppedPerformanceAndMoveOnePosition) {
    SavedExerciseSet& circuit = t.AddSet({squat->id, lunge->id, plank->id}, 1, false, 0);
    Routine& morning = t.AddRoutine({circuit.id});
    t.OpenRoutine(morning, 0);
    EXPECT_EQ(t.Text(setInfoPath), "Exercise 1 out of 3 in set and 1 out of 3 in routine.");
    EXPECT_EQ(t.exercise->CurrentSavedExerciseSet(), &circuit) << "found from the routine's entry";

    PerformFor(10);
    t.Tap(nextPath);
    ASSERT_EQ(t.Sessions().size(), 1u);
    EXPECT_EQ(t.Sessions().front()->exerciseId, squat->id);
    // Compared with the clock as it stands now, so no time may be played between the tap that
    // saves and this line.
    EXPECT_EQ(morning.lastDone(), DateTime::UtcNow(t.clock)) << "saving in a routine marks it done";
    EXPECT_EQ(t.exercise->CurrentExercise(), lunge);
    EXPECT_EQ(t.Text("PanelBackNameEdit/ExerciseName"), "Lunge");
    EXPECT_TRUE(t.Visible(startPath)) << "the next exercise waits for its start";
    EXPECT_TRUE(t.Visible(prevPath));

    // Going back saves as well: lunge's five seconds become the second session before squat is
    // shown again.
    PerformFor(5);
    t.Tap(prevPath);
    EXPECT_EQ(t.Sessions().size(), 2u);
    EXPECT_EQ(t.exercise->CurrentExercise(), squat);
    EXPECT_FALSE(t.Visible(prevPath));

    t.Tap(nextPath); // nothing performed: nothing saved
    EXPECT_EQ(t.Sessions().size(), 2u);
    EXPECT_EQ(t.exercise->CurrentContinuousId(), 1);
}

// Plays the last of two positions twice. With a stopped performance the button adds a session;
// with nothing performed the count stays at one. Both times the main screen follows.
TEST_F(ExerciseSetPlayTest, TheLastPositionsNextButtonSavesAndReturnsToTheMainScreenWithoutAQuestion) {
    SavedExerciseSet& circuit = t.AddSet({squat->id, lunge->id}, 1, false, 0);
    t.OpenSet(circuit, 1);
    PerformFor(4);
    t.Tap(nextPath);
    EXPECT_EQ(t.Sessions().size(), 1u);
    EXPECT_EQ(t.Shown(), Screen::Main);
    EXPECT_EQ(t.exercise->CurrentExerciseSet(), nullptr) << "a new play starts from cleared state";

    t.OpenSet(circuit, 1);
    t.Tap(nextPath);
    EXPECT_EQ(t.Shown(), Screen::Main);
    EXPECT_EQ(t.Sessions().size(), 1u);
}

// ---- The automatic continuation ---------------------------------------------------------------

class AutoContinueTest : public ExerciseSetPlayTest {
  protected:
    // Unlike the fixture's other exercises, these count down and end by themselves, which is what
    // triggers a continuation.
    Exercise* wallSit = nullptr;
    Exercise* hold = nullptr;
    void SetUp() override {
        // Without this call squat, lunge and plank would stay null in these tests.
        ExerciseSetPlayTest::SetUp();
        wallSit = &t.AddExercise(Type::ConsistencyTime, "Wall sit");
        wallSit->defaultTime = 20;
        hold = &t.AddExercise(Type::ConsistencyTime, "Hollow hold");
        hold->defaultTime = 15;
    }
    // Until the running count-down has ended: stopped, saved by the continuation, or handed over.
    void PlayToTheEnd() {
        // The count is taken before playing because a continuation can start the next count-down
        // at once: the timer then still runs, and only the added session shows that the first one
        // ended. Call it while a count-down runs, or it returns immediately. The limit of 60
        // seconds is well above the lengths of 20 and 15.
        const size_t saved = t.Sessions().size();
        PlayUntil([&] { return !t.exercise->TimerRunning() || t.Sessions().size() != saved; }, 60);
    }
};

TEST_F(AutoContinueTest, WithoutABreakTheSessionIsSavedAndTheNextCountDownStartsAtOnce) {
    SavedExerciseSet& circuit = t.AddSet({wallSit->id, hold->id}, 1, true, 0);
    t.OpenSet(circuit, 0);
    t.Tap(startPath);
    // Read before the end, since the next count-down brings its own start time.
    const DateTime start = t.exercise->StartTime();
    PlayToTheEnd();
    ASSERT_EQ(t.Sessions().size(), 1u);
    EXPECT_EQ(t.Sessions().front()->startTime(), start);
    // Exactly the default time of 20 seconds, although uneven frames notice the end somewhat
    // later.
    EXPECT_EQ(t.Sessions().front()->endTime(), start.AddSeconds(20));
    EXPECT_EQ(t.Shown(), Screen::Exercise);
    EXPECT_EQ(t.exercise->CurrentExercise(), hold);
    EXPECT_TRUE(t.exercise->TimerRunning());
    EXPECT_EQ(t.wake.mode, ScreenSleep::KeepAwake);

    // The last count-down does not continue: it waits in the stopped state to be saved.
    PlayUntil([&] { return !t.exercise->TimerRunning(); }, 60);
    EXPECT_EQ(t.Sessions().size(), 1u);
    EXPECT_TRUE(t.Visible("ActionButtons/ButtonSave"));
    EXPECT_EQ(NextLabel().text, "Save & Finish Set");
    t.Tap(nextPath);
    EXPECT_EQ(t.Sessions().size(), 2u);
    EXPECT_EQ(t.Shown(), Screen::Main);
}

// Two rounds of two make four positions, so position 1 follows 0. The session is saved before the
// break, not after it.
TEST_F(AutoContinueTest, WithABreakTheBreakScreenOpensForTheNextPosition) {
    SavedExerciseSet& circuit = t.AddSet({wallSit->id, hold->id}, 2, true, 20);
    t.OpenSet(circuit, 0);
    t.Tap(startPath);
    PlayToTheEnd();
    EXPECT_EQ(t.Sessions().size(), 1u);
    EXPECT_EQ(t.Shown(), Screen::ExerciseBreak);
    EXPECT_EQ(t.breakScreen->NextContinuousId(), 1);
    EXPECT_EQ(t.exercise->CurrentExercise(), nullptr) << "the break screen holds the play now";
    EXPECT_EQ(t.BreakText("NextExercise"), "Hollow hold");
}

TEST_F(AutoContinueTest, TheCountDownsNotificationSaysWhatFollowsItsEnd) {
    struct Case {
        int breakTime, position;
        const char* text;
    };
    // With one round of two entries, position 0 has a successor and the break time decides the
    // text. Position 1 is the last, so its break of 20 seconds plays no part.
    const Case cases[] = {
        {20, 0, "Your session saves itself; your break follows."},
        {0, 0, "Your session saves itself; the next exercise follows."},
        // The set's last count-down waits for the user.
        {20, 1, "Come back to the app & save your session."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SavedExerciseSet& circuit = t.AddSet({wallSit->id, hold->id}, 1, true, c.breakTime);
        t.OpenSet(circuit, c.position);
        t.Tap(startPath);
        t.Frame(1);
        // Counted just before the app leaves the foreground, so exactly one notification has to
        // come from that move. Two seconds end neither count-down.
        const size_t before = t.notificationService.sent.size();
        t.GoToBackgroundFor(2);
        ASSERT_EQ(t.notificationService.sent.size(), before + 1);
        EXPECT_EQ(t.notificationService.sent.back().notification.text, c.text);
        // The next case opens another set, so this count-down must not run on.
        t.Tap("ActionButtons/ButtonStop");
        t.navigator.OpenMainInterface();
    }
}

TEST_F(AutoContinueTest, InARoutineALoneCountDownAfterAContinuingSetWaitsForTheUser) {
    SavedExerciseSet& first = t.AddSet({wallSit->id}, 2, true, 0);
    SavedExerciseSet& continuing = t.AddSet({wallSit->id}, 1, true, 20);
    // The lone count-down lies between two sets that continue; it belongs to neither.
    Routine& routine = t.AddRoutine({first.id, hold->id, continuing.id});
    // The first set fills positions 0 and 1, the hold is 2 and the last set is 3. The neighbours'
    // breaks differ, 0 before and 20 after, so settings borrowed from the first would start the
    // next count-down at once and those of the second would open the break screen.
    t.OpenRoutine(routine, 0);
    t.Tap(startPath);
    PlayToTheEnd();
    ASSERT_EQ(t.exercise->CurrentContinuousId(), 1) << "inside the set it continues";
    ASSERT_TRUE(t.exercise->TimerRunning());
    PlayToTheEnd();
    ASSERT_FALSE(t.exercise->TimerRunning()) << "the set's end waits for the next lone entry";
    // Saves the second wall sit, which makes two sessions. The count is still two at the end
    // because the hold's own is not saved.
    t.Tap(nextPath);
    ASSERT_EQ(t.exercise->CurrentExercise(), hold);
    t.Tap(startPath);
    PlayToTheEnd();
    EXPECT_EQ(t.Shown(), Screen::Exercise) << "no break of the set before it";
    EXPECT_EQ(t.exercise->CurrentContinuousId(), 2);
    EXPECT_FALSE(t.exercise->TimerRunning());
    EXPECT_TRUE(t.Visible("ActionButtons/ButtonSave"));
    EXPECT_EQ(t.Sessions().size(), 2u) << "the count-down waits to be saved";
}

TEST_F(AutoContinueTest, InARoutineItContinuesIntoAFollowingSetOnlyWhenThatSetContinuesToo) {
    SavedExerciseSet& first = t.AddSet({wallSit->id}, 1, true, 0);
    SavedExerciseSet& following = t.AddSet({hold->id}, 1, false, 0);
    SavedExerciseSet& continuing = t.AddSet({hold->id}, 1, true, 0);
    // Position 0 is the wall sit and 1 the hold in both routines; only the second set's
    // autoContinue differs. When it is false the play waits at 0 with the timer stopped, otherwise
    // the hold is already running at 1.
    for (SavedExerciseSet* next : {&following, &continuing}) {
        SCOPED_TRACE(next->autoContinue);
        Routine& routine = t.AddRoutine({first.id, next->id});
        t.OpenRoutine(routine, 0);
        t.Tap(startPath);
        PlayToTheEnd();
        EXPECT_EQ(t.exercise->TimerRunning(), next->autoContinue);
        EXPECT_EQ(t.exercise->CurrentContinuousId(), next->autoContinue ? 1 : 0);
        // A hold that was continued into still runs and is stopped first. Back then asks about the
        // unsaved performance, and the discard answer leads to the main screen, from which the
        // next routine opens.
        if (t.exercise->TimerRunning()) t.Tap(stopPath);
        t.Tap("PanelBackNameEdit/ButtonBack");
        t.Tap("PanelSaveDiscard/Answers/ButtonDiscardSession");
        ASSERT_EQ(t.Shown(), Screen::Main);
    }
}

} // namespace
