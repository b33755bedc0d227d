/*
 * Runs the main screen: it owns the exercise list and the sort bar that acts on it, and it is the
 * host the rows call back. A change of sorting saves the scroll position before it and, after it,
 * stores the new sorting, restores that sorting's position and refreshes the title and the
 * empty-state panels. Showing the panel rebuilds the rows. The add buttons store a new record
 * first and then open its editor by id.
 */
#include "navigation/MainInterface.h"

#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "exerciselist/ExerciseListSet.h"
#include "input/MobileVibrate.h"
#include "navigation/ExerciseListItem.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "screens/Navigation.h"
#include "screens/RoutineRef.h"
#include "store/ExerciseManager.h"

std::string MainInterface::ScrollPositionKey(Sorting sorting) {
    // The sorting's name leads the key, so each sorting keeps its own scroll position.
    return ExerciseList::SortingName(sorting) + "-verticalNormalizedPosition";
}

MainInterface::MainInterface(const MainInterfaceWidgets& widgets, MainListLayout layout,
                             const ExerciseListServices& services_, Navigation& navigation_)
    : w(widgets), services(services_), navigation(navigation_) {
    // The list must exist before the sort bar, which is given a reference to it, and before the
    // stored sorting is loaded into it at the end.
    exerciseList_ = std::make_unique<ExerciseList>(*w.list, w.scrollView, std::move(layout.templates),
                                                   std::move(layout.rowFactory),
                                                   std::move(layout.headerFactory), services, *this);
    // The bar is built when the panel shows; the offered sortings are set before that.
    sortInterface_ = std::make_unique<ExerciseListSortInterface>(
        *w.sortBar, std::move(layout.sortButtonPrefab), *exerciseList_, services.mobileVibrate, w.panel);
    for (Sorting s : layout.disabledSortings)
        sortInterface_->SetSortingEnabled(s, false);
    beforeListener_ = sortInterface_->beforeSorting.Add([this](Sorting) { SaveScrollPosition(); });
    afterListener_ = sortInterface_->afterSorting.Add([this](Sorting s) { AfterSorting(s); });
    lifecycle_.Hook(w.panel, [this] { OnShow(); });
    LoadListSortingFromDisk();
}

MainInterface::~MainInterface() {
    sortInterface_->beforeSorting.Remove(beforeListener_);
    sortInterface_->afterSorting.Remove(afterListener_);
    // The bar refers to the list; it goes first.
    sortInterface_.reset();
    exerciseList_.reset();
}

void MainInterface::OnShow() {
    // Rows and empty-state panels are both renewed on each show, so records added or deleted on
    // another screen are taken into account.
    exerciseList_->UpdateList();
    UpdateInterfaceAfterSorting();
}

void MainInterface::LoadListSortingFromDisk() {
    // Sets the sorting without building rows; OnShow does that through UpdateList.
    exerciseList_->sorting = ExerciseList::StoredSorting(services.preferences, services.log, sortingKey,
                                                         Sorting::LastDone, unknownSortingMessage);
    UpdateInterfaceAfterSorting();
}

void MainInterface::SaveScrollPosition() {
    if (w.scrollView)
        services.preferences.SetFloat(ScrollPositionKey(exerciseList_->sorting),
                                      w.scrollView->VerticalNormalizedPosition());
}

void MainInterface::AfterSorting(Sorting sorting) {
    services.preferences.SetString(sortingKey, ExerciseList::SortingName(sorting));
    if (w.scrollView)
        w.scrollView->SetVerticalNormalizedPosition(
            services.preferences.GetFloat(ScrollPositionKey(sorting), 1.0f));
    UpdateInterfaceAfterSorting();
}

void MainInterface::UpdateInterfaceAfterSorting() {
    const Sorting sorting = exerciseList_->sorting;
    // Title and add buttons are set together, so one sorting's button cannot linger under
    // another's title.
    auto setTitle = [this](const char* title, bool routineButton, bool setButton) {
        if (w.title) w.title->text = title;
        if (w.addRoutineButton) w.addRoutineButton->SetShown(routineButton);
        if (w.addSavedExerciseSetButton) w.addSavedExerciseSetButton->SetShown(setButton);
    };
    switch (sorting) {
    case Sorting::LastDone:
    case Sorting::Tag:
    case Sorting::Alphabetical:
    case Sorting::ExerciseType:
        setTitle("Exercises", false, false);
        break;
    case Sorting::Routine:
        setTitle("Routines", true, false);
        break;
    case Sorting::SavedSetsAsSets:
        setTitle("Sets", false, true);
        break;
    default:
        // Any other sorting leaves the title and the add buttons as they were.
        break;
    }

    const ExerciseManager& store = services.store;
    bool noExercises = false, noRoutines = false, noSets = false;
    // At most one flag is set, and missing exercises win: without any, the routine sorting shows
    // the no-exercises panel too. With five exercises and only the queue, the routine count is 1,
    // so the no-routines panel replaces the list; a count of 2 shows the list.
    if (store.GetExercisesCount() == 0)
        noExercises = true;
    else if (sorting == Sorting::Routine && store.GetRoutineCount() <= 1) // the queue always counts
        noRoutines = true;
    else if (sorting == Sorting::SavedSetsAsSets && store.GetSavedExerciseSetCount() == 0)
        noSets = true;
    auto show = [](Widget* widget, bool shown) {
        if (widget) widget->SetShown(shown);
    };
    show(w.noExercisesPanel, noExercises);
    show(w.noRoutinesPanel, noRoutines);
    show(w.noSavedExerciseSetsPanel, noSets);
    show(w.scrollView, !noExercises && !noRoutines && !noSets);
}

void MainInterface::AddExercise() {
    auto exercise = std::make_shared<Exercise>();
    exercise->id = services.store.GetNewUniqueExerciseId();
    exercise->type = Exercise::ExerciseType::ConsistencyTime;
    // The id is copied out before the move below, which leaves the pointer empty. Saving precedes
    // navigation because the editor is given only the id.
    const int id = exercise->id;
    services.store.SaveNewExercise(std::move(exercise));
    navigation.OpenExerciseEditorFromMain(id, EditedRecord::JustAdded);
}

void MainInterface::AddSavedExerciseSet() {
    auto set = std::make_shared<SavedExerciseSet>();
    set->defaultReps = 3;
    set->breakTime = 60;
    set->autoContinue = false;
    set->id = services.store.GetNewUniqueSavedExerciseSetId();
    set->createdSerializable = DateTime::UtcNow(services.clock).ToFileTimeUtc();
    const int id = set->id;
    services.store.SaveNewSavedExerciseSet(std::move(set));
    navigation.OpenSavedExerciseSetEditor(id, EditedRecord::JustAdded);
}

void MainInterface::AddRoutine() {
    auto routine = std::make_shared<Routine>();
    routine->id = services.store.GetNewUniqueRoutineId();
    routine->setLastDone(DateTime::UtcNow(services.clock));
    // Copied after setLastDone, so both stamps come from a single clock reading; a new routine
    // thus counts as last done at its creation.
    routine->createdSerializable = routine->lastDoneSerializable;
    const int id = routine->id;
    services.store.SaveNewRoutine(std::move(routine));
    navigation.OpenRoutineEditor(RoutineRef::Stored(id), EditedRecord::JustAdded);
}

void MainInterface::OpenTools() {
    navigation.OpenInterface(Screen::Tools);
}

void MainInterface::ButtonVibrate() {
    services.mobileVibrate.Tap();
}

void MainInterface::SetOpenOptions(ExerciseListItemBase& item) {
    // Whichever kind of row had its options open is closed before the new one is remembered, which
    // keeps one open across items and sets.
    CloseCurrentOptions();
    // Held weakly, since a rebuild of the list destroys rows. The item must be owned by a shared
    // pointer, or the reference stays empty and its options are not closed later.
    currentItemOpenOptions = item.weak_from_this();
}

void MainInterface::SetOpenOptions(ExerciseListSet& set) {
    CloseCurrentOptions();
    currentSetOpenOptions = set.weak_from_this();
}

void MainInterface::CloseCurrentOptions() {
    // A row destroyed by a rebuild counts as none.
    if (auto item = std::dynamic_pointer_cast<ExerciseListItem>(currentItemOpenOptions.lock()))
        item->CloseOptions();
    // Neither reference is cleared here, so a surviving row can be told to close again; for an
    // ExerciseListItem that just sets the same visibility once more.
    if (auto set = currentSetOpenOptions.lock()) set->OnPressedBack();
}

void MainInterface::OpenExerciseForExerciseListItem(const ExerciseListItemBase& item) {
    // The routine is asked first because its rows also carry an exercise or a set, and opening
    // that alone would lose the place in the routine. A saved set likewise goes before an
    // exercise, with the row's position in it. A row with none of the three opens nothing.
    if (const Routine* routine = item.routine()) {
        navigation.OpenRoutine(RoutineRef::Of(*routine), item.GetListPosition());
    } else if (const SavedExerciseSet* set = item.savedExerciseSet()) {
        navigation.OpenSavedExerciseSet(set->id, item.GetListPosition());
    } else if (const Exercise* exercise = item.exercise()) {
        navigation.OpenExercise(exercise->id);
    }
}
