#pragma once

#include "data/DateTime.h"
#include "data/ExerciseSetBase.h"

// A set derived from the history (a tag group, today's or the current workout). Never stored;
// its positions are plain list indices.
class CalculatedExerciseSet final : public ExerciseSetBase {
  public:
    DateTime startTime;
    DateTime endTime;
};
