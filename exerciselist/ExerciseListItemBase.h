#pragma once

// The base of every entry controller of an exercise list. What an entry stands for follows from
// which records are set:
//  - an exercise: the exercise by itself
//  - an exercise and a routine (and a position): that step of the routine
//  - a saved set and a routine (and a position): the set at that step of the routine
//  - an exercise and a saved set (and a position): that member of the set
//  - a saved set at position 0: the set by itself
//
// The store owns the records; an entry keeps them weakly, so a record removed while the entry
// exists reads as none. The row's widgets belong to the list's container and may be destroyed
// by a rebuild before the controller is; the controller then shows nothing.
#include <memory>

#include "exerciselist/ExerciseListServices.h"
#include "platform/ui/Widget.h"

class Exercise;
class Routine;
class SavedExerciseSet;

class ExerciseListItemBase : public std::enable_shared_from_this<ExerciseListItemBase> {
  public:
    ExerciseListItemBase(Widget& row, const ExerciseListServices& services);
    virtual ~ExerciseListItemBase() = default;
    ExerciseListItemBase(const ExerciseListItemBase&) = delete;
    ExerciseListItemBase& operator=(const ExerciseListItemBase&) = delete;

    virtual void SetListPosition(int position) { listPosition = position; }
    virtual void SetExercise(const std::shared_ptr<Exercise>& e) { exercise_ = e; }
    virtual void SetRoutine(const std::shared_ptr<Routine>& r) { routine_ = r; }
    virtual void SetSavedExerciseSet(const std::shared_ptr<SavedExerciseSet>& s) { savedExerciseSet_ = s; }
    virtual void UpdateDisplay() {}
    virtual void MakeItemSelected() {}

    int GetListPosition() const { return listPosition; }
    Exercise* exercise() const { return exercise_.lock().get(); }
    Routine* routine() const { return routine_.lock().get(); }
    SavedExerciseSet* savedExerciseSet() const { return savedExerciseSet_.lock().get(); }
    Widget* row() const { return row_.lock().get(); }

  protected:
    // The first widget of that name below the row; none when the template has no such part.
    std::weak_ptr<Widget> PartOf(const char* name) const;

    ExerciseListServices services;
    int listPosition = -1;

  private:
    std::weak_ptr<Widget> row_;
    std::weak_ptr<Exercise> exercise_;
    std::weak_ptr<Routine> routine_;
    std::weak_ptr<SavedExerciseSet> savedExerciseSet_;
};
