/*
 * Runs the store against data files in a test bed: a typical test writes files, starts the store,
 * makes a change, then compares the records in memory with those on disk, the log or the number of
 * recalculations. Files have to be written before the start, because that is when the store loads,
 * repairs and sorts them. The fixture swaps the history analysis for a small counting one, while
 * the regrouping tests keep the real one and hold its step-by-step result against a full grouping.
 * Saves are tested both directly and through a writer thread, with writes refused or held back.
 * The closing tests remove records and undo the removal, and expect the files, the memory and the
 * queue as they were.
 */
#include "store/ExerciseManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "analysis/SessionGrouping.h"
#include "data/DataFileFormat.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"

namespace {

using Ids = std::vector<int>;
// Session times here are UTC ticks and routine stamps are file times. Both count the same length
// of tick, so this constant can be added to either.
constexpr int64_t kMinute = 60 * DateTime::TicksPerSecond;
constexpr int64_t kDay = 24 * 60 * kMinute;

// The leading :: reaches the global helper; without it the name would find this function first. Id
// 4 gives a record named "exercise 4".
std::shared_ptr<Exercise> MakeExercise(int id, std::vector<std::string> tags = {}) {
    return ::MakeExercise({.name = "exercise " + std::to_string(id), .tags = std::move(tags), .id = id});
}

// With reps of 0 or less the set plays nothing, which the routine repair test relies on.
std::shared_ptr<SavedExerciseSet> MakeSet(int id, Ids members, int reps = 1) {
    return MakeSavedSet({.name = "set " + std::to_string(id),
                         .exerciseIds = std::move(members),
                         .defaultReps = reps,
                         .id = id});
}

// The stamp is a file time, unlike the UTC ticks MakeSession takes. The default 0 stands for never
// done and sorts last when routines are saved.
std::shared_ptr<Routine> MakeRoutine(int id, Ids items, int64_t lastDoneFileTime = 0) {
    auto r = std::make_shared<Routine>();
    r->id = id;
    r->name = "routine " + std::to_string(id);
    r->exerciseIds = std::move(items);
    r->lastDoneSerializable = lastDoneFileTime;
    return r;
}

// Each session lasts two minutes up to the given end, so sessions whose ends lie four minutes
// apart have a pause of two minutes between them.
std::shared_ptr<Session> MakeSession(int id, int exerciseId, int64_t endUtcTicks) {
    return ::MakeSession({.exerciseId = exerciseId,
                          .start = DateTime::FromUtcTicks(endUtcTicks - 2 * kMinute),
                          .end = DateTime::FromUtcTicks(endUtcTicks),
                          .id = id});
}

// The fixed stamp 1000 belongs to files written by a test. A save by the store takes its stamp
// from the clock instead.
template <typename Record> DataContainer<Record> ContainerOf(std::vector<std::shared_ptr<Record>> records) {
    DataContainer<Record> container;
    container.lastSaveSinceEpoch = 1000;
    container.data = std::move(records);
    return container;
}

// Keeps the order of the records, so comparing the result with a list checks the sorting as well
// as the membership.
template <typename Record> std::vector<int> IdsOf(const std::vector<std::shared_ptr<Record>>& records) {
    std::vector<int> ids;
    for (const auto& r : records)
        ids.push_back(r->id);
    return ids;
}

// What the next start finds in the file and its journal.
template <typename Record>
std::optional<DataContainer<Record>> ParseFile(const StoreTestBed& bed, const char* name) {
    return bed.LoadedFromDisk<Record>(name);
}

// Stands in for the history analysis: each exercise's sessions as one group, which is all the
// saved-set order needs. Counts the runs so tests can see where the store recalculates.
DerivedHistory GroupPerExercise(const GroupingInput& input) {
    // An exercise without sessions gets no group at all, which is why the store then answers null
    // for its last session set.
    DerivedHistory derived;
    for (const auto& exercise : input.exercises) {
        auto set = std::make_shared<SessionSet>();
        // The group takes a plain pointer and no share, so the session record has to be kept alive
        // by the store.
        for (const auto& session : input.sessions)
            if (session->exerciseId == exercise->id) set->AddSession(session.get());
        if (!set->sessions.empty()) derived.sessionSetsForExercises.push_back(set);
    }
    return derived;
}

// Holds a bed whose files outlast a single store, so a test can change data, restart and see what
// a later start loads. Each start goes through Start(), which keeps the counter connected.
class StoreTest : public ::testing::Test {
  protected:
    // Has to run before Start(), which is when files are read. The newline ends the first line,
    // the one the records are taken from.
    template <typename Record>
    void WriteFile(const char* name, std::vector<std::shared_ptr<Record>> records) {
        bed.WriteFile(name, DataFileFormat::Serialize(ContainerOf(std::move(records))) + "\n");
    }
    // The counting analysis goes in before the store starts, so the recalculation made during the
    // start is counted too.
    ExerciseManager& Start() {
        ExerciseManager& store = bed.store();
        store.ReplaceGrouping([this](const GroupingInput& input) {
            ++recalculations;
            return GroupPerExercise(input);
        });
        store.Start();
        return store;
    }
    // Goes through Start() again so that the new store also gets the counting analysis. Carry on
    // with the returned reference rather than one taken before the restart.
    ExerciseManager& Restart() {
        bed.Restart();
        return Start();
    }
    int64_t Now() const { return bed.clock.UtcNowTicks(); }

    StoreTestBed bed;
    // Runs on across restarts and includes the run at each start, so tests compare it with a value
    // read just before the change they look at.
    int recalculations = 0;
};

// A missing file is an ordinary first start: an empty container is made in memory, the log stays
// at the normal level, and nothing reaches the folder until something is saved.
TEST_F(StoreTest, FirstStartCreatesFourEmptyContainersAndNoFiles) {
    ExerciseManager& store = Start();
    EXPECT_EQ(bed.log.Messages(), (std::vector<std::string>{
                                      "routines.data doesn't exist yet. creating new data container.",
                                      "exercises.data doesn't exist yet. creating new data container.",
                                      "exercisesets.data doesn't exist yet. creating new data container.",
                                      "sessions.data doesn't exist yet. creating new data container.",
                                  }));
    for (const auto& entry : bed.log.entries)
        EXPECT_EQ(entry.level, LogLevel::Normal);
    ASSERT_TRUE(store.routineData() && store.exerciseData() && store.savedExerciseSetData() &&
                store.sessionData());
    // Stamp 0 marks a container that has never been saved.
    EXPECT_EQ(store.exerciseData()->lastSaveSinceEpoch, 0);
    EXPECT_TRUE(store.sessionData()->data.empty());
    EXPECT_TRUE(bed.FolderEntries().empty());
    EXPECT_EQ(recalculations, 1);

    // A new id is one above the highest in use, and with no records at all counting begins at 0.
    EXPECT_EQ(store.GetNewUniqueExerciseId(), 0);
    EXPECT_EQ(store.GetNewUniqueSavedExerciseSetId(), 0);
    EXPECT_EQ(store.GetNewUniqueRoutineId(), 0);
    EXPECT_EQ(store.GetNewUniqueSessionId(), 0);
    // The count includes the queue even while it is empty, whereas the list leaves an empty queue
    // out. The two numbers therefore differ here: 1 against 0.
    EXPECT_EQ(store.GetRoutineCount(), 1);
    EXPECT_TRUE(store.GetRoutines().empty());
    EXPECT_TRUE(store.queueRoutine().isQueue());
    EXPECT_FALSE(store.cloudSyncInProgress());
}

// Routines refer to exercises and saved sets by bare id, so one number must not mean both. The
// highest of 0, 4 and 7 is 7, so either kind gets 8 next. Routines and sessions count for
// themselves: 9 leads to 10 and 3 leads to 4.
TEST_F(StoreTest, ExercisesAndSavedSetsShareOneIdSpace) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0), MakeExercise(4)});
    WriteFile<SavedExerciseSet>("exercisesets.data", {MakeSet(7, {0})});
    WriteFile<Routine>("routines.data", {MakeRoutine(2, {0}), MakeRoutine(9, {4})});
    WriteFile<Session>("sessions.data", {MakeSession(3, 0, Now())});
    ExerciseManager& store = Start();
    EXPECT_EQ(store.GetNewUniqueExerciseId(), 8);
    EXPECT_EQ(store.GetNewUniqueSavedExerciseSetId(), 8);
    EXPECT_EQ(store.GetNewUniqueRoutineId(), 10);
    EXPECT_EQ(store.GetNewUniqueSessionId(), 4);
    EXPECT_TRUE(store.IdIsExercise(4));
    EXPECT_FALSE(store.IdIsExercise(7));
    EXPECT_TRUE(store.IdIsSavedExerciseSet(7));
    EXPECT_FALSE(store.IdIsSavedExerciseSet(4));
    EXPECT_EQ(store.GetExercise(5), nullptr);
    EXPECT_EQ(store.GetRoutine(-1), nullptr); // the queue is never found by id
    EXPECT_EQ(store.GetSession(3)->exerciseId, 0);
}

// One above INT_MAX does not fit in an int, so the store turns to the lowest unused id. With 0, 1
// and INT_MAX taken that is 2 for exercises; with only INT_MAX taken it is 0 for sessions.
TEST_F(StoreTest, HighestPossibleIdDoesNotOverflow) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(INT_MAX), MakeExercise(0), MakeExercise(1)});
    WriteFile<Session>("sessions.data", {MakeSession(INT_MAX, 0, Now())});
    ExerciseManager& store = Start();
    EXPECT_EQ(store.GetNewUniqueExerciseId(), 2);
    EXPECT_EQ(store.GetNewUniqueSessionId(), 0);
}

TEST_F(StoreTest, QueueIsListedOnlyWhenItHoldsSomething) {
    ExerciseManager& store = Start();
    store.QueueRoutineAdd(5);
    auto routines = store.GetRoutines();
    ASSERT_EQ(routines.size(), 1u);
    EXPECT_TRUE(routines[0]->isQueue());
    // Still 1 with an item queued: the count covers the queue itself, not what it holds.
    EXPECT_EQ(store.GetRoutineCount(), 1);
    store.QueueRoutineClear();
    EXPECT_TRUE(store.GetRoutines().empty());
    EXPECT_EQ(store.GetRoutineCount(), 1);

    store.QueueRoutineAdd(5);
    store.QueueRoutineAdd(6);
    store.QueueRoutineAdd(5);
    // Takes out only the first match, so 5, 6, 5 becomes 6, 5. Removing the exercise itself is
    // different and clears every occurrence from the queue.
    store.QueueRoutineRemove(5);
    EXPECT_EQ(store.queueRoutine().exerciseIds, (Ids{6, 5}));
    store.QueueRoutineRemove(42);
    EXPECT_EQ(store.queueRoutine().exerciseIds, (Ids{6, 5}));
    EXPECT_TRUE(bed.FolderEntries().empty()); // nothing saved
}

TEST_F(StoreTest, QueueIsNeverStoredAndStartsEmpty) {
    ExerciseManager& store = Start();
    store.QueueRoutineAdd(1);
    // Saving a routine writes the whole routines file, which is the moment a queue kept among the
    // routines could slip into it. The file must list id 0 alone.
    store.SaveNewRoutine(MakeRoutine(store.GetNewUniqueRoutineId(), {}));
    auto saved = ParseFile<Routine>(bed, "routines.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(IdsOf(saved->data), (Ids{0}));
    // In memory there are two entries, the queue with its one item and the new routine.
    EXPECT_EQ(store.GetRoutines().size(), 2u);
    EXPECT_TRUE(Restart().queueRoutine().exerciseIds.empty());
}

// An id stays in a routine only if it names something playable. Of 0, 99, 2, 3, 4, 5, 1, 99 the
// repair drops 99 twice as unknown, 3 for its 0 repetitions, 4 for having no members and 5 for its
// negative repetitions, which leaves 0, 2, 1.
TEST_F(StoreTest, RoutineRepairDropsIdsThatPlayNothing) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0), MakeExercise(1)});
    WriteFile<SavedExerciseSet>(
        "exercisesets.data", {MakeSet(2, {0}), MakeSet(3, {0, 1}, 0), MakeSet(4, {}), MakeSet(5, {1}, -2)});
    WriteFile<Routine>("routines.data", {MakeRoutine(0, {0, 99, 2, 3, 4, 5, 1, 99})});
    const std::string before = bed.ReadFile("routines.data");
    ExerciseManager& store = Start();
    EXPECT_EQ(store.GetRoutine(0)->exerciseIds, (Ids{0, 2, 1}));
    // Five ids go, yet the message appears once for the repair and not once per id.
    EXPECT_EQ(bed.log.Count("Found and fixed 'illegal' exercise in routine."), 1);
    EXPECT_NE(bed.ReadFile("routines.data"), before);
    auto saved = ParseFile<Routine>(bed, "routines.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->data[0]->exerciseIds, (Ids{0, 2, 1}));
    // No temporary file for the sets may be left in the folder after the start.
    EXPECT_FALSE(bed.FileExists(TempFileName("exercisesets.data")));
}

// While the exercises did not load, the references to them are all that is left of the user's
// routines: the repairs keep them, a removal still takes its own id out, and a new exercise
// takes no id that something still refers to.
TEST_F(StoreTest, ReferencesIntoAFileThatDidNotLoadStayUntilTheUserRemovesThem) {
    // The text breaks off inside the first record, so no exercise is loaded. Ids such as 0, 1 and
    // 9 then cannot be told from ids of exercises that are still in the file.
    bed.WriteFile("exercises.data", "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":0,\"na");
    WriteFile<SavedExerciseSet>("exercisesets.data", {MakeSet(5, {0, 1}), MakeSet(6, {})});
    WriteFile<Routine>("routines.data", {MakeRoutine(0, {0, 5, 6, 9})});
    // The session names exercise 12, the highest id referred to anywhere in these files, so it
    // decides the next free id further down.
    WriteFile<Session>("sessions.data", {MakeSession(0, 12, 1000 * kDay)});
    const std::string routines = bed.ReadFile("routines.data");
    const std::string sets = bed.ReadFile("exercisesets.data");
    ExerciseManager& store = Start();

    // The empty set plays nothing whatever the exercises hold, so it still goes.
    EXPECT_EQ(store.GetRoutine(0)->exerciseIds, (Ids{0, 5, 9}));
    EXPECT_EQ(store.GetSavedExerciseSet(5)->exerciseIds, (Ids{0, 1}));
    // Set 5 keeps its unresolved members and set 6 was empty already, so there is no repair to
    // save and the text stays the same.
    EXPECT_EQ(bed.ReadFile("exercisesets.data"), sets);
    EXPECT_NE(bed.ReadFile("routines.data"), routines);
    EXPECT_EQ(bed.log.Count("Kept ids in routines that name nothing loaded: exercises.data did not load "
                            "cleanly, so the records they name may be there."),
              1);
    EXPECT_EQ(bed.log.Count("Kept ids in saved exercise sets that name nothing loaded: exercises.data did "
                            "not load cleanly, so the records they name may be there."),
              1);
    // References count as taken ids here: 12 from the session is above 9 from the routine and 6
    // from the sets, so the next id is 13. A lower one could hand an old session to a new
    // exercise.
    EXPECT_EQ(store.GetNewUniqueExerciseId(), 13);

    store.RemoveSavedExerciseSet(5);
    EXPECT_EQ(store.GetRoutine(0)->exerciseIds, (Ids{0, 9}));
    // Works although no exercise 9 was loaded, because the removal looks for the id in the
    // routines and not just for a record to delete.
    store.RemoveExercise(9);
    EXPECT_EQ(store.GetRoutine(0)->exerciseIds, (Ids{0}));
    auto saved = ParseFile<Routine>(bed, "routines.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->data[0]->exerciseIds, (Ids{0}));
}

// A rewrite would bring a new stamp, so unchanged text shows that neither file was saved. Without
// this, each start would make the local files look newer than they are.
TEST_F(StoreTest, ConsistentFilesAreNotRewrittenAtStart) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0)});
    WriteFile<SavedExerciseSet>("exercisesets.data", {MakeSet(1, {0})});
    WriteFile<Routine>("routines.data", {MakeRoutine(0, {0, 1})});
    const std::string routines = bed.ReadFile("routines.data");
    const std::string sets = bed.ReadFile("exercisesets.data");
    Start();
    EXPECT_EQ(bed.ReadFile("routines.data"), routines);
    EXPECT_EQ(bed.ReadFile("exercisesets.data"), sets);
    EXPECT_FALSE(bed.log.Contains("Found and fixed"));
}

// The sets have to be repaired before the routines. Set 1 loses its only member 8 and becomes
// empty, and only then can the routine 1, 0, 2 be seen to hold a set that plays nothing; in the
// other order id 1 would stay.
TEST_F(StoreTest, SetRepairDropsMissingMembersAndThenTheEmptiedSetFromRoutines) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0)});
    WriteFile<SavedExerciseSet>("exercisesets.data", {MakeSet(1, {8}), MakeSet(2, {0, 8, 0})});
    WriteFile<Routine>("routines.data", {MakeRoutine(0, {1, 0, 2})});
    ExerciseManager& store = Start();
    // The emptied set remains as a record and loses only its place in the routine.
    EXPECT_TRUE(store.GetSavedExerciseSet(1)->exerciseIds.empty());
    // Only the missing id 8 goes; the repeated 0 is a valid choice and stays twice.
    EXPECT_EQ(store.GetSavedExerciseSet(2)->exerciseIds, (Ids{0, 0}));
    EXPECT_EQ(store.GetRoutine(0)->exerciseIds, (Ids{0, 2}));
    EXPECT_EQ(bed.log.Count("Found and fixed 'illegal' exercise in saved exercise set."), 1);
    EXPECT_EQ(bed.log.Count("Found and fixed 'illegal' exercise in routine."), 1);
    auto routines = ParseFile<Routine>(bed, "routines.data");
    auto sets = ParseFile<SavedExerciseSet>(bed, "exercisesets.data");
    ASSERT_TRUE(routines && sets);
    EXPECT_EQ(routines->data[0]->exerciseIds, (Ids{0, 2}));
    EXPECT_TRUE(sets->data[0]->exerciseIds.empty());
}

TEST_F(StoreTest, LoadingDropsEmptyTagsAndOrdersSessionsNewestFirst) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0, {"a", "", "b"}), MakeExercise(1, {""})});
    const int64_t nine = Now() - 3 * 60 * kMinute;
    // File order 09:00, 11:00, 10:00, and two sessions ending together (ids 4 then 5).
    WriteFile<Session>("sessions.data",
                       {MakeSession(1, 0, nine), MakeSession(2, 0, nine + 120 * kMinute),
                        MakeSession(4, 1, nine - kMinute), MakeSession(3, 0, nine + 60 * kMinute),
                        MakeSession(5, 1, nine - kMinute)});
    ExerciseManager& store = Start();
    EXPECT_EQ(store.GetExercise(0)->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(store.GetExercise(1)->tags.empty());
    // By end time this is 11:00, 10:00, 09:00, then two sessions at 08:59. Those two keep their
    // file order, 4 before 5, so the sort has to be stable.
    EXPECT_EQ(IdsOf(store.GetAllSessions()), (Ids{2, 3, 1, 4, 5}));
    EXPECT_EQ(IdsOf(store.GetSessions(0)), (Ids{2, 3, 1}));
    EXPECT_TRUE(store.GetSessions(7).empty());
}

// Removing one exercise reaches its sessions, the saved sets, the routines and the queue, and the
// result must be the same in memory and in all four files.
TEST_F(StoreTest, RemovingAnExerciseCascades) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0), MakeExercise(1)});
    WriteFile<SavedExerciseSet>("exercisesets.data", {MakeSet(2, {0, 1, 0}), MakeSet(3, {0})});
    WriteFile<Routine>("routines.data", {MakeRoutine(0, {0, 1, 2, 3, 0})});
    WriteFile<Session>("sessions.data",
                       {MakeSession(0, 0, Now() - kMinute), MakeSession(1, 1, Now() - 2 * kMinute),
                        MakeSession(2, 0, Now() - 3 * kMinute)});
    ExerciseManager& store = Start();
    store.QueueRoutineAdd(0);
    store.QueueRoutineAdd(1);
    store.QueueRoutineAdd(0);
    const int before = recalculations;

    store.RemoveExercise(0);
    // The whole cascade costs a single recalculation, made for the final state and not for each
    // record that goes.
    EXPECT_EQ(recalculations, before + 1);
    EXPECT_EQ(IdsOf(store.GetExercises()), (Ids{1}));
    EXPECT_EQ(IdsOf(store.GetAllSessions()), (Ids{1}));
    // Every occurrence goes, so 0, 1, 0 becomes 1.
    EXPECT_EQ(store.GetSavedExerciseSet(2)->exerciseIds, (Ids{1}));
    EXPECT_TRUE(store.GetSavedExerciseSet(3)->exerciseIds.empty());
    // The emptied set goes from the routine too.
    EXPECT_EQ(store.GetRoutine(0)->exerciseIds, (Ids{1, 2}));
    // The queue is cleaned as well: 0, 1, 0 becomes 1. It has no file, so memory is the only place
    // to check it.
    EXPECT_EQ(store.queueRoutine().exerciseIds, (Ids{1}));

    auto exercises = ParseFile<Exercise>(bed, "exercises.data");
    auto sessions = ParseFile<Session>(bed, "sessions.data");
    auto sets = ParseFile<SavedExerciseSet>(bed, "exercisesets.data");
    auto routines = ParseFile<Routine>(bed, "routines.data");
    ASSERT_TRUE(exercises && sessions && sets && routines);
    EXPECT_EQ(IdsOf(exercises->data), (Ids{1}));
    EXPECT_EQ(IdsOf(sessions->data), (Ids{1}));
    EXPECT_EQ(sets->data[0]->exerciseIds, (Ids{1}));
    EXPECT_EQ(routines->data[0]->exerciseIds, (Ids{1, 2}));
}

// Groups and screens point at session records without a share of them: whatever the store lets
// go of stays where it was until the store goes (the sanitizer build catches a freed one).
TEST_F(StoreTest, SessionsLetGoOfStayReadableWhileTheStoreLives) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0), MakeExercise(1)});
    WriteFile<Session>("sessions.data",
                       {MakeSession(0, 0, Now() - kMinute), MakeSession(1, 1, Now() - 2 * kMinute),
                        MakeSession(2, 0, Now() - 3 * kMinute)});
    ExerciseManager& store = Start();
    // Covers a session recorded during this run, beside the ones that came from the file.
    auto added = MakeSession(3, 1, Now());
    store.SaveNewSession(added);
    const Session* loaded = store.GetSession(1);
    const Session* recorded = added.get();
    const Session* ofRemovedExercise = store.GetSession(2);
    ASSERT_TRUE(loaded && ofRemovedExercise);
    // Gives up the test's own share, so from here on only the store can keep this record alive.
    added.reset();

    // Three ways for a session to go: a loaded one is removed, a newly recorded one is removed,
    // and the sessions of exercise 0 go together with it.
    store.RemoveSession(1);
    store.RemoveSession(3);
    store.RemoveExercise(0);
    ASSERT_TRUE(store.GetAllSessions().empty());
    // Reading through the old pointers is the actual test, as each record has to be there still
    // although no list holds it.
    EXPECT_EQ(loaded->id, 1);
    EXPECT_EQ(recorded->id, 3);
    EXPECT_EQ(ofRemovedExercise->exerciseId, 0);
}

TEST_F(StoreTest, RemovingASavedSetDropsItFromRoutinesAndTheQueue) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0)});
    WriteFile<SavedExerciseSet>("exercisesets.data", {MakeSet(1, {0}), MakeSet(2, {0})});
    WriteFile<Routine>("routines.data", {MakeRoutine(0, {1, 0, 1, 2})});
    ExerciseManager& store = Start();
    store.QueueRoutineAdd(1);
    store.QueueRoutineAdd(0);
    store.RemoveSavedExerciseSet(1);
    EXPECT_EQ(IdsOf(store.GetSavedExerciseSets()), (Ids{2}));
    // Both places of set 1 are cleared, so 1, 0, 1, 2 becomes 0, 2. Exercise 0 stays although it
    // was a member of that set, because the routine names it directly.
    EXPECT_EQ(store.GetRoutine(0)->exerciseIds, (Ids{0, 2}));
    EXPECT_EQ(store.queueRoutine().exerciseIds, (Ids{0}));
    auto routines = ParseFile<Routine>(bed, "routines.data");
    ASSERT_TRUE(routines);
    EXPECT_EQ(routines->data[0]->exerciseIds, (Ids{0, 2}));
}

// The folder is empty at the start, so the four names come from the removals: a removal saves its
// file even when it found nothing to take out.
TEST_F(StoreTest, RemovalOfAnUnknownIdStillSaves) {
    ExerciseManager& store = Start();
    store.RemoveExercise(42);
    store.RemoveRoutine(42);
    store.RemoveSavedExerciseSet(42);
    store.RemoveSession(42);
    EXPECT_EQ(bed.FolderEntries(), (std::vector<std::string>{"exercises.data", "exercisesets.data",
                                                             "routines.data", "sessions.data"}));
}

// Routine 3 and saved set 3 carry the same number, so the key names the kind as well as the id,
// and deleting by number alone would lose the set's preference.
TEST_F(StoreTest, RemovingARoutineDeletesOnlyItsCollapsePreference) {
    WriteFile<Routine>("routines.data", {MakeRoutine(3, {}), MakeRoutine(4, {})});
    ExerciseManager& store = Start();
    bed.preferences.SetInt("Routine-3-CollapsePreference", 1);
    bed.preferences.SetInt("Routine-4-CollapsePreference", 1);
    bed.preferences.SetInt("SavedExerciseSet-3-CollapsePreference", 1);
    store.RemoveRoutine(3);
    EXPECT_FALSE(bed.preferences.HasKey("Routine-3-CollapsePreference"));
    EXPECT_TRUE(bed.preferences.HasKey("Routine-4-CollapsePreference"));
    EXPECT_TRUE(bed.preferences.HasKey("SavedExerciseSet-3-CollapsePreference"));
    EXPECT_EQ(IdsOf(store.GetRoutines()), (Ids{4}));
    store.RemoveRoutine(4); // no key left to delete: nothing else happens
    EXPECT_TRUE(store.GetRoutines().empty());
}

TEST_F(StoreTest, SavingRoutinesOrdersThemByLastDoneNewestFirst) {
    // Routine stamps are file times, which count from another starting point than UTC ticks, so
    // the clock's value is converted before offsets are added.
    const int64_t t = DateTime::FromUtcTicks(Now()).ToFileTimeUtc();
    WriteFile<Routine>("routines.data",
                       {MakeRoutine(0, {}, t - kDay), MakeRoutine(1, {}, t), MakeRoutine(2, {}, t - kDay),
                        MakeRoutine(3, {}, 0), MakeRoutine(4, {}, t + kMinute)});
    ExerciseManager& store = Start();
    EXPECT_EQ(IdsOf(store.GetRoutines()), (Ids{0, 1, 2, 3, 4})); // loading keeps the file order
    // Sorting is part of saving. Until then the list stays in file order, as checked just above.
    store.SaveRoutineData();
    // Routine 4 was done at t plus a minute, 1 at t, 0 and 2 both a day earlier, and 3 with stamp
    // 0 was never done.
    const Ids expected{4, 1, 0, 2, 3}; // equal stamps keep their order
    EXPECT_EQ(IdsOf(store.GetRoutines()), expected);
    auto saved = ParseFile<Routine>(bed, "routines.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(IdsOf(saved->data), expected);
}

TEST_F(StoreTest, SavedSetsSortNeverDoneFirstThenLatestFirst) {
    WriteFile<Exercise>("exercises.data",
                        {MakeExercise(0), MakeExercise(1), MakeExercise(2), MakeExercise(3)});
    // A's first member was done yesterday, B's never, C's today; D has no members; E ties with C.
    WriteFile<SavedExerciseSet>(
        "exercisesets.data",
        {MakeSet(10, {0}), MakeSet(11, {1, 0}), MakeSet(12, {2, 0}), MakeSet(13, {}), MakeSet(14, {3})});
    WriteFile<Session>("sessions.data",
                       {MakeSession(0, 2, Now() - kMinute), MakeSession(1, 3, Now() - kMinute),
                        MakeSession(2, 0, Now() - kDay)});
    ExerciseManager& store = Start();
    // Only the first member counts. Set 11 starts with exercise 1, never done, and set 13 has no
    // member, so both lead in file order. Sets 12 and 14 follow with sessions a minute old, again
    // in file order, and set 10 is last with yesterday's.
    const Ids expected{11, 13, 12, 14, 10};
    EXPECT_EQ(IdsOf(store.GetSavedExerciseSets()), expected);
    // The same data always gives the same order.
    store.SortSavedExerciseSets();
    EXPECT_EQ(IdsOf(store.GetSavedExerciseSets()), expected);
    store.RecalculateSets();
    EXPECT_EQ(IdsOf(store.GetSavedExerciseSets()), expected);
    EXPECT_EQ(store.GetLastSessionSet(0)->lastSession().id, 2);
    EXPECT_EQ(store.GetSessionSets(2).size(), 1u);
    // No session means no group, so the answer is null and not an empty set.
    EXPECT_EQ(store.GetLastSessionSet(1), nullptr);
}

// With the app's own grouping the newest run of each first member comes from the grouping's
// counts, after a full grouping and after the regrouping of one saved session alike.
TEST_F(StoreTest, SavedSetsSortAlikeWithTheAppsGrouping) {
    WriteFile<Exercise>("exercises.data",
                        {MakeExercise(0), MakeExercise(1), MakeExercise(2), MakeExercise(3)});
    WriteFile<SavedExerciseSet>(
        "exercisesets.data",
        {MakeSet(10, {0}), MakeSet(11, {1, 0}), MakeSet(12, {2, 0}), MakeSet(13, {}), MakeSet(14, {3})});
    WriteFile<Session>("sessions.data",
                       {MakeSession(0, 2, Now() - kMinute), MakeSession(1, 3, Now() - kMinute),
                        MakeSession(2, 0, Now() - kDay)});
    // Takes the store from the bed and not through Start(), which would put the counting analysis
    // in place of the app's own.
    ExerciseManager& store = bed.store();
    store.Start();
    EXPECT_EQ(IdsOf(store.GetSavedExerciseSets()), (Ids{11, 13, 12, 14, 10}));
    store.SaveNewSession(MakeSession(3, 1, Now() + kMinute)); // B's first member, done now
    // Exercise 1 now has the latest session, so set 11 leaves the never-done ones and heads the
    // done ones. Only set 13 is still in front of it.
    EXPECT_EQ(IdsOf(store.GetSavedExerciseSets()), (Ids{13, 11, 12, 14, 10}));
    store.RemoveSession(3); // never done again: among the first, in the order they stood
    // Set 11 counts as never done again but does not return to its old place before 13: the sort
    // is stable and starts from the present order, where 13 already stood first.
    EXPECT_EQ(IdsOf(store.GetSavedExerciseSets()), (Ids{13, 11, 12, 14, 10}));
}

// With no sessions every set ties as never done, so the file order 3, 1, 2 has to survive and must
// not turn into an order by id.
TEST_F(StoreTest, SavedSetsKeepTheirOrderWithoutSessions) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0)});
    WriteFile<SavedExerciseSet>("exercisesets.data", {MakeSet(3, {0}), MakeSet(1, {}), MakeSet(2, {0})});
    ExerciseManager& store = Start();
    EXPECT_EQ(IdsOf(store.GetSavedExerciseSets()), (Ids{3, 1, 2}));
}

TEST_F(StoreTest, ChangesRecalculateAndSaveTheirFile) {
    ExerciseManager& store = Start();
    int expected = recalculations;

    store.SaveNewExercise(MakeExercise(store.GetNewUniqueExerciseId()));
    EXPECT_EQ(recalculations, ++expected);
    EXPECT_TRUE(bed.FileExists("exercises.data"));

    // The exercise took id 0, and as both kinds share their ids the set gets 1. Saving a set
    // writes its file without a recalculation.
    store.SaveNewSavedExerciseSet(MakeSet(store.GetNewUniqueSavedExerciseSetId(), {0}));
    EXPECT_EQ(recalculations, expected);
    EXPECT_EQ(store.GetSavedExerciseSet(1)->exerciseIds, (Ids{0}));
    EXPECT_TRUE(bed.FileExists("exercisesets.data"));

    store.SaveNewSession(MakeSession(store.GetNewUniqueSessionId(), 0, Now() - 10 * kMinute));
    store.SaveNewSession(MakeSession(store.GetNewUniqueSessionId(), 0, Now()));
    // One recalculation for each of the two saved sessions. The expected count moves along inside
    // the check, so later checks build on it.
    EXPECT_EQ(recalculations, expected += 2);
    EXPECT_EQ(IdsOf(store.GetAllSessions()), (Ids{1, 0}));
    store.RemoveSession(0);
    EXPECT_EQ(recalculations, ++expected);
    auto sessions = ParseFile<Session>(bed, "sessions.data");
    ASSERT_TRUE(sessions);
    EXPECT_EQ(IdsOf(sessions->data), (Ids{1}));

    // A return with 0 leaves the groups as they are, while 12 brings one recalculation.
    store.OnApplicationReturned(0);
    EXPECT_EQ(recalculations, expected);
    store.OnApplicationReturned(12);
    EXPECT_EQ(recalculations, ++expected);
}

// The list handed out is the caller's own, so clearing it changes nothing in the store. The
// records in it are shared, so a new name is visible in the store at once.
TEST_F(StoreTest, ArraysAreCopiesOfSharedRecords) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0)});
    ExerciseManager& store = Start();
    auto exercises = store.GetExercises();
    exercises.clear();
    EXPECT_EQ(store.GetExercisesCount(), 1);
    store.GetExercises()[0]->name = "Plank";
    EXPECT_EQ(store.GetExercise(0)->name, "Plank");
}

TEST_F(StoreTest, SaveStampsWholeSecondsOfTheClock) {
    ExerciseManager& store = Start();
    // Sets the clock to 59.9 seconds after the epoch, as 9,000,000 ticks are 0.9 seconds. The
    // stamp must be cut down to 59 and not rounded up to 60.
    bed.clock.SetUtcTicks(DateTime::Utc({1970, 1, 1, 0, 0, 59, 9'000'000}).InstantTicks());
    store.SaveNewExercise(MakeExercise(0));
    EXPECT_EQ(store.exerciseData()->lastSaveSinceEpoch, 59);
    auto saved = ParseFile<Exercise>(bed, "exercises.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->lastSaveSinceEpoch, 59);
}

TEST_F(StoreTest, FailedSaveKeepsMemoryAndTheOldFile) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0)});
    WriteFile<Session>("sessions.data", {MakeSession(0, 0, Now() - kDay)});
    ExerciseManager& store = Start();
    const std::string oldFile = bed.ReadFile("sessions.data");
    const double oldStamp = store.sessionData()->lastSaveSinceEpoch;
    bed.log.Clear();

    // Refused only after the start, so loading is not affected and the failures below come from
    // saving.
    bed.fileSystem.refuseWrites = true;
    auto session = MakeSession(1, 0, Now());
    store.SaveNewSession(session);
    EXPECT_EQ(IdsOf(store.GetAllSessions()), (Ids{1, 0}));
    // The store holds the very record it was given, even though writing it failed.
    EXPECT_EQ(store.GetSession(1), session.get());
    // The stamp changes only with a successful write. Otherwise memory would claim a save the file
    // does not have.
    EXPECT_EQ(store.sessionData()->lastSaveSinceEpoch, oldStamp);
    EXPECT_FALSE(store.SaveSessionData());
    // One error for the save inside SaveNewSession and one for the explicit SaveSessionData.
    EXPECT_EQ(bed.log.CountAt(LogLevel::Error), 2);
    EXPECT_TRUE(bed.log.Contains("Read-only file system"));
    EXPECT_EQ(bed.ReadFile("sessions.data"), oldFile);
    // A refused write leaves no temporary or half-written file behind.
    EXPECT_EQ(bed.FolderEntries(), (std::vector<std::string>{"exercises.data", "sessions.data"}));

    // Once the folder takes writes again, the next save writes everything held in memory.
    bed.fileSystem.refuseWrites = false;
    EXPECT_TRUE(store.SaveSessionData());
    EXPECT_EQ(IdsOf(Restart().GetAllSessions()), (Ids{1, 0}));
}

// With the writer thread: a save returns while its write waits; the file gets the records as
// they were handed over, later changes in memory go with the next save; quitting waits.
TEST_F(StoreTest, ASaveHandsItsRecordsToTheWriterAndQuittingWaitsForIt) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0)});
    // The files stay in the folder; only the way of writing changes, from here on through the
    // writer thread.
    bed.Restart(SavedData::Writes::WriterThread);
    ExerciseManager& store = Start();
    // Keeps the first write waiting at the file system, so the changes below are certain to come
    // after its records were handed over.
    bed.fileSystem.HoldWrites();
    auto session = MakeSession(1, 0, Now());
    store.SaveNewSession(session);
    EXPECT_TRUE(store.HasUnsavedChanges());
    session->repetitions = 9; // a correction after the hand-over
    // The correction has to be reported, since the write already under way does not carry it. The
    // next save brings the 9 repetitions to the file.
    store.NoteSessionCorrected(*session);
    store.SaveNewSession(MakeSession(2, 0, Now() + kMinute));
    // Must come before SaveAllPending, which waits for the writes and could not finish while they
    // are held.
    bed.fileSystem.ReleaseWrites();
    EXPECT_TRUE(store.SaveAllPending());
    EXPECT_FALSE(store.HasUnsavedChanges());
    auto saved = ParseFile<Session>(bed, "sessions.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(IdsOf(saved->data), (Ids{2, 1}));
    EXPECT_EQ(saved->data[1]->repetitions, 9);
    // Memory takes over the stamp once the write has succeeded, so after waiting both must agree.
    EXPECT_EQ(store.sessionData()->lastSaveSinceEpoch, saved->lastSaveSinceEpoch);
}

TEST_F(StoreTest, AFailedWriteOnTheWriterThreadIsReportedKeptAndRetried) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0)});
    WriteFile<Session>("sessions.data", {MakeSession(0, 0, Now() - kDay)});
    bed.Restart(SavedData::Writes::WriterThread);
    ExerciseManager& store = Start();
    const std::string oldFile = bed.ReadFile("sessions.data");
    const double oldStamp = store.sessionData()->lastSaveSinceEpoch;
    bed.log.Clear();

    bed.fileSystem.refuseWrites = true;
    store.SaveNewSession(MakeSession(1, 0, Now()));
    // On the writer thread the failure cannot show in the call that saved the session. It comes
    // out here, where the caller waits for the result.
    EXPECT_FALSE(store.SaveAllPending());
    // The list holds one entry for the file, with its name and the reason from the file system, as
    // long as the file remains unsaved.
    ASSERT_EQ(store.SaveFailures().size(), 1u);
    EXPECT_EQ(store.SaveFailures()[0].fileName, "sessions.data");
    EXPECT_NE(store.SaveFailures()[0].reason.find("Read-only file system"), std::string::npos);
    EXPECT_TRUE(bed.log.Contains("Read-only file system"));
    EXPECT_EQ(store.sessionData()->lastSaveSinceEpoch, oldStamp);
    EXPECT_EQ(bed.ReadFile("sessions.data"), oldFile);
    // The session is still owed to the disk, so the store must go on reporting unsaved changes
    // after the failure.
    EXPECT_TRUE(store.HasUnsavedChanges());

    bed.fileSystem.refuseWrites = false;
    // Nothing was changed since the failure: the store itself remembers what to write again, and
    // success clears the list of failures.
    EXPECT_TRUE(store.SaveAllPending());
    EXPECT_TRUE(store.SaveFailures().empty());
    EXPECT_EQ(bed.log.Count("sessions.data saved again after a failed save."), 1);
    EXPECT_EQ(IdsOf(Restart().GetAllSessions()), (Ids{1, 0}));
}

TEST_F(StoreTest, CorruptSessionsFileIsKeptAndReplacedByTheNextSave) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0)});
    // The text ends inside a record, so the file cannot be parsed and the store goes on as if
    // there were none.
    bed.WriteFile("sessions.data", "{\"lastSaveSinceEpoch\":5,\"data\":[{\"id\":1,\n");
    ExerciseManager& store = Start();
    // At least one error, since the exact number of messages about the damage is not part of the
    // rule.
    EXPECT_GE(bed.log.CountAt(LogLevel::Error), 1);
    EXPECT_EQ(bed.log.Count("sessions.data doesn't exist yet. creating new data container."), 1);
    EXPECT_TRUE(store.GetAllSessions().empty());

    store.SaveNewSession(MakeSession(7, 0, Now()));
    auto saved = ParseFile<Session>(bed, "sessions.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(IdsOf(saved->data), (Ids{7}));
    // The damaged history is still on disk beside it.
    int kept = 0;
    for (const std::string& entry : bed.FolderEntries())
        kept += entry.rfind("sessions.data.damaged-", 0) == 0;
    // Exactly one kept copy: setting the file aside happens once, and the save that followed
    // neither replaced it nor added another.
    EXPECT_EQ(kept, 1);
}

TEST_F(StoreTest, RecordsOnlyFirstLineAndByteOrderMarkAreRead) {
    // Serialised without the newline that the fixture's WriteFile adds, so the test can choose its
    // own line ending.
    const std::string line = DataFileFormat::Serialize(ContainerOf<Exercise>({MakeExercise(3)}));
    // A byte order mark comes before the line, a carriage return ends it, and the text after it
    // could not be parsed. Reading must pass over all three without an error.
    bed.WriteFile("exercises.data", "\xEF\xBB\xBF" + line + "\r\n{garbage");
    ExerciseManager& store = Start();
    EXPECT_EQ(IdsOf(store.GetExercises()), (Ids{3}));
    EXPECT_EQ(bed.log.CountAt(LogLevel::Error), 0);
}

TEST_F(StoreTest, QueriesAnswerFromTheCurrentSessionsAndGrouping) {
    ExerciseManager& store = Start();
    // Puts the real grouping in place of the counting one after the start; the changes below are
    // then grouped by it.
    store.ReplaceGrouping(SessionGrouping::Recalculate);
    // Taken once and used to the end, so the same object has to follow each change and must not
    // answer from the lists as they were at the start.
    const HistoryQueries& queries = store.Queries();
    EXPECT_EQ(queries.GetSessionSetCurrentSession(), nullptr);

    store.SaveNewExercise(MakeExercise(store.GetNewUniqueExerciseId()));
    store.SaveNewSession(MakeSession(store.GetNewUniqueSessionId(), 0, Now() - kMinute));
    EXPECT_EQ(queries.GetSessionCount(0), 1);
    ASSERT_NE(queries.GetSessionSetCurrentSession(), nullptr);
    EXPECT_EQ(queries.GetLastSessionSet(0)->lastSession().id, 0);

    store.RemoveSession(0);
    EXPECT_EQ(queries.GetSessionCount(0), 0);
    EXPECT_EQ(queries.GetSessionSetCurrentSession(), nullptr);
}

// ---- Regrouping after a saved or removed session -------------------------------------------------

bool SameGroups(const std::vector<std::shared_ptr<SessionSet>>& a,
                const std::vector<std::shared_ptr<SessionSet>>& b) {
    // Comparing with both end positions also fails when the numbers of groups differ. Sessions are
    // compared as pointers, so both sides must hold the same records and not merely equal ones.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x->setId == y->setId && x->exerciseIds == y->exerciseIds && x->sessions == y->sessions;
    });
}

// What the store holds against a full grouping of its records as they stand.
::testing::AssertionResult MatchesFullGrouping(ExerciseManager& store, const StoreTestBed& bed) {
    // This copy goes into the full grouping, and at the end the store's own list has to equal it,
    // order included.
    std::vector<std::shared_ptr<Exercise>> exercises = store.GetExercises();
    // Built from the records the store holds now, with the same clock and culture, so a difference
    // can only come from how the store arrived at its groups.
    const DerivedHistory full = SessionGrouping::Recalculate(
        GroupingInput{exercises, store.sessionData()->data, store.routineData()->data,
                      store.savedExerciseSetData()->data, store, bed.culture, DateTime::Now(bed.clock)});
    const DerivedHistory& held = store.derivedHistory();
    // The first kind of group that differs is named in the failure, which tells which part of the
    // regrouping to look at.
    if (!SameGroups(held.sessionSets, full.sessionSets))
        return ::testing::AssertionFailure() << "session sets";
    if (!SameGroups(held.sessionSetsWorkouts, full.sessionSetsWorkouts))
        return ::testing::AssertionFailure() << "workouts";
    if (!SameGroups(held.sessionSetsForExercises, full.sessionSetsForExercises))
        return ::testing::AssertionFailure() << "exercise runs";
    if (!SameGroups(held.sessionSetsForRoutines, full.sessionSetsForRoutines))
        return ::testing::AssertionFailure() << "routine matches";
    if (!SameGroups(held.sessionSetsForSavedSessionSets, full.sessionSetsForSavedSessionSets))
        return ::testing::AssertionFailure() << "saved-set matches";
    if (store.GetExercises() != exercises) return ::testing::AssertionFailure() << "exercise order";
    return ::testing::AssertionSuccess();
}

TEST(StoreRegrouping, SavedAndRemovedSessionsAndCorrectionsLeaveWhatAFullGroupingGives) {
    StoreTestBed bed;
    // Takes the store directly from the bed, so the app's own grouping is at work and not the
    // counting one.
    ExerciseManager& store = bed.store();
    store.Start();
    for (int id = 0; id < 3; ++id)
        store.SaveNewExercise(MakeExercise(id, {id == 2 ? "legs" : "arms"}));
    store.SaveNewSavedExerciseSet(MakeSet(store.GetNewUniqueSavedExerciseSetId(), {0, 1}));
    store.SaveNewRoutine(MakeRoutine(store.GetNewUniqueRoutineId(), {2, 0}));
    // Each day below adds 40 minutes of sessions and 20 hours of pause. Three days come to 62
    // hours, so starting 72 hours back keeps these sessions in the past.
    int64_t end = bed.clock.UtcNowTicks() - 3 * kDay;
    // The gap runs from end to end. As a session takes two minutes, a gap of 4 leaves a pause of
    // two minutes and a gap of 20 leaves eighteen.
    auto save = [&](int exerciseId, int64_t gap) {
        end += gap;
        store.SaveNewSession(MakeSession(store.GetNewUniqueSessionId(), exerciseId, end));
    };
    // Days of workouts: sets and routines are recognised, runs cross workouts.
    for (int day = 0; day < 3; ++day) {
        for (int i = 0; i < 6; ++i) {
            // Exercises come in the order 0, 1, 2, 0, 1, 2, with the longer gap before the fourth.
            // 0 then 1 matches the saved set, 2 then 0 the routine.
            save(i % 3, (i == 3 ? 20 : 4) * kMinute);
            // Checked after each save, so a failure names the first session that led the groups
            // astray.
            ASSERT_TRUE(MatchesFullGrouping(store, bed)) << "day " << day << ", session " << i;
        }
        end += 20 * 60 * kMinute;
    }
    // Two empty lists would compare as equal, so this makes sure that routine and set matches
    // really occurred.
    ASSERT_FALSE(store.derivedHistory().sessionSetsForRoutines.empty());
    ASSERT_FALSE(store.derivedHistory().sessionSetsForSavedSessionSets.empty());

    // The ids are read before anything is removed, because each removal shifts the positions
    // behind it. They cover the newest session and two further back.
    const std::vector<int> removals = {store.sessionData()->data[0]->id, store.sessionData()->data[4]->id,
                                       store.sessionData()->data[9]->id};
    for (int id : removals) {
        store.RemoveSession(id);
        ASSERT_TRUE(MatchesFullGrouping(store, bed)) << "removing " << id;
    }
    // A correction made in place and only noted, as the history rows do: the next save must
    // not build on the grouping from before it.
    Session& corrected = *store.sessionData()->data[6];
    corrected.exerciseId = 2;
    corrected.endTimeSerializable += 90 * kMinute;
    // Names only the file and not the session, so the store cannot know which groups are affected
    // and has to group everything anew at the next save.
    store.NoteUnsavedChange(ExerciseManager::sessionFile);
    save(1, 3 * kMinute);
    EXPECT_TRUE(MatchesFullGrouping(store, bed)) << "after a noted correction";
    // A second save checks that regrouping one session at a time works again after the full
    // grouping.
    save(0, 3 * kMinute);
    EXPECT_TRUE(MatchesFullGrouping(store, bed));

    // Corrections the store is told of, as the history rows make them: written alone, then
    // pending while a session is saved, then pending on a session that is removed.
    auto correct = [&](size_t position, int64_t endShift) -> Session& {
        Session& session = *store.sessionData()->data[position];
        session.endTimeSerializable += endShift;
        session.repetitions += 1;
        // Reported after the fields have changed, and with the session itself, so the store knows
        // which record to regroup.
        store.NoteSessionCorrected(session);
        return session;
    };
    // The second newest session ended three minutes before the newest. Forty more minutes make it
    // end last, so the order of the list has to change along with the groups.
    correct(1, 40 * kMinute);
    correct(7, -2 * kMinute);
    EXPECT_TRUE(store.HasUnsavedChanges());
    // Takes in both waiting corrections together, one that moved a session later and one that
    // moved it earlier.
    store.SaveSessionCorrections();
    EXPECT_TRUE(MatchesFullGrouping(store, bed)) << "after two corrections";
    // Left waiting on purpose, so the save that follows has to bring the correction and the new
    // session into the groups in one go.
    correct(3, 25 * kMinute);
    save(2, 2 * kMinute);
    EXPECT_TRUE(MatchesFullGrouping(store, bed)) << "a correction pending while a session is saved";
    const int removed = correct(2, 5 * kMinute).id;
    // The session still has a correction waiting when it goes. The groups must lose it altogether,
    // and the next SaveSessionCorrections must not bring it back.
    store.RemoveSession(removed);
    EXPECT_TRUE(MatchesFullGrouping(store, bed)) << "a correction pending on the removed session";
    store.SaveSessionCorrections();
    EXPECT_TRUE(MatchesFullGrouping(store, bed));
    ASSERT_TRUE(store.SaveAllPending());
    EXPECT_FALSE(store.HasUnsavedChanges());
}

// Every data file's records, as the file holds them and as the store holds them, with the save
// time left out: an undo is a new save, so only the time may differ.
std::vector<std::string> RecordsEverywhere(const StoreTestBed& bed, const ExerciseManager& store) {
    // Takes the container by value, so setting the stamp to 0 does not touch the store's own. The
    // records inside are still shared and are only read.
    auto normalised = [](auto container) {
        container.lastSaveSinceEpoch = 0;
        return DataFileFormat::Serialize(container);
    };
    std::vector<std::string> records;
    // Something that did not load becomes a word in the list, so it shows up as a difference
    // instead of being dereferenced.
    auto add = [&](const auto& onDisk, const auto* inMemory) {
        records.push_back(onDisk ? normalised(*onDisk) : "unreadable");
        records.push_back(inMemory ? normalised(*inMemory) : "not loaded");
    };
    add(ParseFile<Exercise>(bed, "exercises.data"), store.exerciseData());
    add(ParseFile<SavedExerciseSet>(bed, "exercisesets.data"), store.savedExerciseSetData());
    add(ParseFile<Routine>(bed, "routines.data"), store.routineData());
    add(ParseFile<Session>(bed, "sessions.data"), store.sessionData());
    return records;
}

TEST_F(StoreTest, UndoingARemovalGivesBackEveryRecordInEveryFile) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0), MakeExercise(1), MakeExercise(5)});
    WriteFile<SavedExerciseSet>("exercisesets.data",
                                {MakeSet(2, {0, 1, 0}), MakeSet(3, {0}), MakeSet(4, {5})});
    // The stamps 20 and 10 keep routine 0 ahead of routine 1 when saving sorts them, so positions
    // are the same before and after.
    WriteFile<Routine>("routines.data", {MakeRoutine(0, {0, 1, 2, 3, 0, 4}, 20), MakeRoutine(1, {3, 5}, 10)});
    WriteFile<Session>("sessions.data",
                       {MakeSession(0, 0, Now() - kMinute), MakeSession(1, 1, Now() - 2 * kMinute),
                        MakeSession(2, 0, Now() - 3 * kMinute), MakeSession(3, 5, Now() - kDay)});
    ExerciseManager& store = Start();
    // Written once by the store, so the files hold what it holds.
    store.SaveExerciseData();
    store.SaveSavedExerciseSetData();
    store.SaveRoutineData();
    store.SaveSessionData();
    store.QueueRoutineAdd(3);
    store.QueueRoutineAdd(0);
    store.QueueRoutineAdd(1);
    bed.preferences.SetInt("Routine-0-CollapsePreference", 1);

    // Kept as functions so that each removal runs only in its turn, on the state the previous undo
    // has restored. An undo that left something out would disturb the cases after it too.
    const std::vector<std::pair<const char*, std::function<ExerciseManager::Removal()>>> removals = {
        {"an exercise in sets, an emptied set, routines and the queue",
         [&] { return store.RemoveExercise(0); }},
        {"a saved set", [&] { return store.RemoveSavedExerciseSet(3); }},
        {"a routine with a collapse preference", [&] { return store.RemoveRoutine(0); }},
        {"a session in the middle", [&] { return store.RemoveSession(1); }},
    };
    for (const auto& [what, remove] : removals) {
        SCOPED_TRACE(what);
        const auto before = RecordsEverywhere(bed, store);
        const Ids queueBefore = store.queueRoutine().exerciseIds;
        const ExerciseManager::Removal removal = remove();
        ASSERT_FALSE(removal.Empty());
        // Makes sure that the removal changed something; otherwise an undo that does nothing would
        // pass.
        ASSERT_NE(RecordsEverywhere(bed, store), before);

        // Exercise 0 is the widest case: set 3 becomes empty and routine 0 shrinks from 0, 1, 2,
        // 3, 0, 4 to 1, 2, 4. The undo has to put each id back in its old place, the repeated 0
        // included.
        store.UndoRemoval(removal);
        EXPECT_EQ(RecordsEverywhere(bed, store), before);
        EXPECT_EQ(store.queueRoutine().exerciseIds, queueBefore);
        // The default of -1 makes a missing key fail, so the preference deleted with routine 0
        // must have come back with its value.
        EXPECT_EQ(bed.preferences.GetInt("Routine-0-CollapsePreference", -1), 1);
    }
    // A restored id is an ordinary one again: the repairs keep it.
    ExerciseManager& next = Restart();
    EXPECT_EQ(next.GetSavedExerciseSet(3)->exerciseIds, (Ids{0}));
    EXPECT_EQ(next.GetRoutine(0)->exerciseIds, (Ids{0, 1, 2, 3, 0, 4}));
}

TEST_F(StoreTest, UndoingASessionRemovalAfterItsExerciseWentLeavesItOut) {
    WriteFile<Exercise>("exercises.data", {MakeExercise(0)});
    WriteFile<Session>("sessions.data", {MakeSession(0, 0, Now() - kMinute)});
    ExerciseManager& store = Start();
    // The removal is held while the exercise goes, so by the time of the undo it describes a state
    // that no longer exists.
    const ExerciseManager::Removal session = store.RemoveSession(0);
    store.RemoveExercise(0);
    store.UndoRemoval(session);
    // Bringing the session back would leave it pointing at an exercise that is gone, so the undo
    // passes over it.
    EXPECT_TRUE(store.GetAllSessions().empty());
}

} // namespace
