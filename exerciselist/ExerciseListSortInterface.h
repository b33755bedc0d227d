#pragma once

// The bar of sort buttons above an exercise list: one button per offered sorting, the selected
// one marked by its image (white, the others black). Pressing a button switches the list to its
// sorting between the two events, so the owning screen can keep what belongs to each sorting
// (the main screen keeps the scroll position); pressing the sorting already shown scrolls the
// list to the top and raises only beforeSorting.
//
// The buttons are made again each time the bar is shown and whenever an offered sorting is
// turned on or off while the bar is shown.
#include <map>
#include <memory>

#include "exerciselist/ExerciseListSortTarget.h"
#include "exerciselist/ExerciseListSorting.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Signal.h"

class MobileVibrate;

class ExerciseListSortInterface {
  public:
    using Sorting = ExerciseListSorting;

    // Names of the parts inside the sort-button template: the button (the template's root when
    // it is one) and the image that marks the selected sorting.
    static constexpr const char* buttonName = "Button";
    static constexpr const char* imageName = "Image";

    // `bar` holds the buttons; its screen's panel `shownWith` showing counts as the bar being
    // shown. Builds the buttons at once when the bar is already on screen.
    ExerciseListSortInterface(Widget& bar, std::shared_ptr<const Widget> sortButtonPrefab,
                              ExerciseListSortTarget& list, MobileVibrate& mobileVibrate, Widget* shownWith);
    ~ExerciseListSortInterface();
    ExerciseListSortInterface(const ExerciseListSortInterface&) = delete;
    ExerciseListSortInterface& operator=(const ExerciseListSortInterface&) = delete;

    // The sort-button label of a sorting; none for ExerciseType, which has no button.
    static const char* SortingLabel(Sorting sorting);

    void OnShow();
    void ClearButtons();
    void SetSortingEnabled(Sorting s, bool enable);
    void SetSorting(Sorting sorting);
    void SetCorrectButtonSelected(Sorting sorting);
    void ButtonVibrate();
    bool IsSortingEnabled(Sorting s) const;

    Signal<Sorting> beforeSorting;
    Signal<Sorting> afterSorting;

    bool sortByLastDone = true;
    bool sortByTag = true;
    bool sortByAlphabetical = true;
    bool sortByRoutine = true;
    bool sortBySavedSetAsSet = true;
    bool sortBySavedSetAsItem = true;

    const std::map<Sorting, std::weak_ptr<Widget>>& buttonImages() const { return buttonImages_; }
    Widget* bar() const { return bar_.lock().get(); }

  private:
    void AddButton(Sorting s);
    void SetCorrectLabel(Sorting sorting, Button& label);
    bool IsEnabled() const;

    std::weak_ptr<Widget> bar_;
    std::shared_ptr<const Widget> sortButtonPrefab_;
    ExerciseListSortTarget& list;
    MobileVibrate& mobileVibrate;
    std::weak_ptr<Widget> shownWith_;
    Signal<>::ListenerId shownListener_ = 0;
    std::map<Sorting, std::weak_ptr<Widget>> buttonImages_;
};
