/*
 * Builds the progress line from a zero-based position, trying the routine's saved set first and
 * falling back to the count over everything played.
 */
#include "player/SetPosition.h"

#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "store/ExerciseManager.h"

SetPosition DescribeSetPosition(const ExerciseManager& store, const ExerciseSetBase& exerciseSet,
                                const Routine* routine, int continuousId) {
    const int n = continuousId;
    SetPosition position;
    if (routine) {
        const int p = routine->GetProgressInSetInRoutine(store, n);
        // A progress of -1 keeps the list id at -1 too, which the range check below turns into no
        // saved set.
        const int listId = p == -1 ? -1 : routine->GetListIdFromContinuousId(store, n);
        SavedExerciseSet* s =
            listId >= 0 && listId < static_cast<int>(routine->exerciseIds.size())
                ? store.GetSavedExerciseSet(routine->exerciseIds[static_cast<size_t>(listId)])
                : nullptr;
        if (s) {
            // Both positions are shown from one: p = 0 and n = 1 read as "Exercise 1" and "2 out
            // of".
            position.line = "Exercise " + std::to_string(p + 1) + " out of " +
                            std::to_string(s->ExerciseCount()) + " in set and " + std::to_string(n + 1) +
                            " out of " + std::to_string(routine->ExerciseCount(store)) + " in routine.";
            position.savedSetInRoutine = s;
            return position;
        }
    }
    position.line = "Exercise " + std::to_string(n + 1) + " out of " +
                    std::to_string(exerciseSet.ExerciseCount(store)) +
                    (routine ? " in routine." : " in set.");
    return position;
}
