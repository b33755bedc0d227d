// Session sets point at the store's records without a share of them: a group a screen still
// holds after its sessions were removed reads the records as they were, for as long as the
// store lives. The sanitizer build catches a freed one.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "data/SessionSet.h"
#include "store/ExerciseManager.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"

namespace {

TEST(HeldGroups, AGroupHeldAcrossRemovalsReadsItsSessionsAsTheyWere) {
    StoreTestBed bed;
    ExerciseManager& store = bed.store();
    store.Start();
    const int plank = SaveExercise(store, {.name = "Plank"}).id;
    const int squat = SaveExercise(store, {.name = "Squat"}).id;
    const DateTime now = DateTime::Now(bed.clock);
    // Oldest first: a plank the day before, then a workout of squat, plank, squat.
    for (const auto& [exercise, minutesBefore] :
         std::vector<std::pair<int, int>>{{plank, 24 * 60 + 5}, {squat, 6}, {plank, 4}, {squat, 2}}) {
        const DateTime end = now.AddSeconds(-60.0 * minutesBefore);
        SaveSession(store,
                    {.exerciseId = exercise, .start = end.AddSeconds(-60), .end = end, .repetitions = 7});
    }
    const std::shared_ptr<SessionSet> newestPlank = store.GetLastSessionSet(plank);
    const std::shared_ptr<SessionSet> newestWorkout = store.sessionSetsWorkouts().front();
    ASSERT_TRUE(newestPlank && newestWorkout);
    ASSERT_EQ(newestPlank->sessions.size(), 1u);
    ASSERT_EQ(newestWorkout->sessions.size(), 3u);
    const std::vector<int> workoutIds{newestWorkout->sessions[0]->id, newestWorkout->sessions[1]->id,
                                      newestWorkout->sessions[2]->id};

    for (int id : workoutIds)
        store.RemoveSession(id);
    store.RecalculateSets();
    ASSERT_EQ(store.GetSessionSets(plank).size(), 1u) << "the store moved on";

    EXPECT_EQ(newestPlank->lastSession().repetitions, 7);
    EXPECT_EQ(newestPlank->exerciseIds, std::vector<int>{plank});
    for (size_t i = 0; i < workoutIds.size(); ++i)
        EXPECT_EQ(newestWorkout->sessions[i]->id, workoutIds[i]);
    EXPECT_EQ(newestWorkout->GetSessionCountForExercise(squat), 2);
}

} // namespace
