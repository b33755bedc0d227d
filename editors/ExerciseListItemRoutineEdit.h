#pragma once

// A row of the set and routine editor: in the edited list, an exercise or saved set with its
// duplicate and delete buttons (dragged to reorder); in the add-exercise panel, an entry of the
// exercise list with an add button that says how often the edited list already holds it.
//
// The row finds its parts by name; a part the template does not have is left out (a row of the
// edited list has no add button, a row of the add-exercise panel no duplicate or delete button).
#include <memory>
#include <string>

#include "exerciselist/ExerciseListItemBase.h"

class EditExerciseSetInterface;

class ExerciseListItemRoutineEdit final : public ExerciseListItemBase {
  public:
    static constexpr const char* exerciseNameLabelName = "ExerciseNameLabel";
    static constexpr const char* addButtonName = "ButtonAdd";
    static constexpr const char* buttonImageName = "ButtonImage";
    static constexpr const char* duplicateButtonName = "ButtonDuplicate";
    static constexpr const char* deleteButtonName = "ButtonDelete";

    ExerciseListItemRoutineEdit(Widget& row, const ExerciseListServices& services);

    void SetExercise(const std::shared_ptr<Exercise>& e) override;
    void SetSavedExerciseSet(const std::shared_ptr<SavedExerciseSet>& s) override;
    void UpdateDisplay() override;

    void SetRoutineInterface(EditExerciseSetInterface* screen) { routineInterface = screen; }
    void HideModificationButtons(bool hide);
    void RemoveExercise();
    void DuplicateExercise();
    void AddThisExerciseToRoutine();
    void ButtonVibrate();

    EditExerciseSetInterface* screen() const { return routineInterface; }

  private:
    int SiblingIndex() const;

    EditExerciseSetInterface* routineInterface = nullptr;
    std::weak_ptr<Widget> exerciseNameLabel;
    std::weak_ptr<Widget> buttonLabel;
    std::weak_ptr<Widget> buttonImage;
    std::weak_ptr<Widget> duplicateButton;
    std::weak_ptr<Widget> deleteButton;
};
