#pragma once

#include <cstdint>

#include "data/DateTime.h"
#include "data/ExerciseSetBase.h"

// A programme: exercises and whole saved sets, played in list order. The store's in-memory
// queue is a routine too (id -1, named "Queue").
class Routine final : public ExerciseSetBase {
  public:
    int64_t lastDoneSerializable = 0; // FILETIME

    // The stored instant as UTC, with no zone conversion.
    DateTime lastDone() const { return DateTime::FromFileTimeUtc(lastDoneSerializable); }
    // A local value is converted to UTC; any other kind is taken as UTC as it is.
    void setLastDone(const DateTime& value);
    bool isQueue() const { return id == -1 && name == "Queue"; }

    ExpandedSequence Expansion(const RecordLookup& records) const override;
    std::vector<int> GetAllExerciseIds(const RecordLookup& records) const override;
    int GetContinuousIdFromListId(const RecordLookup& records, int listId) const override;
    int GetListIdFromContinuousId(const RecordLookup& records, int continuousIndex) const override;
    int GetExerciseIdAtContinuousId(const RecordLookup& records, int continuousIndex) const override;
    int ExerciseCount(const RecordLookup& records) const override;
    // 0-based position of a continuous index within the saved set that holds it; -1 when the
    // item there is a single exercise. The index must lie within the routine.
    int GetProgressInSetInRoutine(const RecordLookup& records, int continuousIndex) const;
};
