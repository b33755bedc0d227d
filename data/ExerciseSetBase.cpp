#include "data/ExerciseSetBase.h"

#include <algorithm>

#include "data/RecordLookup.h"

std::vector<int> ExerciseSetBase::GetAllExerciseIds(const RecordLookup&) const {
    return exerciseIds;
}

std::vector<int> ExerciseSetBase::GetUniqueExerciseIds(const RecordLookup& records) const {
    std::vector<int> unique;
    for (int exerciseId : GetAllExerciseIds(records)) {
        if (std::find(unique.begin(), unique.end(), exerciseId) == unique.end()) unique.push_back(exerciseId);
    }
    return unique;
}

int ExerciseSetBase::GetExerciseOccurances(const RecordLookup& records, int exerciseId) const {
    const std::vector<int> all = GetAllExerciseIds(records);
    return static_cast<int>(std::count(all.begin(), all.end(), exerciseId));
}

int ExerciseSetBase::GetExerciseCountAtContinuousId(const RecordLookup& records, int exerciseId,
                                                    int continuousId) const {
    if (continuousId < 0) return 0;
    const std::vector<int> all = GetAllExerciseIds(records);
    const size_t end = std::min(all.size(), static_cast<size_t>(continuousId) + 1);
    return static_cast<int>(
        std::count(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(end), exerciseId));
}

int ExerciseSetBase::GetContinuousIdFromListId(const RecordLookup&, int listId) const {
    return listId;
}

int ExerciseSetBase::GetListIdFromContinuousId(const RecordLookup&, int continuousIndex) const {
    return continuousIndex;
}

Exercise* ExerciseSetBase::GetExerciseAtContinuousId(const RecordLookup& records, int continuousIndex) const {
    return records.GetExercise(GetExerciseIdAtContinuousId(records, continuousIndex));
}

int ExerciseSetBase::GetExerciseIdAtContinuousId(const RecordLookup&, int continuousIndex) const {
    // Callers check the range first; outside it the answer is "no exercise", never a throw.
    if (continuousIndex < 0 || static_cast<size_t>(continuousIndex) >= exerciseIds.size()) return -1;
    return exerciseIds[static_cast<size_t>(continuousIndex)];
}

int ExerciseSetBase::ExerciseCount(const RecordLookup&) const {
    return static_cast<int>(exerciseIds.size());
}
