/*
 * Names a routine by id or as the queue, and looks it up again later.
 */
#include "screens/RoutineRef.h"

#include "store/ExerciseManager.h"

RoutineRef RoutineRef::Of(const Routine& routine) {
    return routine.isQueue() ? Queue() : Stored(routine.id);
}

Routine* RoutineRef::Resolve(ExerciseManager& store) const {
    return queue_ ? &store.queueRoutine() : store.GetRoutine(id_);
}
