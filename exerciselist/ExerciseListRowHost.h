#pragma once

// What list rows ask of the screen that owns the list: keep only one row at a time with its
// options open, open the exercise screen for an entry, and the navigation the rows hand over
// through. The main screen's controller hosts its list; a screen whose rows lead nowhere (the set
// editor's add-exercise panel) answers with nothing.
class ExerciseListItemBase;
class ExerciseListSet;
class Navigation;

class ExerciseListRowHost {
  public:
    virtual ~ExerciseListRowHost() = default;
    // Close whatever row had its options open, and remember this one.
    virtual void SetOpenOptions(ExerciseListItemBase& item) = 0;
    virtual void SetOpenOptions(ExerciseListSet& set) = 0;
    virtual void OpenExerciseForExerciseListItem(const ExerciseListItemBase& item) = 0;
    // None where the rows lead nowhere.
    virtual Navigation* RowNavigation() const = 0;
};
