#include "data/SavedExerciseSet.h"

#include <cassert>

std::vector<int> SavedExerciseSet::GetAllExerciseIds(const RecordLookup&) const {
    std::vector<int> all;
    if (defaultReps <= 0) return all;
    all.reserve(exerciseIds.size() * static_cast<size_t>(defaultReps));
    for (int round = 0; round < defaultReps; ++round) all.insert(all.end(), exerciseIds.begin(), exerciseIds.end());
    return all;
}

int SavedExerciseSet::GetListIdFromContinuousId(const RecordLookup&, int continuousIndex) const {
    const int n = static_cast<int>(exerciseIds.size());
    return n == 0 ? continuousIndex : continuousIndex % n; // truncating, so -1 stays -1
}

int SavedExerciseSet::GetExerciseIdAtContinuousId(const RecordLookup&, int continuousIndex) const {
    assert(!exerciseIds.empty() && continuousIndex >= 0 && "saved-set position needs members and a position >= 0");
    return exerciseIds[static_cast<size_t>(continuousIndex) % exerciseIds.size()];
}

int SavedExerciseSet::ExerciseCount(const RecordLookup&) const { return ExerciseCount(); }

int SavedExerciseSet::ExerciseCount() const { return static_cast<int>(exerciseIds.size()) * defaultReps; }
