// The exercise screen's states and buttons, the modify buttons and their held repeat, and the
// save-or-discard question on leaving.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PlayerTestBed.h"
#include "text/StringTools.h"

namespace {

using Type = Exercise::ExerciseType;

const char* const startPath = "ActionButtons/ButtonStart";
const char* const stopPath = "ActionButtons/ButtonStop";
const char* const savePath = "ActionButtons/ButtonSave";
const char* const resetPath = "ActionButtons/ButtonReset";
const char* const backPath = "PanelBackNameEdit/ButtonBack";
const char* const editPath = "PanelBackNameEdit/ButtonEdit";
const char* const prevPath = "ExerciseSetPanel/SetButtons/ButtonPrevious";
const char* const nextPath = "ExerciseSetPanel/SetButtons/ButtonNext";
const char* const plusOneCount = "ModificationButtons/CountButtons/ButtonCountPlus1";

// Builds the expected counter text with the label helper the test calls for both 0 and -10, so a
// lead-in below zero can be compared like any other time. Tests using it check which value the
// counter shows, not how the text is laid out.
std::string Stopwatch(float seconds) {
    return StringTools::GetStopwatchLabelWithNegative(seconds, StringTools::Padding::Spaces);
}

class ExerciseInterfaceTest : public ::testing::Test {
  protected:
    PlayerTestBed t;

    // Time advances only by whole frames of uneven length, so the loop ends at the first frame on
    // or after the limit and usually overshoots a little. Tests that need an exact time read it
    // from the exercise instead of adding up the seconds played.
    void PlayFor(double seconds) {
        const DateTime begin = t.Now();
        while (t.SecondsSince(begin) < seconds)
            t.UnevenFrame();
    }
    // The file is read afresh on each call, so comparing two results shows whether something was
    // written in between. A file that cannot be opened gives an empty string.
    std::string ExercisesFile() const {
        std::ifstream in(t.bed.PathOf("exercises.data"));
        std::stringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }
};

struct StateCase {
    const char* name;
    int presses; // Start, Stop, ... pressed in turn after opening
    // The first four flags are the visibility of the action buttons. leaveButtons stands for back,
    // edit, previous and next together, and awake for the screen being kept from sleeping.
    bool start, stop, save, reset, leaveButtons, timeButtons, editRows, awake;
};

// Each StateCase runs as a separate test with a fixture of its own, so no state reaches a case
// from the one before.
class ThreeStates : public ExerciseInterfaceTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ThreeStates, ShowTheirActionButtonsAndHideTheWaysOutWhileRunning) {
    const StateCase& c = GetParam();
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    Exercise& other = t.AddExercise(Type::EnduranceTime, "Side plank");
    // Two entries in two rounds give four positions. Position 1 has a neighbour on both sides, so
    // a hidden previous or next button can only come from the state and not from standing at an
    // end.
    SavedExerciseSet& set = t.AddSet({plank.id, other.id}, 2, false, 0);
    t.OpenSet(set, 1);
    ASSERT_EQ(t.exercise->CurrentContinuousId(), 1);
    // Even steps tap start and odd ones stop: 0 presses leave the screen as opened, 1 leaves it
    // running, and 2 run it for three seconds and then stop it. The frames played after the last
    // tap show that the state also holds over time.
    for (int i = 0; i < c.presses; ++i) {
        t.Tap(i % 2 == 0 ? startPath : stopPath);
        PlayFor(3);
    }
    EXPECT_EQ(t.Visible(startPath), c.start);
    EXPECT_EQ(t.Visible(stopPath), c.stop);
    EXPECT_EQ(t.Visible(savePath), c.save);
    EXPECT_EQ(t.Visible(resetPath), c.reset);
    // The path is streamed into the message because one expectation covers four buttons, and a
    // failure would otherwise not tell which of them was wrong.
    for (const char* path : {backPath, editPath, prevPath, nextPath})
        EXPECT_EQ(t.Visible(path), c.leaveButtons) << path;
    // The plank is timed, and its time buttons vanish while it runs. Kinds that count keep their
    // buttons then, as the next test shows.
    EXPECT_EQ(t.Visible("ModificationButtons/TimeButtons/ButtonTimePlus1"), c.timeButtons);
    EXPECT_EQ(t.sessionList.editButtonsActive, c.editRows);
    EXPECT_EQ(t.wake.mode == ScreenSleep::KeepAwake, c.awake);
}

// The flags are matched by position to the fields of StateCase, so a reordered field changes the
// meaning of every row without a compile error. The generator turns the name into the test's
// suffix, which googletest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    States, ThreeStates,
    ::testing::Values(StateCase{"Ready", 0, true, false, false, true, true, true, true, false},
                      StateCase{"Running", 1, false, true, false, false, false, false, false, true},
                      StateCase{"Stopped", 2, false, false, true, true, true, true, true, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ExerciseInterfaceTest, ResetDiscardsAStoppedPerformanceAndCountingKindsKeepTheirButtonsWhileRunning) {
    Exercise& pushUps = t.AddExercise(Type::EnduranceCount, "Push ups");
    pushUps.defaultReps = 10;
    pushUps.defaultSetupTime = 3;
    t.Open(pushUps);
    EXPECT_EQ(t.Text("Description"), StringTools::GetStopwatchLabel(3) + " seconds before timer starts");
    t.Tap(startPath);
    // Eight seconds run past the setup time of three, so the timer itself has been going for about
    // five when the count is changed.
    PlayFor(8);
    EXPECT_TRUE(t.Visible(plusOneCount)) << "counts change while the timer runs";
    // The step belongs to the press and not to the tap. A tap followed by one press and release
    // must take the count from 10 to 11, where a button that also reacted to the tap would reach
    // 12.
    t.Tap(plusOneCount);
    t.ExerciseButton(plusOneCount).PressDown();
    t.ExerciseButton(plusOneCount).Release();
    EXPECT_EQ(t.exercise->Count(), 11);
    EXPECT_EQ(pushUps.defaultReps, 10) << "a change while running is this performance's only";
    t.Tap(stopPath);
    EXPECT_EQ(t.Text("Counter"), "11");
    // Reset returns to the stored default. The counter falls from 11 back to 10 because the change
    // made while running never reached defaultReps, and no session may come of the dropped
    // performance.
    t.Tap(resetPath);
    EXPECT_EQ(t.Text("Counter"), "10");
    EXPECT_TRUE(t.Visible(startPath));
    EXPECT_FALSE(t.Visible(savePath));
    EXPECT_TRUE(t.Sessions().empty());
}

struct ModifyButtonsCase {
    Type type;
    bool time, count, amount;
};

TEST_F(ExerciseInterfaceTest, EachKindOffersItsModifyButtonsAndAmountsCarryTheUnit) {
    const ModifyButtonsCase cases[] = {
        {Type::EnduranceTime, true, false, false},   {Type::PracticeTime, true, false, false},
        {Type::ConsistencyTime, true, false, false}, {Type::EnduranceCount, false, true, false},
        {Type::StretchCount, false, true, false},    {Type::EnduranceAmount, false, true, true},
    };
    for (const ModifyButtonsCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Exercise& e = t.AddExercise(c.type);
        e.amountSuffix = "kg";
        t.Open(e);
        EXPECT_EQ(t.Visible("ModificationButtons/TimeButtons/ButtonTimeMinus10"), c.time);
        EXPECT_EQ(t.Visible("ModificationButtons/CountButtons/ButtonCountMinus5"), c.count);
        EXPECT_EQ(t.Visible("ModificationButtons/AmountButtons/ButtonAmountPlus"), c.amount);
        // Nothing was performed, so the back button leaves without a question and the next
        // exercise can be opened straight away.
        t.Tap(backPath);
    }
    // The loop ends with the EnduranceAmount exercise, the one kind here whose amount buttons are
    // visible, so these captions are read last, after its screen has been left.
    EXPECT_EQ(t.ExerciseButton("ModificationButtons/AmountButtons/ButtonAmountPlus").caption, "+kg");
    EXPECT_EQ(t.ExerciseButton("ModificationButtons/AmountButtons/ButtonAmountMinus").caption, "-kg");
}

TEST_F(ExerciseInterfaceTest,
       HeldButtonStepsAtPressThenEveryTenthFromHalfASecondAndFiveFoldFromThreePointFour) {
    Exercise& pushUps = t.AddExercise(Type::EnduranceCount, "Push ups");
    pushUps.defaultReps = 0;
    t.Open(pushUps);
    const double pressed = t.clock.Time();
    // Vibrations requested before the press are subtracted later, so only those of the hold are
    // counted.
    const int tapsBefore = static_cast<int>(t.vibrator.requests.size());
    t.ExerciseButton(plusOneCount).PressDown();
    EXPECT_EQ(t.exercise->Count(), 1);

    // Frames are shorter than the repeat interval, so every step lands in the first frame past
    // its moment: the k-th repeat after 0.5 + 0.1 k seconds.
    std::vector<double> stepsAt;
    std::vector<int> stepSizes;
    // Starting from the count after the press keeps the press's own step out of the recorded
    // repeats, so index 0 is the repeat due at half a second.
    int last = t.exercise->Count();
    while (t.clock.Time() - pressed < 5.0) {
        t.UnevenFrame();
        const int now = t.exercise->Count();
        if (now != last) {
            stepsAt.push_back(t.clock.Time() - pressed);
            stepSizes.push_back(now - last);
        }
        last = now;
    }
    t.ExerciseButton(plusOneCount).Release();
    // The test must end here when nothing was recorded, because calling back() on an empty vector
    // further down is undefined behaviour.
    ASSERT_FALSE(stepsAt.empty());
    for (size_t k = 0; k < stepsAt.size(); ++k) {
        const double moment = 0.5 + 0.1 * static_cast<double>(k);
        EXPECT_GT(stepsAt[k], moment) << k;
        // A step waits for the first frame after its moment, so it may come late but not early.
        // Fifty milliseconds is the lateness allowed for that frame.
        EXPECT_LE(stepsAt[k], moment + 0.050) << k;
        EXPECT_EQ(stepSizes[k], stepsAt[k] > 3.4 ? 5 : 1) << k;
    }
    // The loop above checks only the steps that happened and would pass if the repeats had ceased
    // halfway. This makes sure they went on to the end of the five seconds: the repeat with k = 44
    // is due at 4.9.
    EXPECT_GE(stepsAt.back(), 4.9);
    // The extra one is the vibration of the press, whose step is not in stepsAt.
    EXPECT_EQ(static_cast<int>(t.vibrator.requests.size()) - tapsBefore, static_cast<int>(stepsAt.size()) + 1)
        << "a tap per step";
    const int released = t.exercise->Count();
    PlayFor(1);
    EXPECT_EQ(t.exercise->Count(), released) << "nothing repeats after the release";
}

TEST_F(ExerciseInterfaceTest, HeldRepeatTakesAtMostOneStepPerFrame) {
    Exercise& pushUps = t.AddExercise(Type::EnduranceCount, "Push ups");
    pushUps.defaultReps = 0;
    t.Open(pushUps);
    t.ExerciseButton(plusOneCount).PressDown();
    t.Frame(2.0); // a long stall: several steps are due at once
    // One step came from the press and one from the long frame, although the moments from 0.5 to
    // 1.9 seconds had all passed during it. Catching up at once would make the count jump after a
    // stall.
    EXPECT_EQ(t.exercise->Count(), 2);
    // A hundredth of a second is far shorter than the repeat interval, and still another step is
    // taken. The stall does not push the next repeat back by a full interval.
    t.Frame(0.01);
    EXPECT_EQ(t.exercise->Count(), 3);
}

struct ClampCase {
    const char* button;
    int startCount;
    int expected;
};

// Both cases overshoot on the first press: 9998 + 5 would be 10003 and 3 - 5 would be -2. The
// count has to stop at the limit itself instead of refusing the step.
TEST_F(ExerciseInterfaceTest, CountsStayWithinZeroAndTenThousand) {
    const ClampCase cases[] = {
        {"ModificationButtons/CountButtons/ButtonCountPlus5", 9998, 10000},
        {"ModificationButtons/CountButtons/ButtonCountMinus5", 3, 0},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.button);
        Exercise& e = t.AddExercise(Type::EnduranceAmount);
        e.defaultReps = c.startCount;
        t.Open(e);
        t.ExerciseButton(c.button).PressDown();
        // Holding for five seconds pushes against the limit many times and also reaches the later
        // part of a hold, after 3.4 seconds, where the steps grow.
        PlayFor(5);
        t.ExerciseButton(c.button).Release();
        EXPECT_EQ(t.exercise->Count(), c.expected);
        t.Tap(backPath);
    }
}

// Matches are plain text, so a search for a value also finds longer numbers that begin with it: a
// search for 1 would count 13 as well. The search resumes one character after each match, so
// overlapping matches count too.
int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(ExerciseInterfaceTest, AHoldEndsWhenTheScreenIsLeftAndNeverStepsTheNextExercise) {
    Exercise& pushUps = t.AddExercise(Type::EnduranceCount, "Push ups");
    pushUps.defaultReps = 0;
    Exercise& squats = t.AddExercise(Type::EnduranceCount, "Squats");
    squats.defaultReps = 0;
    // Both exercises are now on file with a default of 0, which makes two matches. One match at
    // the end therefore means that the push-ups were rewritten and the squats were not.
    t.store.SaveExerciseData();
    t.Open(pushUps);
    t.ExerciseButton(plusOneCount).PressDown(); // never released: the finger left with the screen
    t.Tap(backPath);
    ASSERT_EQ(t.Shown(), Screen::Main);

    t.Open(squats);
    // Two seconds are well past the half second after which a hold starts to repeat, so a hold
    // that had survived the change of screen would show in the squats' count.
    PlayFor(2);
    EXPECT_EQ(t.exercise->Count(), 0);
    EXPECT_EQ(squats.defaultReps, 0);
    EXPECT_EQ(Occurrences(ExercisesFile(), "\"defaultReps\":0"), 1)
        << "the hold ended as a release does, storing the one step of the press";
    EXPECT_EQ(pushUps.defaultReps, 1);
}

struct StoredDefaultCase {
    Type type;
    const char* button;
    const char* written; // the key and value the exercises file gains on release; empty: none
};

// The starting values differ, so the written number tells which default moved: 12 repetitions
// become 13, an amount of 20 becomes 21 and a time of 60 becomes 70. The two stopwatch kinds
// change only the performance at hand, and their file must stay the same to the last character.
TEST_F(ExerciseInterfaceTest, ReadyChangesOfStoredDefaultsAreWrittenOnReleaseAndStopwatchStartsAreNot) {
    const StoredDefaultCase cases[] = {
        {Type::EnduranceCount, plusOneCount, "\"defaultReps\":13"},
        {Type::StretchCount, plusOneCount, "\"defaultReps\":13"},
        {Type::EnduranceAmount, "ModificationButtons/AmountButtons/ButtonAmountPlus", "\"defaultAmount\":21"},
        {Type::ConsistencyTime, "ModificationButtons/TimeButtons/ButtonTimePlus10", "\"defaultTime\":70"},
        {Type::EnduranceTime, "ModificationButtons/TimeButtons/ButtonTimePlus10", ""},
        {Type::PracticeTime, "ModificationButtons/TimeButtons/ButtonTimePlus10", ""},
    };
    for (const StoredDefaultCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Exercise& e = t.AddExercise(c.type);
        e.defaultReps = 12;
        e.defaultAmount = 20;
        e.defaultTime = 60;
        // Saving first puts the new exercise into the baseline. Otherwise the later comparison
        // would also see the exercise itself appear in the file.
        t.store.SaveExerciseData();
        const std::string before = ExercisesFile();
        t.Open(e);
        t.ExerciseButton(c.button).PressDown();
        EXPECT_EQ(ExercisesFile(), before) << "written on release, not before";
        t.ExerciseButton(c.button).Release();
        if (*c.written) {
            // One more match is expected, not exactly one, because the exercises of earlier cases
            // stay in the file. The StretchCount case already finds the 13 left by EnduranceCount
            // and must end with two.
            EXPECT_EQ(Occurrences(ExercisesFile(), c.written), Occurrences(before, c.written) + 1);
        } else {
            EXPECT_EQ(ExercisesFile(), before);
        }
        t.Tap(backPath);
    }
}

TEST_F(ExerciseInterfaceTest, CountDownLengthIsEditedInPlaceAndNeverNegative) {
    Exercise& wallSit = t.AddExercise(Type::ConsistencyTime, "Wall sit");
    wallSit.defaultTime = 5;
    t.Open(wallSit);
    Button& minusTen = t.ExerciseButton("ModificationButtons/TimeButtons/ButtonTimeMinus10");
    minusTen.PressDown();
    minusTen.Release();
    // 5 - 10 is held at 0, and the missing five seconds are not remembered: the ten added below
    // give 10 and not 5.
    EXPECT_EQ(wallSit.defaultTime, 0.0f);
    EXPECT_EQ(t.Text("Counter"), Stopwatch(0));
    Button& plusTen = t.ExerciseButton("ModificationButtons/TimeButtons/ButtonTimePlus10");
    plusTen.PressDown();
    plusTen.Release();
    EXPECT_EQ(wallSit.defaultTime, 10.0f);
}

TEST_F(ExerciseInterfaceTest, ShorteningAStoppedPerformancePastZeroLeavesNothingAtItsStart) {
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    t.Open(plank);
    t.Tap(startPath);
    // The start is taken right after the tap as a fixed point. Shortening a stopped performance
    // moves its end and must leave this moment alone.
    const DateTime start = t.exercise->StartTime();
    PlayFor(6);
    t.Tap(stopPath);
    Button& minusTen = t.ExerciseButton("ModificationButtons/TimeButtons/ButtonTimeMinus10");
    minusTen.PressDown();
    minusTen.Release();
    // Six seconds or a little more were performed, so taking off ten would put the end before the
    // start. The end stops at the start instead and the performance has no length.
    EXPECT_EQ(t.exercise->StartTime(), start);
    EXPECT_EQ(t.exercise->StopTime(), start);
    EXPECT_EQ(t.exercise->DisplayTime(), 0.0f);
    minusTen.PressDown(); // at zero a further decrease does nothing
    minusTen.Release();
    EXPECT_EQ(t.exercise->StopTime(), start);

    Button& plusOne = t.ExerciseButton("ModificationButtons/TimeButtons/ButtonTimePlus1");
    plusOne.PressDown();
    plusOne.Release();
    // One second is added to the zero length, so the earlier cut below zero leaves no debt that
    // would swallow it.
    EXPECT_EQ(t.exercise->StopTime(), start.AddSeconds(1));
    t.Tap(savePath);
    EXPECT_EQ(t.Sessions().front()->endTime(), start.AddSeconds(1));
}

TEST_F(ExerciseInterfaceTest, AStopwatchChangedBeforeStartingContinuesFromThatValue) {
    Exercise& practice = t.AddExercise(Type::PracticeTime, "Juggling");
    t.Open(practice);
    Button& plusTen = t.ExerciseButton("ModificationButtons/TimeButtons/ButtonTimePlus10");
    plusTen.PressDown();
    plusTen.Release();
    t.Tap(startPath);
    // A stopwatch set to 10 must go on from 10, so its start is placed ten seconds before the tap.
    // No frame runs between the tap and this line, which is why the times can be compared exactly.
    EXPECT_EQ(t.exercise->StartTime(), t.Now().AddSeconds(-10));
    EXPECT_TRUE(t.audio.played.empty()) << "no start cue without a lead-in";
}

struct BelowZeroCase {
    const char* name;
    Type type;
    float shownAfterMinusTen;
    bool startCue; // the single note at the end of a lead-in
};

class StepBelowZero : public ExerciseInterfaceTest, public ::testing::WithParamInterface<BelowZeroCase> {};

// Only a kind with a lead-in may start below zero, and such a lead-in sounds its cue at its end.
TEST_P(StepBelowZero, BeforeTheStartGivesALeadInThatCuesOrNone) {
    const BelowZeroCase& c = GetParam();
    Exercise& e = t.AddExercise(c.type, "Juggling");
    t.Open(e);
    Button& minusTen = t.ExerciseButton("ModificationButtons/TimeButtons/ButtonTimeMinus10");
    minusTen.PressDown();
    minusTen.Release();
    EXPECT_EQ(t.exercise->DisplayTime(), c.shownAfterMinusTen);
    EXPECT_EQ(t.Text("Counter"), Stopwatch(c.shownAfterMinusTen));
    t.Tap(startPath);
    const DateTime start = t.exercise->StartTime();
    // The sign is turned round: a display of -10 puts the start ten seconds after the tap, and a
    // display of 0 puts it at the tap itself.
    EXPECT_EQ(start, t.Now().AddSeconds(static_cast<double>(-c.shownAfterMinusTen)));
    // Twelve seconds reach two seconds beyond the end of the ten-second lead-in, enough for the
    // cue to sound and for a second, unwanted one to show.
    PlayFor(12);
    EXPECT_EQ(t.PlayedAt("single").size(), c.startCue ? 1u : 0u);
    if (c.startCue) {
        // The cue is tied to the frames: it is expected in the first one that reaches the start,
        // which may be slightly later than the start itself.
        EXPECT_EQ(t.PlayedAt("single").front(), t.FirstFrameFrom(start));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StepBelowZero,
                         ::testing::Values(BelowZeroCase{"PracticeHasNoLeadIn", Type::PracticeTime, 0, false},
                                           BelowZeroCase{"HoldGetsALeadIn", Type::EnduranceTime, -10, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- The save-or-discard question ------------------------------------------------------------

struct QuestionCase {
    const char* name;
    const char* leaveBy;
    bool save;
    Screen expectedScreen;
    // True when the exercise is still the current one after the answer. The back button clears it,
    // while the edit button keeps it for the editor.
    bool keepsWhatIsOpen;
};

class SaveOrDiscard : public ExerciseInterfaceTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(SaveOrDiscard, ARunningPerformanceIsStoppedAndKeptOrDroppedAsAnswered) {
    const QuestionCase& c = GetParam();
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    t.Open(plank);
    t.Tap(startPath);
    PlayFor(20);
    t.Tap(stopPath);
    // The end is noted before the question appears. A saved session must end at the stop tap, not
    // at the moment the question was answered.
    const DateTime stop = t.exercise->StopTime();
    t.Tap(c.leaveBy);
    EXPECT_EQ(t.Shown(), Screen::Exercise) << "the question comes first";
    EXPECT_TRUE(t.Visible("PanelSaveDiscard"));
    EXPECT_FALSE(t.Visible("PanelBackNameEdit"));

    t.Tap(c.save ? "PanelSaveDiscard/Answers/ButtonSaveSession"
                 : "PanelSaveDiscard/Answers/ButtonDiscardSession");
    EXPECT_EQ(t.Shown(), c.expectedScreen);
    // The size is asserted because the next check reads the first session, which does not exist
    // when nothing was saved.
    ASSERT_EQ(t.Sessions().size(), c.save ? 1u : 0u);
    if (c.save) {
        EXPECT_EQ(t.Sessions().front()->endTime(), stop);
    }
    EXPECT_EQ(t.exercise->CurrentExercise() != nullptr, c.keepsWhatIsOpen);
    if (c.expectedScreen == Screen::EditExercise) {
        EXPECT_EQ(t.navigator.ExerciseForEditor(), plank.id);
    }
    // Asking the question adds an action to the answer button. If it stayed bound after the
    // answer, the next question would run it a second time.
    EXPECT_EQ(t.ExerciseButton("PanelSaveDiscard/Answers/ButtonSaveSession").ClickActionCount(), 1u)
        << "only the layout's tap is left bound";
}

// The way out alone decides the screen reached and whether the exercise stays open. The answer
// alone decides whether a session is kept, so all four combinations are played.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveOrDiscard,
    ::testing::Values(QuestionCase{"BackSave", backPath, true, Screen::Main, false},
                      QuestionCase{"BackDiscard", backPath, false, Screen::Main, false},
                      QuestionCase{"EditSave", editPath, true, Screen::EditExercise, true},
                      QuestionCase{"EditDiscard", editPath, false, Screen::EditExercise, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ExerciseInterfaceTest, LeavingWithNothingPerformedAsksNothingAndAModifyStepClosesTheQuestion) {
    Exercise& pushUps = t.AddExercise(Type::EnduranceCount, "Push ups");
    t.Open(pushUps);
    t.Tap(backPath);
    EXPECT_EQ(t.Shown(), Screen::Main);
    EXPECT_EQ(t.exercise->CurrentExercise(), nullptr);

    t.Open(pushUps);
    t.Tap(startPath);
    PlayFor(5);
    t.Tap(stopPath);
    t.Tap(backPath);
    ASSERT_TRUE(t.Visible("PanelSaveDiscard"));
    // Changing the count means the user is still busy with the performance, so the question is
    // withdrawn without an answer and the row with the back button returns.
    t.ExerciseButton(plusOneCount).PressDown();
    t.ExerciseButton(plusOneCount).Release();
    EXPECT_FALSE(t.Visible("PanelSaveDiscard"));
    EXPECT_TRUE(t.Visible("PanelBackNameEdit"));
    EXPECT_TRUE(t.Visible(savePath)) << "the performance is still there to save";

    // Asking again binds the answers afresh: one save, not two.
    t.Tap(backPath);
    t.Tap("PanelSaveDiscard/Answers/ButtonSaveSession");
    EXPECT_EQ(t.Sessions().size(), 1u);
    EXPECT_EQ(t.Shown(), Screen::Main);
}

TEST_F(ExerciseInterfaceTest, ShowingWithNothingOpenGoesBackToTheMainScreen) {
    // The screen is opened through the navigator with no exercise chosen beforehand, so it has
    // nothing to show and must hand over to the main screen.
    t.navigator.OpenInterface(Screen::Exercise);
    EXPECT_EQ(t.Shown(), Screen::Main);
}

} // namespace

namespace {

struct BreakLineCase {
    const char* name;
    double beforeStep; // seconds from Stop to the +10 s step; negative: no step
    double afterStep;  // seconds from the step (or Stop) to the frame read
    const char* line;
};

void PrintTo(const BreakLineCase& c, std::ostream* os) {
    *os << c.name;
}

class WorkoutLineAfterStop : public ExerciseInterfaceTest,
                             public ::testing::WithParamInterface<BreakLineCase> {};

// Time added to a stopped hold lengthens it backwards from the stop: the break after it starts
// where the user stopped and never counts below zero.
TEST_P(WorkoutLineAfterStop, CountsTheBreakFromTheStopAndNeverBelowZero) {
    const BreakLineCase& c = GetParam();
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    t.Open(plank);
    t.Tap(startPath);
    t.FramesFor(6);
    t.Tap(stopPath);
    if (c.beforeStep >= 0) {
        t.FramesFor(c.beforeStep);
        Button& plusTen = t.ExerciseButton("ModificationButtons/TimeButtons/ButtonTimePlus10");
        plusTen.PressDown();
        plusTen.Release();
        EXPECT_LE(t.exercise->StopTime(), t.Now()) << "a performance never ends in the future";
        EXPECT_NEAR((t.exercise->StopTime() - t.exercise->StartTime()).TotalSeconds(), 16, 0.02);
    }
    t.FramesFor(c.afterStep);
    t.Frame(1.0 / 60);
    EXPECT_EQ(t.Text("WorkoutInfo"), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    StopAndPlusTen, WorkoutLineAfterStop,
    ::testing::Values(
        BreakLineCase{"RightAfterStop", -1, 0, "1 minute workout so far, 0:00 second break."},
        BreakLineCase{"ThreeSecondsAfterStop", -1, 3, "1 minute workout so far, 0:03 seconds break."},
        BreakLineCase{"PlusTenAtOnce", 0, 0, "1 minute workout so far, 0:00 second break."},
        BreakLineCase{"PlusTenSevenSecondsLater", 7, 0, "1 minute workout so far, 0:00 second break."},
        BreakLineCase{"PlusTenThenThreeSeconds", 0, 3, "1 minute workout so far, 0:03 seconds break."},
        BreakLineCase{"PlusTenAMinuteLater", 61, 2, "1 minute workout so far, 0:53 seconds break."}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

TEST_F(ExerciseInterfaceTest, AHoldLengthenedAfterStopIsSavedEndingWhenTheStepWasTaken) {
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    t.Open(plank);
    t.Tap(startPath);
    t.FramesFor(6);
    t.Tap(stopPath);
    t.FramesFor(2);
    Button& plusTen = t.ExerciseButton("ModificationButtons/TimeButtons/ButtonTimePlus10");
    plusTen.PressDown();
    plusTen.Release();
    const DateTime stepped = t.Now();
    t.Tap(savePath);
    ASSERT_EQ(t.Sessions().size(), 1u);
    EXPECT_EQ(t.Sessions().front()->endTime(), stepped);
    EXPECT_NEAR((t.Sessions().front()->endTime() - t.Sessions().front()->startTime()).TotalSeconds(), 16,
                0.02);
    t.Frame(1.0 / 60);
    EXPECT_EQ(t.Text("WorkoutInfo"), "1 minute workout so far, 0:00 second break.");
}
