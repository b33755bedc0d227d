#pragma once

// The orders an exercise list shows its entries in. Stored by name; a value outside the named
// ones builds no rows.
enum class ExerciseListSorting : int {
    LastDone = 0,
    Tag = 1,
    Alphabetical = 2,
    ExerciseType = 3,
    Routine = 4,
    SavedSetsAsSets = 5,
    SavedSetsAsItems = 6,
};
