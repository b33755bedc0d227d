#pragma once

#include "data/ExerciseSetBase.h"

// A circuit: its member exercises played `defaultReps` times in a row (member-major within
// each round). Members are exercise ids only.
class SavedExerciseSet final : public ExerciseSetBase {
  public:
    int defaultReps = 3;
    bool autoContinue = false;
    int breakTime = 60; // whole seconds

    ExpandedSequence Expansion(const RecordLookup& records) const override;
    std::vector<int> GetAllExerciseIds(const RecordLookup& records) const override;
    int GetListIdFromContinuousId(const RecordLookup& records, int continuousIndex) const override;
    int GetExerciseIdAtContinuousId(const RecordLookup& records, int continuousIndex) const override;
    int ExerciseCount(const RecordLookup& records) const override;
    // Members times repetitions; needs no lookup.
    int ExerciseCount() const;
};
