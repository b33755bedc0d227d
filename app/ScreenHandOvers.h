#pragma once

// Opening a screen with a record handed over, as a list entry or a button does: the only place
// in the app that knows the screens' hand-over operations. Records are given by id and looked
// up here; the queue is the routine with the id -1. Each returns an empty text when the screen
// opened, else why it could not.
//
// The main screen's actions and the scripts' hand-over commands both go through here, so a
// script's shortcut opens a screen exactly as a tap on the entry does.
#include <string>

#include "navigation/MainScreenActions.h"

class ScreenControllers;
struct AppServices;

namespace ScreenHandOvers {

std::string OpenExercise(const AppServices& services, ScreenControllers& controllers, int exerciseId);
std::string OpenRoutine(const AppServices& services, ScreenControllers& controllers, int routineId,
                        int listPosition);
std::string OpenSavedExerciseSet(const AppServices& services, ScreenControllers& controllers,
                                 int savedExerciseSetId, int listPosition);
std::string OpenRoutineLog(const AppServices& services, ScreenControllers& controllers, int routineId);
std::string OpenSavedExerciseSetLog(const AppServices& services, ScreenControllers& controllers,
                                    int savedExerciseSetId);

// The main screen's ways to the other screens. The editors are not built yet: their panels open
// with nothing handed over.
MainScreenActions MainScreenActionsFor(const AppServices& services, ScreenControllers& controllers);

} // namespace ScreenHandOvers
