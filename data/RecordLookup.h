#pragma once

class Exercise;
class SavedExerciseSet;

// What the position arithmetic of sets and routines needs to know about other records:
// whether an id names an exercise, and the saved set an id names. The store implements it;
// tests and the analysis can use a small table of their own.
class RecordLookup {
  public:
    virtual ~RecordLookup() = default;
    virtual bool IdIsExercise(int exerciseId) const = 0;
    virtual Exercise* GetExercise(int exerciseId) const = 0;
    virtual SavedExerciseSet* GetSavedExerciseSet(int savedExerciseSetId) const = 0;
};
