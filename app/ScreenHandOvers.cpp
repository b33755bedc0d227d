#include "app/ScreenHandOvers.h"

#include <functional>

#include "app/AppServices.h"
#include "app/ScreenControllers.h"
#include "history/LogInterface.h"
#include "navigation/InterfaceManager.h"
#include "platform/DebugLog.h"
#include "player/ExerciseInterface.h"
#include "store/ExerciseManager.h"

namespace ScreenHandOvers {
namespace {

Routine* RoutineOf(ExerciseManager& store, int routineId) {
    if (routineId == store.queueRoutine().id) return &store.queueRoutine();
    return store.GetRoutine(routineId);
}

// A new hand-over replaces whatever the exercise screen had open before.
std::string OpenExerciseScreen(const AppServices& services, ScreenControllers& controllers,
                               const std::function<void(ExerciseInterface&)>& handOver) {
    auto* screen = controllers.Find<ExerciseInterface>();
    if (!screen) return "there is no exercise screen";
    screen->ClearStatics();
    handOver(*screen);
    services.interfaceManager.OpenInterface(Screen::Exercise);
    return {};
}

std::string OpenLog(const AppServices& services, ScreenControllers& controllers, Routine* routine,
                    SavedExerciseSet* set) {
    auto* log = controllers.Find<LogInterface>();
    if (!log) return "there is no history screen";
    log->routine = routine;
    log->savedExerciseSet = routine ? nullptr : set;
    services.interfaceManager.OpenInterface(Screen::Log);
    return {};
}

// A hand-over the user asked for by a tap: what failed goes to the debug log.
void Logged(const AppServices& services, const std::string& error) {
    if (!error.empty()) services.log.LogError("Unable to open the screen: " + error + ".");
}

} // namespace

std::string OpenExercise(const AppServices& services, ScreenControllers& controllers, int exerciseId) {
    Exercise* exercise = services.store.GetExercise(exerciseId);
    if (!exercise) return "there is no exercise " + std::to_string(exerciseId);
    return OpenExerciseScreen(services, controllers,
                              [exercise](ExerciseInterface& screen) { screen.SetExercise(exercise); });
}

std::string OpenRoutine(const AppServices& services, ScreenControllers& controllers, int routineId,
                        int listPosition) {
    Routine* routine = RoutineOf(services.store, routineId);
    if (!routine) return "there is no routine " + std::to_string(routineId);
    return OpenExerciseScreen(services, controllers,
                              [=](ExerciseInterface& screen) { screen.SetRoutine(routine, listPosition); });
}

std::string OpenSavedExerciseSet(const AppServices& services, ScreenControllers& controllers,
                                 int savedExerciseSetId, int listPosition) {
    SavedExerciseSet* set = services.store.GetSavedExerciseSet(savedExerciseSetId);
    if (!set) return "there is no saved set " + std::to_string(savedExerciseSetId);
    return OpenExerciseScreen(services, controllers, [=](ExerciseInterface& screen) {
        screen.SetSavedExerciseSet(set, listPosition);
    });
}

std::string OpenRoutineLog(const AppServices& services, ScreenControllers& controllers, int routineId) {
    Routine* routine = RoutineOf(services.store, routineId);
    if (!routine) return "there is no routine " + std::to_string(routineId);
    return OpenLog(services, controllers, routine, nullptr);
}

std::string OpenSavedExerciseSetLog(const AppServices& services, ScreenControllers& controllers,
                                    int savedExerciseSetId) {
    SavedExerciseSet* set = services.store.GetSavedExerciseSet(savedExerciseSetId);
    if (!set) return "there is no saved set " + std::to_string(savedExerciseSetId);
    return OpenLog(services, controllers, nullptr, set);
}

MainScreenActions MainScreenActionsFor(const AppServices& services, ScreenControllers& controllers) {
    const AppServices* s = &services;
    ScreenControllers* c = &controllers;
    MainScreenActions actions;
    actions.openExercise = [s, c](int id) { Logged(*s, OpenExercise(*s, *c, id)); };
    actions.openRoutine = [s, c](int id, int position) { Logged(*s, OpenRoutine(*s, *c, id, position)); };
    actions.openSavedExerciseSet = [s, c](int id, int position) {
        Logged(*s, OpenSavedExerciseSet(*s, *c, id, position));
    };
    actions.editExercise = [s](int, bool) { s->interfaceManager.OpenInterface(Screen::EditExercise); };
    actions.editRoutine = [s](int, bool) { s->interfaceManager.OpenInterface(Screen::EditExerciseSet); };
    actions.editSavedExerciseSet = [s](int, bool) {
        s->interfaceManager.OpenInterface(Screen::EditExerciseSet);
    };
    actions.showRoutineLog = [s, c](int id) { Logged(*s, OpenRoutineLog(*s, *c, id)); };
    actions.showSavedExerciseSetLog = [s, c](int id) { Logged(*s, OpenSavedExerciseSetLog(*s, *c, id)); };
    actions.openTools = [s] { s->interfaceManager.OpenInterface(Screen::Tools); };
    return actions;
}

} // namespace ScreenHandOvers
