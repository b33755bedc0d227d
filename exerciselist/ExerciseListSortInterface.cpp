/*
 * Builds the sort buttons from a cloned template and passes presses on to the list. OnShow is the
 * one path that makes them: it empties the bar, adds a button for each enabled sorting in
 * `buttonOrder`, then colours the images. AddButton records each image under its sorting, and
 * SetCorrectButtonSelected later walks that map. The bar registers itself with the list, which can
 * thereby reach it to mark a new selection.
 */
#include "exerciselist/ExerciseListSortInterface.h"

#include "input/MobileVibrate.h"
#include "platform/ui/ScrollView.h"

namespace {

// The order the bar offers its buttons in.
constexpr ExerciseListSorting buttonOrder[] = {
    ExerciseListSorting::Alphabetical,    ExerciseListSorting::Tag,
    ExerciseListSorting::LastDone,        ExerciseListSorting::Routine,
    ExerciseListSorting::SavedSetsAsSets, ExerciseListSorting::SavedSetsAsItems,
};

} // namespace

ExerciseListSortInterface::ExerciseListSortInterface(Widget& bar_widget,
                                                     std::shared_ptr<const Widget> sortButtonPrefab,
                                                     ExerciseListSortTarget& list_,
                                                     MobileVibrate& mobileVibrate_, Widget* shownWith)
    : bar_(bar_widget.Handle()), sortButtonPrefab_(std::move(sortButtonPrefab)), list(list_),
      mobileVibrate(mobileVibrate_) {
    // The list and the signal both end up holding this object's bare address, which is why the
    // destructor has to undo the two registrations. The list is held by reference and must outlive
    // the bar.
    list.SetSortInterface(this);
    Widget* trigger = shownWith ? shownWith : &bar_widget;
    shownWith_ = trigger->Handle();
    shownListener_ = trigger->onShown.Add([this] { OnShow(); });
    if (IsEnabled()) OnShow();
}

ExerciseListSortInterface::~ExerciseListSortInterface() {
    if (auto trigger = shownWith_.lock()) trigger->onShown.Remove(shownListener_);
    // The seat is given up only if this bar still holds it. When a second bar has registered with
    // the same list in the meantime, destroying the first leaves the second in place.
    if (list.sortBar() == this) list.SetSortInterface(nullptr);
}

// Both saved-set sortings share one label, so the text cannot identify a sorting. Callers must be
// ready for null.
const char* ExerciseListSortInterface::SortingLabel(Sorting sorting) {
    switch (sorting) {
    case Sorting::LastDone:
        return "Last done";
    case Sorting::Tag:
        return "Tags";
    case Sorting::Alphabetical:
        return "A-Z";
    case Sorting::Routine:
        return "Routines";
    case Sorting::SavedSetsAsSets:
    case Sorting::SavedSetsAsItems:
        return "Sets";
    case Sorting::ExerciseType:
        break;
    }
    return nullptr;
}

bool ExerciseListSortInterface::IsEnabled() const {
    Widget* widget = bar();
    return widget && widget->IsShownInHierarchy();
}

bool ExerciseListSortInterface::IsSortingEnabled(Sorting s) const {
    switch (s) {
    case Sorting::LastDone:
        return sortByLastDone;
    case Sorting::Tag:
        return sortByTag;
    case Sorting::Alphabetical:
        return sortByAlphabetical;
    case Sorting::Routine:
        return sortByRoutine;
    case Sorting::SavedSetsAsSets:
        return sortBySavedSetAsSet;
    case Sorting::SavedSetsAsItems:
        return sortBySavedSetAsItem;
    case Sorting::ExerciseType:
        break;
    }
    return false;
}

void ExerciseListSortInterface::OnShow() {
    ClearButtons();
    for (Sorting s : buttonOrder)
        if (IsSortingEnabled(s)) AddButton(s);
    // Has to follow the loop, since it colours only images that AddButton has already recorded.
    SetCorrectButtonSelected(list.CurrentSorting());
}

void ExerciseListSortInterface::ClearButtons() {
    buttonImages_.clear();
    // Counting down keeps the remaining indexes valid if destroying a child removes it from the
    // bar: three children are visited as 2, 1, 0. The test precedes the decrement, so an empty bar
    // ends at once without the unsigned index wrapping.
    if (Widget* widget = bar())
        for (size_t i = widget->ChildCount(); i-- > 0;)
            widget->Child(i)->Destroy();
}

void ExerciseListSortInterface::AddButton(Sorting s) {
    Widget* widget = bar();
    if (!widget || !sortButtonPrefab_) return;
    Widget& made = widget->AddChild(sortButtonPrefab_->Clone());
    auto* button = dynamic_cast<Button*>(&made);
    if (!button) button = made.FindAs<Button>(buttonName);
    if (button) {
        button->AddClickAction([this, s] {
            SetSorting(s);
            ButtonVibrate();
        });
        SetCorrectLabel(s, *button);
    }
    // Recorded even if no button was found. A template without the image still yields a working
    // button, just without a selection mark.
    if (Widget* image = made.FindDescendant(imageName)) buttonImages_[s] = image->Handle();
}

void ExerciseListSortInterface::SetCorrectLabel(Sorting sorting, Button& label) {
    if (const char* text = SortingLabel(sorting)) label.caption = text;
}

// Prefer this to writing the public flags directly, which would not rebuild a visible bar. While
// the bar is hidden only the flag changes, and the next OnShow picks it up.
void ExerciseListSortInterface::SetSortingEnabled(Sorting s, bool enable) {
    switch (s) {
    case Sorting::LastDone:
        sortByLastDone = enable;
        break;
    case Sorting::Tag:
        sortByTag = enable;
        break;
    case Sorting::Alphabetical:
        sortByAlphabetical = enable;
        break;
    case Sorting::Routine:
        sortByRoutine = enable;
        break;
    case Sorting::SavedSetsAsSets:
        sortBySavedSetAsSet = enable;
        break;
    case Sorting::SavedSetsAsItems:
        sortBySavedSetAsItem = enable;
        break;
    case Sorting::ExerciseType:
        return;
    }
    if (IsEnabled()) OnShow();
}

void ExerciseListSortInterface::SetSorting(Sorting sorting) {
    if (sorting == list.CurrentSorting()) {
        // Scrolling comes before the event, so a listener that stores the scroll position reads
        // the top and not the old place.
        if (ScrollView* scroll = list.scroll()) scroll->SetVerticalNormalizedPosition(1.0f);
        beforeSorting.Invoke(sorting);
        return;
    }
    // During this event the list still reports the old sorting. Going from Tag to LastDone,
    // listeners receive LastDone while CurrentSorting() is Tag; by `afterSorting` the switch has
    // been requested.
    beforeSorting.Invoke(sorting);
    list.SetSorting(sorting);
    afterSorting.Invoke(sorting);
}

// A sorting without a button, such as a disabled one, matches no key and leaves every image black.
void ExerciseListSortInterface::SetCorrectButtonSelected(Sorting sorting) {
    for (const auto& [key, handle] : buttonImages_)
        if (auto* image = dynamic_cast<Image*>(handle.lock().get()))
            image->color = key == sorting ? Color::White() : Color::Black();
}

void ExerciseListSortInterface::ButtonVibrate() {
    mobileVibrate.Tap();
}
