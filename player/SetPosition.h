#pragma once

// Where a performance stands in the saved set or routine being played, and the line that says
// so: "Exercise 2 out of 3 in set.", or inside a routine "Exercise 1 out of 3 in set and 2 out
// of 4 in routine." when the position lies in one of the routine's saved sets. Shared by the
// exercise and break screens; it shows nothing itself.
#include <string>

class ExerciseManager;
class ExerciseSetBase;
class Routine;
class SavedExerciseSet;

struct SetPosition {
    std::string line;
    // The routine's saved set the position lies in; none outside a routine or between its sets.
    SavedExerciseSet* savedSetInRoutine = nullptr;
};

// `exerciseSet` is what is played: the routine itself when `routine` is set.
SetPosition DescribeSetPosition(const ExerciseManager& store, const ExerciseSetBase& exerciseSet,
                                const Routine* routine, int continuousId);
