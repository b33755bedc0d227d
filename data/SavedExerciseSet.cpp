#include "data/SavedExerciseSet.h"

#include <algorithm>
#include <cstdint>
#include <limits>

ExpandedSequence SavedExerciseSet::Expansion(const RecordLookup&) const {
    ExpandedSequence sequence;
    sequence.Append(exerciseIds, defaultReps);
    return sequence;
}

std::vector<int> SavedExerciseSet::GetAllExerciseIds(const RecordLookup& records) const {
    return Expansion(records).ToList();
}

int SavedExerciseSet::GetListIdFromContinuousId(const RecordLookup&, int continuousIndex) const {
    const int n = static_cast<int>(exerciseIds.size());
    return n == 0 ? continuousIndex : continuousIndex % n; // truncating, so -1 stays -1
}

int SavedExerciseSet::GetExerciseIdAtContinuousId(const RecordLookup&, int continuousIndex) const {
    // Callers check the range first; outside it the answer is "no exercise" rather than a
    // division by zero.
    if (exerciseIds.empty() || continuousIndex < 0) return -1;
    return exerciseIds[static_cast<size_t>(continuousIndex) % exerciseIds.size()];
}

int SavedExerciseSet::ExerciseCount(const RecordLookup&) const {
    return ExerciseCount();
}

int SavedExerciseSet::ExerciseCount() const {
    // A damaged file may hold a repetition count whose product with the members overflows an int.
    return ClampToInt(static_cast<int64_t>(exerciseIds.size()) * defaultReps);
}
