/*
 * Each override adds one line to `opened`, so the order of the lines is the order of the calls.
 * Name and Added build the parts that several lines share, which keeps a routine or a new record
 * worded alike wherever it appears. Nothing here clears the list or acts on a call.
 */
#pragma once

// A navigation that opens nothing and writes down every hand-over it is asked for, one line each
// ("routine 20 at 1", "edit set 2 new", "log queue"), so a test reads where a screen sent the user.
#include <string>
#include <vector>

#include "screens/Navigation.h"

class RecordingNavigation final : public Navigation {
  public:
    std::vector<std::string> opened;

    void OpenMainInterface() override { opened.push_back("main"); }
    void OpenInterface(Screen screen) override {
        // The screen is written as its enum number, so reordering Screen changes these lines.
        opened.push_back("screen " + std::to_string(static_cast<int>(screen)));
    }
    void OpenExercise(int exerciseId) override { opened.push_back("exercise " + std::to_string(exerciseId)); }
    void OpenRoutine(RoutineRef routine, int openedListPosition) override {
        opened.push_back(Name(routine) + " at " + std::to_string(openedListPosition));
    }
    void OpenSavedExerciseSet(int savedExerciseSetId, int openedListPosition) override {
        opened.push_back("set " + std::to_string(savedExerciseSetId) + " at " +
                         std::to_string(openedListPosition));
    }
    // The routine is left out of the line, so breaks that differ only in it read alike. Set 5 with
    // next id 3 gives "break set 5 before 3".
    void OpenBreak(int savedExerciseSetId, std::optional<RoutineRef>, int nextContinuousId) override {
        opened.push_back("break set " + std::to_string(savedExerciseSetId) + " before " +
                         std::to_string(nextContinuousId));
    }
    void OpenExerciseAfterBreak(int continuousId, int savedExerciseSetId, std::optional<RoutineRef>,
                                bool startExercise) override {
        // For set 5 and id 3 this gives "after break set 5 at 3", with " started" at the end if
        // the exercise is to start at once.
        opened.push_back("after break set " + std::to_string(savedExerciseSetId) + " at " +
                         std::to_string(continuousId) + (startExercise ? " started" : ""));
    }
    void OpenRoutineHistory(RoutineRef routine) override { opened.push_back("log " + Name(routine)); }
    void OpenSavedExerciseSetHistory(int savedExerciseSetId) override {
        opened.push_back("log set " + std::to_string(savedExerciseSetId));
    }
    void OpenExerciseHistory(int exerciseId) override {
        opened.push_back("log exercise " + std::to_string(exerciseId));
    }
    void OpenExerciseEditor(int exerciseId) override {
        // The ending tells this from OpenExerciseEditorFromMain, which writes "edit exercise 7" or
        // "edit exercise 7 new".
        opened.push_back("edit exercise " + std::to_string(exerciseId) + " from play");
    }
    void OpenExerciseEditorFromMain(int exerciseId, EditedRecord record) override {
        opened.push_back("edit exercise " + std::to_string(exerciseId) + Added(record));
    }
    void CloseExerciseEditor() override { opened.push_back("close editor"); }
    void ClearExerciseScreen() override { opened.push_back("clear exercise screen"); }
    void OpenRoutineEditor(RoutineRef routine, EditedRecord record) override {
        opened.push_back("edit " + Name(routine) + Added(record));
    }
    void OpenSavedExerciseSetEditor(int savedExerciseSetId, EditedRecord record) override {
        opened.push_back("edit set " + std::to_string(savedExerciseSetId) + Added(record));
    }

  private:
    static std::string Name(const RoutineRef& routine) {
        // The queue is tested first, so Id() is not asked of it.
        return routine.IsQueue() ? "queue" : "routine " + std::to_string(routine.Id());
    }
    // The space is part of the text, so callers append it as it is; a value other than JustAdded
    // adds nothing.
    static const char* Added(EditedRecord record) { return record == EditedRecord::JustAdded ? " new" : ""; }
};
