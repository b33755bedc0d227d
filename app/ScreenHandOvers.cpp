/*
 * Fills the main screen's set of actions with closures that each make one call to the app's
 * navigation. Before the call, a routine's id is turned into a RoutineRef and the justAdded flag
 * into an EditedRecord.
 */
#include "app/ScreenHandOvers.h"

#include "services/AppServices.h"
#include "services/Navigation.h"
#include "services/RoutineRef.h"
#include "store/ExerciseManager.h"

namespace ScreenHandOvers {
namespace {

// The queue is recognised by comparing with the store's own queue routine; any other id is taken
// to be a stored routine, with no lookup here.
RoutineRef RoutineOf(const ExerciseManager& store, int routineId) {
    return routineId == store.queueRoutine().id ? RoutineRef::Queue() : RoutineRef::Stored(routineId);
}

} // namespace

MainScreenActions MainScreenActionsFor(const AppServices& services) {
    // The closures copy this pointer, so the services must outlive the actions. The store is read
    // when an action runs, not when it is made.
    const AppServices* s = &services;
    MainScreenActions actions;
    actions.openExercise = [s](int id) { s->navigation.OpenExercise(id); };
    actions.openRoutine = [s](int id, int position) {
        s->navigation.OpenRoutine(RoutineOf(s->store, id), position);
    };
    actions.openSavedExerciseSet = [s](int id, int position) {
        s->navigation.OpenSavedExerciseSet(id, position);
    };
    auto record = [](bool justAdded) { return justAdded ? EditedRecord::JustAdded : EditedRecord::Existing; };
    actions.editExercise = [s, record](int id, bool justAdded) {
        s->navigation.OpenExerciseEditorFromMain(id, record(justAdded));
    };
    actions.editRoutine = [s, record](int id, bool justAdded) {
        s->navigation.OpenRoutineEditor(RoutineOf(s->store, id), record(justAdded));
    };
    actions.editSavedExerciseSet = [s, record](int id, bool justAdded) {
        s->navigation.OpenSavedExerciseSetEditor(id, record(justAdded));
    };
    actions.showRoutineLog = [s](int id) { s->navigation.OpenRoutineHistory(RoutineOf(s->store, id)); };
    actions.showSavedExerciseSetLog = [s](int id) { s->navigation.OpenSavedExerciseSetHistory(id); };
    actions.showExerciseLog = [s](int id) { s->navigation.OpenExerciseHistory(id); };
    actions.openTools = [s] { s->navigation.OpenInterface(Screen::Tools); };
    return actions;
}

} // namespace ScreenHandOvers
