#pragma once

#include <memory>
#include <vector>

#include "data/CalculatedExerciseSet.h"
#include "data/SessionSet.h"

// Everything the history analysis derives from the stored sessions in one run. A group, once
// made, never changes: a run makes new ones for whatever changed and keeps the others, and
// objects handed out earlier stay alive with whoever holds them.
struct DerivedHistory {
    std::vector<std::shared_ptr<SessionSet>> sessionSets;
    std::vector<std::shared_ptr<SessionSet>> sessionSetsForExercises;
    std::vector<std::shared_ptr<SessionSet>> sessionSetsWorkouts;
    std::vector<std::shared_ptr<SessionSet>> sessionSetsForSavedSessionSets;
    std::vector<std::shared_ptr<SessionSet>> sessionSetsForRoutines;
    std::vector<std::shared_ptr<CalculatedExerciseSet>> exerciseSetsBasedOnTags;
    std::shared_ptr<CalculatedExerciseSet> exerciseSetCurrentWorkout;
    std::shared_ptr<CalculatedExerciseSet> exerciseSetTodaysLastWorkout;
};
