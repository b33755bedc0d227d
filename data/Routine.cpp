#include "data/Routine.h"

void Routine::setLastDone(const DateTime& value) {
    const DateTime utc = value.Kind() == DateTimeKind::Local ? value.ToUniversalTime() : value;
    lastDoneSerializable = utc.InstantTicks() - DateTime::FileTimeEpochTicks;
}

#include "data/RecordLookup.h"
#include "data/SavedExerciseSet.h"

namespace {

// The saved set an item names, or none when the item is an exercise.
const SavedExerciseSet* ItemSet(const RecordLookup& records, int id) {
    if (records.IdIsExercise(id)) return nullptr;
    return records.GetSavedExerciseSet(id);
}

// An id that names neither an exercise nor a saved set (the store's repairs keep stored
// routines free of them) is skipped like an empty saved set rather than played.
int ItemLength(const RecordLookup& records, int id) {
    if (records.IdIsExercise(id)) return 1;
    const SavedExerciseSet* set = records.GetSavedExerciseSet(id);
    return set ? set->ExerciseCount() : 0;
}

} // namespace

std::vector<int> Routine::GetAllExerciseIds(const RecordLookup& records) const {
    std::vector<int> all;
    for (int item : exerciseIds) {
        if (records.IdIsExercise(item)) {
            all.push_back(item);
        } else if (const SavedExerciseSet* set = records.GetSavedExerciseSet(item)) {
            const std::vector<int> expanded = set->GetAllExerciseIds(records);
            all.insert(all.end(), expanded.begin(), expanded.end());
        }
    }
    return all;
}

int Routine::ExerciseCount(const RecordLookup& records) const {
    int total = 0;
    for (int item : exerciseIds) total += ItemLength(records, item);
    return total;
}

int Routine::GetContinuousIdFromListId(const RecordLookup& records, int listId) const {
    int sum = 0;
    for (int i = 0; i < static_cast<int>(exerciseIds.size()); ++i) {
        if (i == listId) return sum;
        sum += ItemLength(records, exerciseIds[static_cast<size_t>(i)]);
    }
    return sum - 1;
}

int Routine::GetListIdFromContinuousId(const RecordLookup& records, int continuousIndex) const {
    int sum = 0;
    for (int i = 0; i < static_cast<int>(exerciseIds.size()); ++i) {
        sum += ItemLength(records, exerciseIds[static_cast<size_t>(i)]);
        if (sum > continuousIndex) return i;
    }
    return -1;
}

int Routine::GetExerciseIdAtContinuousId(const RecordLookup& records, int continuousIndex) const {
    if (continuousIndex < 0) return -1;
    int position = 0;
    for (int item : exerciseIds) {
        if (records.IdIsExercise(item)) {
            if (position == continuousIndex) return item;
            ++position;
            continue;
        }
        const SavedExerciseSet* set = records.GetSavedExerciseSet(item);
        if (!set) continue;
        const int n = static_cast<int>(set->exerciseIds.size());
        if (set->defaultReps < 1 || n == 0) continue;
        const int length = n * set->defaultReps;
        if (continuousIndex < position + length) return set->exerciseIds[static_cast<size_t>((continuousIndex - position) % n)];
        position += length;
    }
    return -1;
}

int Routine::GetProgressInSetInRoutine(const RecordLookup& records, int continuousIndex) const {
    const int listId = GetListIdFromContinuousId(records, continuousIndex);
    if (listId < 0 || !ItemSet(records, exerciseIds[static_cast<size_t>(listId)])) return -1;
    return continuousIndex - GetContinuousIdFromListId(records, listId);
}
