/*
 * Answers count and position questions for a plain list of ids, where list ids and continuous ids
 * are the same number. The counting methods go through the virtual Expansion, so a class that
 * overrides it changes their answers without overriding them. Counts are 64-bit inside and clamped
 * to int on the way out.
 */
#include "data/ExerciseSetBase.h"

#include <algorithm>
#include <limits>

#include "data/RecordLookup.h"

ExpandedSequence ExerciseSetBase::Expansion(const RecordLookup&) const {
    ExpandedSequence sequence;
    sequence.Append(exerciseIds, 1);
    return sequence;
}

std::vector<int> ExerciseSetBase::GetAllExerciseIds(const RecordLookup&) const {
    return exerciseIds;
}

// Occurrences lists each id once, in order of first appearance, so no search for duplicates is
// needed here.
std::vector<int> ExerciseSetBase::GetUniqueExerciseIds(const RecordLookup& records) const {
    std::vector<int> unique;
    for (const ExpandedSequence::Occurrence& occurrence : Expansion(records).Occurrences())
        unique.push_back(occurrence.exerciseId);
    return unique;
}

int ExerciseSetBase::GetExerciseOccurances(const RecordLookup& records, int exerciseId) const {
    return ClampToInt(Expansion(records).OccurrencesOf(exerciseId));
}

int ExerciseSetBase::GetExerciseCountAtContinuousId(const RecordLookup& records, int exerciseId,
                                                    int continuousId) const {
    return ClampToInt(Expansion(records).CountUpTo(exerciseId, continuousId));
}

// Nothing is expanded here, so both conversions hand the index back unchanged and without a range
// check.
int ExerciseSetBase::GetContinuousIdFromListId(const RecordLookup&, int listId) const {
    return listId;
}

int ExerciseSetBase::GetListIdFromContinuousId(const RecordLookup&, int continuousIndex) const {
    return continuousIndex;
}

// The id comes from the virtual lookup, so an index out of range reaches the record lookup as id
// -1.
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
