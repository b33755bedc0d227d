#pragma once

// What a sort bar needs of the list it sorts, so that the bar is built and tested without the
// whole list: the sorting shown, switching to another, the scroll view it puts back at the top,
// and the seat the bar takes so the list can mark the button of a sorting it switches to itself.
#include "exerciselist/ExerciseListSorting.h"

class ExerciseListSortInterface;
class ScrollView;

class ExerciseListSortTarget {
  public:
    virtual ~ExerciseListSortTarget() = default;
    virtual ExerciseListSorting CurrentSorting() const = 0;
    // Shows the rows again in `sorting`.
    virtual void SetSorting(ExerciseListSorting sorting) = 0;
    virtual ScrollView* scroll() const = 0;
    // The bar that shows this list's sorting; none while no bar does.
    virtual void SetSortInterface(ExerciseListSortInterface* bar) = 0;
    virtual ExerciseListSortInterface* sortBar() const = 0;
};
