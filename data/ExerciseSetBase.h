#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ExpandedSequence.h"

class Exercise;
class RecordLookup;

// An ordered list of ids with a name: the base of saved sets, routines and calculated sets.
// Converts between a list id (an index into `exerciseIds`) and a continuous id (a position in
// the fully expanded sequence of single exercises that is played). The base works on the list
// as it is; saved sets and routines expand it. Nothing is cached, so every answer reflects the
// records as they are now. The lookup says which ids name saved sets.
class ExerciseSetBase {
  public:
    int id = -1;
    std::string name;
    std::vector<int> exerciseIds;
    // FILETIME of when the user made the saved set or routine; 0 when not known (a record from
    // a file written before this was kept). Sessions that ended before it never count toward
    // the record: the user did them, but not as this set or routine.
    int64_t createdSerializable = 0;

    virtual ~ExerciseSetBase() = default;

    // The expanded sequence, held as runs; what every count and position question works on.
    virtual ExpandedSequence Expansion(const RecordLookup& records) const;
    // The expanded sequence step by step (a copy). Its length is the product of a repetition
    // count and the members, so the app asks Expansion instead; this is for small sets.
    virtual std::vector<int> GetAllExerciseIds(const RecordLookup& records) const;
    std::vector<int> GetUniqueExerciseIds(const RecordLookup& records) const;
    int GetExerciseOccurances(const RecordLookup& records, int exerciseId) const;
    int GetExerciseCountAtContinuousId(const RecordLookup& records, int exerciseId, int continuousId) const;
    virtual int GetContinuousIdFromListId(const RecordLookup& records, int listId) const;
    virtual int GetListIdFromContinuousId(const RecordLookup& records, int continuousIndex) const;
    Exercise* GetExerciseAtContinuousId(const RecordLookup& records, int continuousIndex) const;
    // The index should lie in range; outside it the answer is -1 (no exercise).
    virtual int GetExerciseIdAtContinuousId(const RecordLookup& records, int continuousIndex) const;
    virtual int ExerciseCount(const RecordLookup& records) const;

  protected:
    ExerciseSetBase() = default;
    ExerciseSetBase(const ExerciseSetBase&) = default;
    ExerciseSetBase& operator=(const ExerciseSetBase&) = default;
};
