#pragma once

// Where the main screen and its list rows send the user. Each hands over record ids only; the
// receiving screen looks the record up when it opens. The queue is the routine with the id -1.
// An action left empty does nothing.
#include <functional>

struct MainScreenActions {
    // The exercise screen on one exercise by itself.
    std::function<void(int exerciseId)> openExercise;
    // The exercise screen inside a routine or a saved set, at a position of its own list.
    std::function<void(int routineId, int listPosition)> openRoutine;
    std::function<void(int savedExerciseSetId, int listPosition)> openSavedExerciseSet;
    // The editors; `justAdded` says the record was made for this edit, so cancelling removes it.
    std::function<void(int exerciseId, bool justAdded)> editExercise;
    std::function<void(int routineId, bool justAdded)> editRoutine;
    std::function<void(int savedExerciseSetId, bool justAdded)> editSavedExerciseSet;
    // The history screen of a routine, a saved set or an exercise.
    std::function<void(int routineId)> showRoutineLog;
    std::function<void(int savedExerciseSetId)> showSavedExerciseSetLog;
    std::function<void(int exerciseId)> showExerciseLog;
    std::function<void()> openTools;
};
