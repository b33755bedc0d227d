// Positions within sets and routines: list ids, continuous ids and the expanded sequence.
#include "data/ExerciseSetBase.h"

#include <gtest/gtest.h>

#include <climits>

#include "data/CalculatedExerciseSet.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "support/TableRecordLookup.h"

namespace {

using Ids = std::vector<int>;

// Exercises A..D = 0..3; saved set S = 5 with members [B, C] played twice; routine [A, S, D].
struct WorkedExample : ::testing::Test {
    WorkedExample() {
        for (int id = 0; id < 4; ++id)
            records.AddExercise(id);
        // The pointer refers to the record held in records, so an edit made through it changes
        // what the routine finds under id 5.
        set = &records.AddSavedSet(5, {1, 2}, 2);
        routine.exerciseIds = {0, 5, 3};
    }
    TableRecordLookup records;
    SavedExerciseSet* set = nullptr;
    Routine routine;
};

TEST_F(WorkedExample, RoutineExpansionAndCounts) {
    // List item 5 is replaced by its members in each round: 0, then 1 2 1 2, then 3. Three list
    // items thus make six positions.
    EXPECT_EQ(routine.GetAllExerciseIds(records), (Ids{0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(routine.ExerciseCount(records), 6);
    EXPECT_EQ(routine.GetUniqueExerciseIds(records), (Ids{0, 1, 2, 3}));
    EXPECT_EQ(routine.GetExerciseOccurances(records, 1), 2);
    // The given position is itself counted. Positions 0 to 2 hold 0, 1, 2, so id 1 has come once;
    // position 3 is its second turn.
    EXPECT_EQ(routine.GetExerciseCountAtContinuousId(records, 1, 2), 1);
    EXPECT_EQ(routine.GetExerciseCountAtContinuousId(records, 1, 3), 2);
    EXPECT_EQ(routine.GetExerciseCountAtContinuousId(records, 1, -1), 0);
    // Past the end it counts over the whole expansion.
    EXPECT_EQ(routine.GetExerciseCountAtContinuousId(records, 1, 100), 2);
}

TEST_F(WorkedExample, RoutineConversionsByContinuousId) {
    struct Case {
        int continuousId, listId, exerciseId;
    };
    // Positions 1 to 4 all belong to list item 1, the saved set. Index 6 lies past the end and
    // gives -1 twice, but -1 gives list id 0 with exercise id -1, so a list id alone does not
    // prove that the index was in range.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2},   {3, 1, 1},
                          {4, 1, 2}, {5, 2, 3}, {6, -1, -1}, {-1, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.continuousId);
        EXPECT_EQ(routine.GetListIdFromContinuousId(records, c.continuousId), c.listId);
        EXPECT_EQ(routine.GetExerciseIdAtContinuousId(records, c.continuousId), c.exerciseId);
        Exercise* exercise = routine.GetExerciseAtContinuousId(records, c.continuousId);
        // A null pointer is mapped to -1, so the same column checks that no exercise is returned
        // exactly where no id is.
        EXPECT_EQ(exercise ? exercise->id : -1, c.exerciseId);
    }
}

TEST_F(WorkedExample, RoutineContinuousIdOfListItemAndProgress) {
    // The continuous id of a list item is the number of positions before it: item 2 follows one
    // exercise and four set positions, hence 5. The list ids 3 and -1 are out of range and also
    // give 5, the last position.
    const std::pair<int, int> continuousOfList[] = {{0, 0}, {1, 1}, {2, 5}, {3, 5}, {-1, 5}};
    for (auto [listId, continuousId] : continuousOfList)
        EXPECT_EQ(routine.GetContinuousIdFromListId(records, listId), continuousId) << "list id " << listId;

    // Progress runs on through the rounds of the set: the second 1, at position 3, is step 2 and
    // not step 0. Positions 0 and 5 hold plain exercises, which are in no set, and give -1.
    const int progress[] = {-1, 0, 1, 2, 3, -1};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(routine.GetProgressInSetInRoutine(records, c), progress[c]) << "at " << c;
}

TEST_F(WorkedExample, SavedSetPositions) {
    EXPECT_EQ(set->GetAllExerciseIds(records), (Ids{1, 2, 1, 2}));
    EXPECT_EQ(set->ExerciseCount(records), 4);
    // The remainder by the member count drops the finished rounds: 3 % 2 = 1, and member 1 is
    // exercise 2.
    EXPECT_EQ(set->GetListIdFromContinuousId(records, 3), 1);
    EXPECT_EQ(set->GetExerciseIdAtContinuousId(records, 3), 2);
    EXPECT_EQ(set->GetContinuousIdFromListId(records, 1), 1);
    // Truncating remainder: a negative index keeps its sign.
    EXPECT_EQ(set->GetListIdFromContinuousId(records, -1), -1);
    // A negative multiple of the member count has remainder 0, so this index looks like a valid
    // list id.
    EXPECT_EQ(set->GetListIdFromContinuousId(records, -4), 0);
}

TEST_F(WorkedExample, AnswersFollowEditsAtOnce) {
    // Changing the set is enough; the routine needs no notice. With one round the sequence shrinks
    // from six positions to four, and list item 2 moves from position 5 to 3.
    set->defaultReps = 1;
    EXPECT_EQ(routine.GetAllExerciseIds(records), (Ids{0, 1, 2, 3}));
    EXPECT_EQ(routine.GetContinuousIdFromListId(records, 2), 3);
    // The set now has three members and is played once, so the count is 1 + 3 + 1 = 5.
    set->exerciseIds.push_back(0);
    EXPECT_EQ(routine.ExerciseCount(records), 5);
}

TEST(RoutinePositions, EmptyRoutine) {
    TableRecordLookup records;
    Routine routine;
    EXPECT_EQ(routine.ExerciseCount(records), 0);
    EXPECT_EQ(routine.GetListIdFromContinuousId(records, 0), -1);
    EXPECT_EQ(routine.GetExerciseIdAtContinuousId(records, 0), -1);
    EXPECT_EQ(routine.GetContinuousIdFromListId(records, 0), -1);
    EXPECT_TRUE(routine.GetAllExerciseIds(records).empty());
    EXPECT_EQ(routine.GetExerciseAtContinuousId(records, 0), nullptr);
}

TEST(RoutinePositions, SavedSetWithoutMembersTakesNoPosition) {
    TableRecordLookup records;
    records.AddExercise(0);
    records.AddSavedSet(1, {}, 3);
    Routine routine;
    routine.exerciseIds = {0, 1};
    EXPECT_EQ(routine.ExerciseCount(records), 1);
    EXPECT_EQ(routine.GetListIdFromContinuousId(records, 0), 0);
    EXPECT_EQ(routine.GetListIdFromContinuousId(records, 1), -1);
    // The empty set still has a starting point, right after the one exercise. That position does
    // not exist in the sequence, so a continuous id obtained this way may name no exercise, as the
    // next check shows.
    EXPECT_EQ(routine.GetContinuousIdFromListId(records, 1), 1);
    EXPECT_EQ(routine.GetExerciseIdAtContinuousId(records, 1), -1);
}

TEST(RoutinePositions, RepeatedItems) {
    TableRecordLookup records;
    records.AddExercise(0);
    records.AddExercise(1);
    records.AddSavedSet(7, {1, 0}, 1);
    Routine sameExercise;
    sameExercise.exerciseIds = {0, 1, 0};
    // Unique ids keep the order of their first appearance.
    EXPECT_EQ(sameExercise.GetUniqueExerciseIds(records), (Ids{0, 1}));
    EXPECT_EQ(sameExercise.GetExerciseOccurances(records, 0), 2);

    Routine sameSet;
    sameSet.exerciseIds = {7, 7};
    EXPECT_EQ(sameSet.GetAllExerciseIds(records), (Ids{1, 0, 1, 0}));
    // Two items with the same set id stay separate. Position 2 opens the second item, so the list
    // id is 1, and progress starts again there, which makes position 3 step 1.
    EXPECT_EQ(sameSet.GetListIdFromContinuousId(records, 2), 1);
    EXPECT_EQ(sameSet.GetProgressInSetInRoutine(records, 3), 1);
}

TEST(RoutinePositions, IdNamingNothingIsSkipped) {
    // Only the queue can hold such an id for a moment; it must play nothing rather than crash.
    TableRecordLookup records;
    records.AddExercise(0);
    Routine routine;
    routine.exerciseIds = {42, 0};
    EXPECT_EQ(routine.ExerciseCount(records), 1);
    EXPECT_EQ(routine.GetAllExerciseIds(records), (Ids{0}));
    EXPECT_EQ(routine.GetExerciseIdAtContinuousId(records, 0), 0);
    // The unknown id takes no position but keeps its place in the list, so position 0 belongs to
    // list item 1.
    EXPECT_EQ(routine.GetListIdFromContinuousId(records, 0), 1);
}

TEST(SavedSetPositions, ZeroRepetitions) {
    TableRecordLookup records;
    SavedExerciseSet& set = records.AddSavedSet(3, {0, 1}, 0);
    EXPECT_EQ(set.ExerciseCount(records), 0);
    EXPECT_TRUE(set.GetAllExerciseIds(records).empty());
    // The number of rounds plays no part here: 3 % 2 = 1 even though the set has no positions at
    // all.
    EXPECT_EQ(set.GetListIdFromContinuousId(records, 3), 1);
}

TEST(SavedSetPositions, OutOfRangeGivesNoExercise) {
    TableRecordLookup records;
    SavedExerciseSet& empty = records.AddSavedSet(3, {}, 2);
    // With no members there is nothing to divide by, so the index comes back unchanged.
    EXPECT_EQ(empty.GetListIdFromContinuousId(records, 4), 4);
    EXPECT_EQ(empty.GetExerciseIdAtContinuousId(records, 0), -1);
    EXPECT_EQ(empty.GetExerciseAtContinuousId(records, 0), nullptr);
    SavedExerciseSet& set = records.AddSavedSet(4, {0}, 2);
    // The remainder -1 % 1 is 0, a valid list id, so the exercise lookup has to reject the
    // negative index itself.
    EXPECT_EQ(set.GetExerciseIdAtContinuousId(records, -1), -1);
}

TEST(SavedSetPositions, HugeRepetitionCountFromDamagedFileDoesNotOverflow) {
    TableRecordLookup records;
    records.AddExercise(0);
    SavedExerciseSet& set = records.AddSavedSet(3, {0, 0, 0}, INT_MAX);
    // Three members times INT_MAX rounds does not fit an int, so the count stops at INT_MAX.
    EXPECT_EQ(set.ExerciseCount(), INT_MAX);
    Routine routine;
    routine.exerciseIds = {3, 3, 0};
    EXPECT_EQ(routine.ExerciseCount(records), INT_MAX);
    // The first item alone spans 3 * INT_MAX positions, so even the largest indices an int can
    // hold still fall inside it.
    EXPECT_EQ(routine.GetListIdFromContinuousId(records, INT_MAX - 1), 0);
    EXPECT_EQ(routine.GetContinuousIdFromListId(records, 2), INT_MAX);
    EXPECT_EQ(routine.GetExerciseIdAtContinuousId(records, INT_MAX - 1), 0);
}

TEST(BasePositions, CalculatedSetCountsPlainIndices) {
    TableRecordLookup records;
    records.AddExercise(4);
    records.AddSavedSet(9, {4}, 3); // a calculated set never expands saved sets
    CalculatedExerciseSet set;
    set.exerciseIds = {4, 9, 4};
    EXPECT_EQ(set.GetAllExerciseIds(records), (Ids{4, 9, 4}));
    EXPECT_EQ(set.ExerciseCount(records), 3);
    EXPECT_EQ(set.GetContinuousIdFromListId(records, 2), 2);
    EXPECT_EQ(set.GetListIdFromContinuousId(records, 2), 2);
    EXPECT_EQ(set.GetExerciseIdAtContinuousId(records, 1), 9);
    // The id lookup returns 9 as it stands in the list, but 9 names a saved set and no exercise,
    // so the pointer is null.
    EXPECT_EQ(set.GetExerciseAtContinuousId(records, 1), nullptr);
    EXPECT_EQ(set.GetExerciseAtContinuousId(records, 2), records.GetExercise(4));
    EXPECT_EQ(set.GetExerciseIdAtContinuousId(records, 3), -1);
    EXPECT_EQ(set.GetExerciseIdAtContinuousId(records, -1), -1);
    EXPECT_EQ(set.GetExerciseCountAtContinuousId(records, 4, 1), 1);
}

TEST(BasePositions, ExpansionsOfSetsAndRoutinesAreFreshCopies) {
    TableRecordLookup records;
    records.AddExercise(0);
    SavedExerciseSet& set = records.AddSavedSet(1, {0}, 2);
    Routine routine;
    routine.exerciseIds = {0};
    // The push must land on a temporary. If the call returned a reference to exerciseIds, this
    // line would still compile and would lengthen the record itself.
    set.GetAllExerciseIds(records).push_back(0);
    routine.GetAllExerciseIds(records).push_back(0);
    EXPECT_EQ(set.exerciseIds, (Ids{0}));
    EXPECT_EQ(routine.exerciseIds, (Ids{0}));
}

} // namespace
