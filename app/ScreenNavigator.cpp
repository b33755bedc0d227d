/*
 * Turns each navigation call into a request: the screen to open plus a closure that hands over its
 * ids. Request runs them one at a time, hand-over first, so a screen has its record before its
 * panel opens. The closures look at the attached screen pointers when they run, not when they are
 * made, so a screen attached or detached while a request waits is seen as it then is.
 * ClearExerciseScreen alone works outside this queue.
 */
#include "app/ScreenNavigator.h"

#include "editors/EditExerciseInterface.h"
#include "editors/EditExerciseSetInterface.h"
#include "history/LogInterface.h"
#include "navigation/InterfaceManager.h"
#include "platform/DebugLog.h"
#include "player/BreakInterface.h"
#include "player/ExerciseInterface.h"

ScreenNavigator::ScreenNavigator(InterfaceManager& interfaceManager, DebugLog& log)
    : interfaceManager_(interfaceManager), debugLog_(log) {}

// The outermost call drains the queue; a call made from inside a hand-over or OpenInterface only
// adds its entry and returns. If opening Log makes a handler ask for Main, Main waits in pending_
// and the loop takes it once OpenInterface(Log) has returned.
void ScreenNavigator::Request(Screen screen, std::function<void()> handOver) {
    pending_.push_back({screen, std::move(handOver)});
    if (switching_) return;
    switching_ = true;
    while (!pending_.empty()) {
        // Taken off the queue before it runs, so that pending_ holds just the requests still to
        // come when nested calls append to it.
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        if (next.handOver) next.handOver();
        interfaceManager_.OpenInterface(next.screen);
    }
    switching_ = false;
}

void ScreenNavigator::OpenMainInterface() {
    Request(Screen::Main);
}

void ScreenNavigator::OpenInterface(Screen screen) {
    Request(screen);
}

void ScreenNavigator::OpenFreshExercise(const std::function<void(ExerciseInterface&)>& handOver) {
    // The closure copies handOver, because the caller's function object may be gone by the time a
    // queued request runs.
    Request(Screen::Exercise, [this, handOver] {
        if (!exercise_) {
            debugLog_.LogError("There is no exercise screen to hand the exercise to.");
            return;
        }
        // Clearing must come before the hand-over, or it could wipe what handOver has just set.
        exercise_->ClearStatics();
        handOver(*exercise_);
    });
}

void ScreenNavigator::OpenExercise(int exerciseId) {
    OpenFreshExercise([exerciseId](ExerciseInterface& screen) { screen.SetExercise(exerciseId); });
}

void ScreenNavigator::OpenRoutine(RoutineRef routine, int openedListPosition) {
    OpenFreshExercise([=](ExerciseInterface& screen) { screen.SetRoutine(routine, openedListPosition); });
}

void ScreenNavigator::OpenSavedExerciseSet(int savedExerciseSetId, int openedListPosition) {
    OpenFreshExercise([=](ExerciseInterface& screen) {
        screen.SetSavedExerciseSet(savedExerciseSetId, openedListPosition);
    });
}

void ScreenNavigator::OpenBreak(int savedExerciseSetId, std::optional<RoutineRef> routine,
                                int nextContinuousId) {
    Request(Screen::ExerciseBreak, [=, this] {
        if (break_) break_->Prepare(savedExerciseSetId, routine, nextContinuousId);
    });
}

void ScreenNavigator::OpenExerciseAfterBreak(int continuousId, int savedExerciseSetId,
                                             std::optional<RoutineRef> routine, bool startExercise) {
    // There is no ClearStatics here, unlike in OpenFreshExercise: what the exercise screen held
    // before the break is still there when SetExerciseAfterBreak runs.
    Request(Screen::Exercise, [=, this] {
        if (exercise_)
            exercise_->SetExerciseAfterBreak(continuousId, savedExerciseSetId, routine, startExercise);
    });
}

void ScreenNavigator::OpenRoutineHistory(RoutineRef routine) {
    // The three history requests each write all three fields, so that one names the record and the
    // others are empty or -1. A field left out would keep the filter of an earlier visit.
    Request(Screen::Log, [=, this] {
        if (!log_) return;
        log_->routine = routine;
        log_->savedExerciseSetId = -1;
        log_->exerciseId = -1;
    });
}

void ScreenNavigator::OpenSavedExerciseSetHistory(int savedExerciseSetId) {
    Request(Screen::Log, [=, this] {
        if (!log_) return;
        log_->routine.reset();
        log_->savedExerciseSetId = savedExerciseSetId;
        log_->exerciseId = -1;
    });
}

void ScreenNavigator::OpenExerciseHistory(int exerciseId) {
    Request(Screen::Log, [=, this] {
        if (!log_) return;
        log_->routine.reset();
        log_->savedExerciseSetId = -1;
        log_->exerciseId = exerciseId;
    });
}

void ScreenNavigator::OpenExerciseEditorReturningTo(Screen returnTo, int exerciseId, EditedRecord record) {
    // The return screen and the id are stored inside the closure, so they change when the editor's
    // turn comes, and also when no editor is attached.
    Request(Screen::EditExercise, [=, this] {
        exerciseEditorReturn_ = returnTo;
        exerciseForEditor_ = exerciseId;
        if (exerciseEditor_)
            exerciseEditor_->SetEditingExercise(exerciseId, record == EditedRecord::JustAdded);
    });
}

void ScreenNavigator::OpenExerciseEditor(int exerciseId) {
    OpenExerciseEditorReturningTo(Screen::Exercise, exerciseId, EditedRecord::Existing);
}

void ScreenNavigator::OpenExerciseEditorFromMain(int exerciseId, EditedRecord record) {
    OpenExerciseEditorReturningTo(Screen::Main, exerciseId, record);
}

void ScreenNavigator::CloseExerciseEditor() {
    Request(exerciseEditorReturn_);
}

void ScreenNavigator::ClearExerciseScreen() {
    // Takes effect at once, even during a switch, and opens no panel.
    if (exercise_) exercise_->ClearStatics();
}

void ScreenNavigator::OpenRoutineEditor(RoutineRef routine, EditedRecord record) {
    Request(Screen::EditExerciseSet, [=, this] {
        if (setEditor_) setEditor_->SetEditingRoutine(routine, record == EditedRecord::JustAdded);
    });
}

void ScreenNavigator::OpenSavedExerciseSetEditor(int savedExerciseSetId, EditedRecord record) {
    Request(Screen::EditExerciseSet, [=, this] {
        if (setEditor_)
            setEditor_->SetEditingSavedExerciseSet(savedExerciseSetId, record == EditedRecord::JustAdded);
    });
}
