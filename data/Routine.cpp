#include "data/Routine.h"

#include <algorithm>
#include <limits>

#include "data/RecordLookup.h"
#include "data/SavedExerciseSet.h"

namespace {

// The saved set an item names, or none when the item is an exercise.
const SavedExerciseSet* ItemSet(const RecordLookup& records, int id) {
    if (records.IdIsExercise(id)) return nullptr;
    return records.GetSavedExerciseSet(id);
}

// Lengths are summed in 64 bits: a damaged file can give a set a repetition count large enough
// to overflow an int, and the routine must still answer without undefined behaviour.
int64_t ItemLength(const RecordLookup& records, int id) {
    if (records.IdIsExercise(id)) return 1;
    // An id that names neither an exercise nor a saved set (the store's repairs keep stored
    // routines free of them, the queue may briefly hold one) is skipped like an empty set.
    const SavedExerciseSet* set = records.GetSavedExerciseSet(id);
    return set ? static_cast<int64_t>(set->exerciseIds.size()) * set->defaultReps : 0;
}

} // namespace

void Routine::setLastDone(const DateTime& value) {
    const DateTime utc = value.Kind() == DateTimeKind::Local ? value.ToUniversalTime() : value;
    lastDoneSerializable = utc.InstantTicks() - DateTime::FileTimeEpochTicks;
}

ExpandedSequence Routine::Expansion(const RecordLookup& records) const {
    ExpandedSequence sequence;
    for (int item : exerciseIds) {
        if (records.IdIsExercise(item)) {
            sequence.AppendSingle(item);
        } else if (const SavedExerciseSet* set = records.GetSavedExerciseSet(item)) {
            sequence.Append(set->Expansion(records));
        }
    }
    return sequence;
}

std::vector<int> Routine::GetAllExerciseIds(const RecordLookup& records) const {
    return Expansion(records).ToList();
}

int Routine::ExerciseCount(const RecordLookup& records) const {
    int64_t total = 0;
    for (int item : exerciseIds)
        total += ItemLength(records, item);
    return ClampToInt(total);
}

int Routine::GetContinuousIdFromListId(const RecordLookup& records, int listId) const {
    int64_t sum = 0;
    for (int i = 0; i < static_cast<int>(exerciseIds.size()); ++i) {
        if (i == listId) return ClampToInt(sum);
        sum += ItemLength(records, exerciseIds[static_cast<size_t>(i)]);
    }
    return ClampToInt(sum - 1);
}

int Routine::GetListIdFromContinuousId(const RecordLookup& records, int continuousIndex) const {
    int64_t sum = 0;
    for (int i = 0; i < static_cast<int>(exerciseIds.size()); ++i) {
        sum += ItemLength(records, exerciseIds[static_cast<size_t>(i)]);
        if (sum > continuousIndex) return i;
    }
    return -1;
}

int Routine::GetExerciseIdAtContinuousId(const RecordLookup& records, int continuousIndex) const {
    if (continuousIndex < 0) return -1;
    int64_t position = 0;
    for (int item : exerciseIds) {
        if (records.IdIsExercise(item)) {
            if (position == continuousIndex) return item;
            ++position;
            continue;
        }
        const SavedExerciseSet* set = records.GetSavedExerciseSet(item);
        if (!set) continue;
        const int64_t n = static_cast<int64_t>(set->exerciseIds.size());
        if (set->defaultReps < 1 || n == 0) continue;
        const int64_t length = n * set->defaultReps;
        if (continuousIndex < position + length)
            return set->exerciseIds[static_cast<size_t>((continuousIndex - position) % n)];
        position += length;
    }
    return -1;
}

int Routine::GetProgressInSetInRoutine(const RecordLookup& records, int continuousIndex) const {
    const int listId = GetListIdFromContinuousId(records, continuousIndex);
    if (listId < 0 || !ItemSet(records, exerciseIds[static_cast<size_t>(listId)])) return -1;
    return continuousIndex - GetContinuousIdFromListId(records, listId);
}
