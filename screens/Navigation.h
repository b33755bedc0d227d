#pragma once

// How a screen hands over to another: it names the records the next screen needs by id and asks
// for the switch. The records are resolved when the next screen shows; one deleted meanwhile
// sends the user back to the main screen. Screens know this interface only, never each other.
//
// A switch asked for while another is running (a screen that, on showing, has nothing to show)
// is queued and done once the running one has finished, never inside it.
#include <optional>

#include "screens/RoutineRef.h"
#include "screens/Screen.h"

// A record handed to an editor: one that existed before, or one made for this edit (by an add
// button), which cancelling the edit removes again.
enum class EditedRecord { Existing, JustAdded };

class Navigation {
  public:
    virtual ~Navigation() = default;

    virtual void OpenMainInterface() = 0;
    // A screen that takes nothing handed over; one that needs a record goes back to the main
    // screen when opened this way.
    virtual void OpenInterface(Screen screen) = 0;

    // The exercise screen, freshly, as a list entry opens it: nothing of the previous play stays.
    virtual void OpenExercise(int exerciseId) = 0;
    virtual void OpenRoutine(RoutineRef routine, int openedListPosition) = 0;
    virtual void OpenSavedExerciseSet(int savedExerciseSetId, int openedListPosition) = 0;

    // The break before position `nextContinuousId` of the saved set (alone, or inside `routine`).
    virtual void OpenBreak(int savedExerciseSetId, std::optional<RoutineRef> routine,
                           int nextContinuousId) = 0;
    // Back from the break to the exercise screen at `continuousId`, started or not.
    virtual void OpenExerciseAfterBreak(int continuousId, int savedExerciseSetId,
                                        std::optional<RoutineRef> routine, bool startExercise) = 0;

    // The history screen of a routine, a saved set or an exercise.
    virtual void OpenRoutineHistory(RoutineRef routine) = 0;
    virtual void OpenSavedExerciseSetHistory(int savedExerciseSetId) = 0;
    virtual void OpenExerciseHistory(int exerciseId) = 0;

    // The exercise editor on an exercise, from the exercise screen, which keeps what it holds for
    // the return.
    virtual void OpenExerciseEditor(int exerciseId) = 0;
    // The exercise editor from the main screen (an entry's Edit, or a new exercise); it returns
    // to the main screen.
    virtual void OpenExerciseEditorFromMain(int exerciseId, EditedRecord record) = 0;
    // Back from the exercise editor (save or cancel) to the screen it was opened from.
    virtual void CloseExerciseEditor() = 0;
    // The exercise screen lets go of what it holds (its exercise was deleted), with nothing shown.
    virtual void ClearExerciseScreen() = 0;

    // The set and routine editor on a routine (the queue included) or a saved set.
    virtual void OpenRoutineEditor(RoutineRef routine, EditedRecord record) = 0;
    virtual void OpenSavedExerciseSetEditor(int savedExerciseSetId, EditedRecord record) = 0;
};
