// Hand-overs carry ids: a record deleted between the hand-over and the showing of the screen
// sends the user to the main screen with a log line, and nothing reads the deleted record.
#include <gtest/gtest.h>

#include <string>

#include "PlayerTestBed.h"

namespace {

using Type = Exercise::ExerciseType;

// The tests count log entries by this text, so it has to follow the screens' wording exactly.
// `what` carries kind and id, which shows that the right record was found missing.
std::string Gone(const char* screen, const std::string& what) {
    return std::string("The ") + screen + " screen was handed " + what +
           ", which no longer exists; back to the main screen.";
}

// A squat and a lunge, a saved set of both with a break, and a routine of the set and the lunge.
struct Records {
    // Members are initialised in the order they are declared: the bed first, then the exercises,
    // whose ids the set needs, then the set for the routine. Reordering them would read members
    // that do not exist yet.
    PlayerTestBed t;
    Exercise& squat = t.AddExercise(Type::EnduranceCount, "Squat");
    Exercise& lunge = t.AddExercise(Type::EnduranceCount, "Lunge");
    SavedExerciseSet& circuit = t.AddSet({squat.id, lunge.id}, 2, true, 30);
    Routine& morning = t.AddRoutine({circuit.id, lunge.id});
    // Ids are copied while the records exist. After a removal the references above may point to a
    // freed record, so the tests go on with these numbers.
    const int squatId = squat.id;
    const int circuitId = circuit.id;
    const int morningId = morning.id;
};

// SetMember differs from the rest: the set itself stays and one exercise inside it goes.
enum class Handed { Exercise, SavedSet, Routine, SetMember };

struct GoneCase {
    const char* name;
    Handed handed;
};

class RecordGoneBeforeShowing : public ::testing::TestWithParam<GoneCase> {};

// Each case hands over an id, removes a record and only then shows the screen.
TEST_P(RecordGoneBeforeShowing, TheExerciseScreenGoesBackToTheMainScreen) {
    Records r;
    PlayerTestBed& t = r.t;
    std::string logLine;
    switch (GetParam().handed) {
    case Handed::Exercise:
        // The setter is called directly because the bed's Open would also show the screen, leaving
        // no gap in which to delete.
        t.exercise->SetExercise(r.squatId);
        t.store.RemoveExercise(r.squatId);
        logLine = Gone("exercise", "the exercise " + std::to_string(r.squatId));
        break;
    case Handed::SavedSet:
        t.exercise->SetSavedExerciseSet(r.circuitId, 1);
        t.store.RemoveSavedExerciseSet(r.circuitId);
        logLine = Gone("exercise", "the saved set " + std::to_string(r.circuitId));
        break;
    case Handed::Routine:
        t.exercise->SetRoutine(RoutineRef::Stored(r.morningId), 1);
        t.store.RemoveRoutine(r.morningId);
        logLine = Gone("exercise", "the routine " + std::to_string(r.morningId));
        break;
    case Handed::SetMember:
        // Position 0 is the squat, the member removed next. The set is still found, so the log
        // must name the exercise.
        t.exercise->SetSavedExerciseSet(r.circuitId, 0);
        t.store.RemoveExercise(r.squatId);
        logLine = Gone("exercise", "the exercise " + std::to_string(r.squatId));
        break;
    }
    t.navigator.OpenInterface(Screen::Exercise);
    EXPECT_EQ(t.Shown(), Screen::Main);
    EXPECT_EQ(t.bed.log.Count(logLine), 1);
    EXPECT_EQ(t.exercise->CurrentExercise(), nullptr);
    EXPECT_EQ(t.exercise->CurrentExerciseSet(), nullptr) << "the play is over";
    // The second try finds nothing held and ends on the main screen quietly. The count covers both
    // tries, so it must still be 1.
    t.navigator.OpenInterface(Screen::Exercise);
    EXPECT_EQ(t.Shown(), Screen::Main);
    EXPECT_EQ(t.bed.log.Count(logLine), 1) << "said once";
}

INSTANTIATE_TEST_SUITE_P(Records, RecordGoneBeforeShowing,
                         ::testing::Values(GoneCase{"Exercise", Handed::Exercise},
                                           GoneCase{"SavedSet", Handed::SavedSet},
                                           GoneCase{"Routine", Handed::Routine},
                                           GoneCase{"SetMember", Handed::SetMember}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(HandOverTest, AnExerciseDeletedWhileTheEditorIsOpenIsNotShownOnTheWayBack) {
    Records r;
    PlayerTestBed& t = r.t;
    t.Open(r.lunge);
    t.Tap("PanelBackNameEdit/ButtonEdit");
    ASSERT_EQ(t.Shown(), Screen::EditExercise);
    EXPECT_EQ(t.navigator.ExerciseForEditor(), r.lunge.id);
    // Copied before the removal, after which `r.lunge` must not be read.
    const int lungeId = r.lunge.id;

    // Back from the editor without a change: the screen shows what it held.
    t.navigator.OpenInterface(Screen::Exercise);
    EXPECT_EQ(t.Shown(), Screen::Exercise);
    EXPECT_EQ(t.exerciseWidgets.exerciseLabel->text, "Lunge");

    t.Tap("PanelBackNameEdit/ButtonEdit");
    t.store.RemoveExercise(lungeId);
    // The same way back as before, but now the lookup fails: the screen has to search by id again
    // and not reuse the record it showed earlier.
    t.navigator.OpenInterface(Screen::Exercise);
    EXPECT_EQ(t.Shown(), Screen::Main);
    EXPECT_EQ(t.bed.log.Count(Gone("exercise", "the exercise " + std::to_string(lungeId))), 1);
}

// Each variant deletes a record, so each builds its own Records.
TEST(HandOverTest, ABreakWhoseSetHasGoneIsNotCountedDown) {
    for (bool inRoutine : {false, true}) {
        SCOPED_TRACE(inRoutine ? "in a routine" : "a saved set alone");
        Records r;
        PlayerTestBed& t = r.t;
        const std::optional<RoutineRef> routine =
            inRoutine ? std::optional(RoutineRef::Stored(r.morningId)) : std::nullopt;
        // Without a routine the break belongs to the set alone.
        t.breakScreen->Prepare(r.circuitId, routine, 1);
        // In a routine only the routine is removed. The set still exists, yet the break must not
        // run, because its place in the play is gone.
        if (inRoutine)
            t.store.RemoveRoutine(r.morningId);
        else
            t.store.RemoveSavedExerciseSet(r.circuitId);
        t.navigator.OpenInterface(Screen::ExerciseBreak);
        EXPECT_EQ(t.Shown(), Screen::Main);
        // -1 means that nothing is lined up to follow the break.
        EXPECT_EQ(t.breakScreen->NextContinuousId(), -1);
        const std::string what = inRoutine ? "the routine " + std::to_string(r.morningId)
                                           : "the saved set " + std::to_string(r.circuitId);
        EXPECT_EQ(t.bed.log.Count(Gone("break", what)), 1);
        EXPECT_TRUE(t.audio.played.empty()) << "no break-end note";
    }
}

} // namespace
