#pragma once

// The set and routine editor's panel written in code: the editing view (name, rounds, automatic
// continuation and break, the rows to drag, the add button, save / cancel / delete and the
// confirmation) and the add-exercise view with its sort bar and list.
#include <functional>
#include <memory>

#include "editors/EditExerciseSetInterface.h"

class EditExerciseSetScreenLayout {
  public:
    static constexpr const char* rowsPath = "EditInterface/ExerciseListScroll/ExerciseListParent";

    static EditExerciseSetInterfaceWidgets Build(Widget& panel);
    static EditExerciseSetLayout ListLayout(std::function<void()> waitForDragInteraction);
    static void Bind(Widget& panel, EditExerciseSetInterface& controller);
    static std::unique_ptr<EditExerciseSetInterface> Create(Widget& panel,
                                                            const EditExerciseSetInterfaceServices& services,
                                                            std::function<void()> waitForDragInteraction);
};
