/*
 * Drives one row of the set and routine editor, in the edited list or in the list to add from. It
 * looks up its labels and buttons by name once and skips those it can't reach later. Presses are
 * passed to the editor, which changes the record: removing and duplicating go by the row's
 * position, adding by the exercise or saved set the row holds. UpdateDisplay reads the record back
 * to show how often the entry is in it.
 */
#include "editors/ExerciseListItemRoutineEdit.h"

#include "data/Exercise.h"
#include "data/SavedExerciseSet.h"
#include "editors/EditExerciseSetInterface.h"
#include "input/MobileVibrate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

ExerciseListItemRoutineEdit::ExerciseListItemRoutineEdit(Widget& row, const ExerciseListServices& services_)
    : ExerciseListItemBase(row, services_), exerciseNameLabel(PartOf(exerciseNameLabelName)),
      buttonLabel(PartOf(addButtonName)), buttonImage(PartOf(buttonImageName)),
      duplicateButton(PartOf(duplicateButtonName)), deleteButton(PartOf(deleteButtonName)) {}

void ExerciseListItemRoutineEdit::SetExercise(const std::shared_ptr<Exercise>& e) {
    const std::string name = e && !e->name.empty() ? e->name : "Unnamed exercise";
    ExerciseListItemBase::SetExercise(e);
    if (auto* label = LockedAs<Label>(exerciseNameLabel)) label->text = name;
}

void ExerciseListItemRoutineEdit::SetSavedExerciseSet(const std::shared_ptr<SavedExerciseSet>& s) {
    const std::string name = "Set: " + (s && !s->name.empty() ? s->name : std::string("Unnamed set"));
    ExerciseListItemBase::SetSavedExerciseSet(s);
    if (auto* label = LockedAs<Label>(exerciseNameLabel)) label->text = name;
}

// The delete button decides: a row without one returns before its duplicate button is touched.
void ExerciseListItemRoutineEdit::HideModificationButtons(bool hide) {
    Widget* remove = LockedAs<Widget>(deleteButton);
    if (!remove) return;
    remove->SetShown(!hide);
    if (Widget* duplicate = LockedAs<Widget>(duplicateButton)) duplicate->SetShown(!hide);
}

// Read at each press and not stored, since dragging, adding and removing rows shift positions; -1
// when the row's widget is gone.
int ExerciseListItemRoutineEdit::SiblingIndex() const {
    Widget* widget = row();
    return widget ? widget->GetSiblingIndex() : -1;
}

void ExerciseListItemRoutineEdit::RemoveExercise() {
    if (routineInterface) routineInterface->RemoveExerciseAt(SiblingIndex());
}

void ExerciseListItemRoutineEdit::DuplicateExercise() {
    if (!routineInterface) return;
    if (Exercise* e = exercise())
        routineInterface->DuplicateExercise(*e, SiblingIndex());
    else if (SavedExerciseSet* s = savedExerciseSet())
        routineInterface->DuplicateSavedExerciseSet(*s, SiblingIndex());
}

void ExerciseListItemRoutineEdit::AddThisExerciseToRoutine() {
    if (!routineInterface) return;
    if (Exercise* e = exercise())
        routineInterface->AddExercise(*e);
    else if (SavedExerciseSet* s = savedExerciseSet())
        routineInterface->AddSavedExerciseSet(*s);
    // The add may have changed the count, so the caption has to be worked out again.
    UpdateDisplay();
}

void ExerciseListItemRoutineEdit::UpdateDisplay() {
    auto* button = LockedAs<Button>(buttonLabel);
    if (!button) return;
    const Exercise* e = exercise();
    const SavedExerciseSet* s = savedExerciseSet();
    // A saved set's own entry cannot go into a saved set: sets hold exercises only.
    const bool addable = e || (s && routineInterface && routineInterface->AcceptsSavedExerciseSets());
    button->SetShown(addable);
    auto* image = LockedAs<Image>(buttonImage);
    if (image) image->SetShown(addable);
    if (!addable) return;
    // Exercises and saved sets are counted in the same id list, and without an editor or a record
    // the count stays 0. With exerciseIds 3, 7, 3 the entry with id 3 shows "Added 2x" and one
    // with id 5 shows "Add".
    int count = 0;
    if (const ExerciseSetBase* set = routineInterface ? routineInterface->EditingSet() : nullptr)
        for (int id : set->exerciseIds)
            if ((e && id == e->id) || (s && id == s->id)) ++count;
    button->caption = count == 0 ? "Add" : "Added " + std::to_string(count) + "x";
    // Both are buttons to press again: a grey caption would read as disabled. What the list
    // holds shows in the mark beneath, which only an added entry has.
    button->captionColor = Color::White();
    if (image) image->color = count == 0 ? Color::Clear() : Color::White();
}

void ExerciseListItemRoutineEdit::ButtonVibrate() {
    services.mobileVibrate.Tap();
}
