/*
 * Fills in one group header and answers its buttons. Each of the four content setters writes the
 * two labels and picks the visible buttons through EnableButtons; the routine and saved-set
 * setters also remember their record, which the press handlers later look up to decide what to
 * edit, show or queue. Opening the options swaps the button row, and going back restores the
 * single options button. Collapsing runs through SetCollapsed, which updates arrows, entries and
 * preference together. Clear and queue change the store first and then have the list rebuild
 * itself.
 */
#include "exerciselist/ExerciseListSet.h"

#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "exerciselist/ExerciseList.h"
#include "exerciselist/ExerciseListRowHost.h"
#include "input/MobileVibrate.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "screens/Navigation.h"
#include "screens/RoutineRef.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

namespace {

// The order is shared with `buttons_` and with the parameters of EnableButtons, which are matched
// by index alone. Moving a name here without moving its parameter would show the wrong button.
constexpr const char* buttonNames[7] = {
    ExerciseListSet::optionsButtonName, ExerciseListSet::backButtonName, ExerciseListSet::editButtonName,
    ExerciseListSet::statsButtonName,   ExerciseListSet::saveButtonName, ExerciseListSet::clearButtonName,
    ExerciseListSet::queueButtonName,
};

void Show(const std::weak_ptr<Widget>& handle, bool shown) {
    if (auto widget = handle.lock()) widget->SetShown(shown);
}

} // namespace

ExerciseListSet::ExerciseListSet(Widget& header_widget, const ExerciseListServices& services_,
                                 ExerciseListRowHost& host_, ExerciseList* list_)
    : services(services_), host(host_), list(list_), header_(header_widget.Handle()),
      setLabelTop_(header_widget.FindDescendantHandle(setLabelTopName)),
      setLabelBottom_(header_widget.FindDescendantHandle(setLabelBottomName)),
      itemParent_(header_widget.FindDescendantHandle(itemParentName)),
      collapseArrowDown_(header_widget.FindDescendantHandle(collapseArrowDownName)),
      collapseArrowRight_(header_widget.FindDescendantHandle(collapseArrowRightName)) {
    for (size_t i = 0; i < 7; ++i)
        buttons_[i] = header_widget.FindDescendantHandle(buttonNames[i]);
}

void ExerciseListSet::SetLabels(const std::string& top, const std::string& bottom) {
    if (Label* label = setLabelTop()) label->text = top;
    if (Label* label = setLabelBottom()) label->text = bottom;
}

// The comparison is strict: a workout that ended exactly `thresholdWorkout` minutes ago already
// counts as finished, while an end time ahead of the clock gives a negative difference and counts
// as current.
void ExerciseListSet::SetTodaysWorkout(const DateTime& startTime, const DateTime& endTime) {
    const auto minutesSinceEnd =
        static_cast<float>((DateTime::UtcNow(services.clock) - endTime).TotalMinutes());
    const bool current = minutesSinceEnd < ExerciseManager::thresholdWorkout;
    SetLabels(current ? currentWorkout : todaysLastWorkout,
              StringTools::GetWorkoutTime(startTime, endTime, "workout", StringTools::TotalTime::Include,
                                          current ? StringTools::SoFar::Include : StringTools::SoFar::Omit));
    // A workout group has no record behind it, so there is nothing the edit or history handlers
    // could open.
    EnableButtons(false, false, false, false, false, false, false);
}

void ExerciseListSet::SetTag(const std::string& headerText, int exerciseCount) {
    SetLabels(headerText, StringTools::Counted(exerciseCount, "exercise"));
    EnableButtons(false, false, false, false, false, false, false);
}

// The association is replaced before the null check, so passing null drops the old routine but
// leaves labels and buttons as they were.
void ExerciseListSet::SetRoutine(const std::shared_ptr<Routine>& routine) {
    associatedRoutine_ = routine;
    if (!routine) return;
    // Emptiness is judged by the expansion, not by the stored ids: a routine that holds ids which
    // expand to nothing still gets the empty message.
    const std::string bottom = routine->Expansion(services.store).Length() == 0
                                   ? emptyRoutine
                                   : services.texts.GetResultLabel(*routine, StringTools::TotalTime::Include);
    SetLabels(routine->name.empty() ? unnamedRoutine : routine->name, bottom);
    // Only a queue without ids loses its options button. An ordinary routine without exercises
    // keeps it, so it can still be opened in the editor.
    const bool offersOptions = !(routine->isQueue() && routine->exerciseIds.empty());
    EnableButtons(offersOptions, false, false, false, false, false, false);
}

// Null is handled as in SetRoutine. A routine set earlier on the same header is not dropped, and
// the handlers look at the routine first, so one header should serve one kind of record.
void ExerciseListSet::SetSavedExerciseSet(const std::shared_ptr<SavedExerciseSet>& set) {
    associatedSavedExerciseSet_ = set;
    if (!set) return;
    const int members = static_cast<int>(set->exerciseIds.size());
    const std::string bottom = members == 0 ? std::string(emptySet) : StringTools::GetSetSizeLabel(*set);
    SetLabels(set->name.empty() ? unnamedSet : set->name, bottom);
    EnableButtons(true, false, false, false, false, false, false);
}

// The key has to be stored before SetCollapsed runs, because that method reads and writes under
// it. A missing key reads as 0, which means expanded; only 1 collapses.
void ExerciseListSet::SetCollapsePreferenceKey(const std::string& preferenceKey) {
    collapsePreferenceKey_ = preferenceKey;
    SetCollapsed(services.preferences.GetInt(preferenceKey, 0) == 1, Store::WhenChanged);
}

void ExerciseListSet::SetCollapsed(bool collapse, Store store) {
    // An empty routine or set has nothing to hide; it stays open so its message is seen.
    if (Routine* routine = associatedRoutine(); routine && routine->ExerciseCount(services.store) <= 0)
        collapse = false;
    if (SavedExerciseSet* set = associatedSavedExerciseSet(); set && set->ExerciseCount() <= 0)
        collapse = false;
    collapsed_ = collapse;
    Show(collapseArrowDown_, !collapse);
    Show(collapseArrowRight_, collapse);
    if (Container* parent = itemParent())
        for (const auto& child : parent->Children())
            child->SetShown(!collapse);
    // Building a list reads every group's state; writing back what a missing key already
    // reads as would only rewrite the preference file once per group.
    const int value = collapse ? 1 : 0;
    // The comparison uses the corrected state, not the requested one. If the key holds 1 but the
    // routine is empty, `collapse` has become false, so `value` is 0, differs from 1 and is
    // written; the group then stays open once it gains exercises.
    if (store == Store::WhenChanged && services.preferences.GetInt(collapsePreferenceKey_, 0) == value)
        return;
    services.preferences.SetInt(collapsePreferenceKey_, value);
}

// The first entry's visibility decides the direction: shown means collapse, hidden means expand. A
// group without entries returns early, as there is no child 0 to ask. The default store mode
// writes the new state without comparing it first.
void ExerciseListSet::OnPressedToggleCollapse() {
    Container* parent = itemParent();
    if (!parent || parent->ChildCount() == 0) return;
    SetCollapsed(parent->Child(0)->IsShown());
}

void ExerciseListSet::EnableButtons(bool options, bool back, bool edit, bool stats, bool save, bool clear,
                                    bool queue) {
    const bool shown[7] = {options, back, edit, stats, save, clear, queue};
    for (size_t i = 0; i < 7; ++i)
        Show(buttons_[i], shown[i]);
}

// The queue gets back, edit, save and clear; a saved set gets back, edit, stats and queue; any
// other routine gets back, edit and stats. The last branch also takes a header whose records are
// both gone, where edit and stats merely log.
void ExerciseListSet::OnPressedOptions() {
    host.SetOpenOptions(*this);
    Routine* routine = associatedRoutine();
    if (routine && routine->isQueue())
        EnableButtons(false, true, true, false, true, true, false);
    else if (!routine && associatedSavedExerciseSet())
        EnableButtons(false, true, true, true, false, false, true);
    else
        EnableButtons(false, true, true, true, false, false, false);
}

void ExerciseListSet::OnPressedBack() {
    EnableButtons(true, false, false, false, false, false, false);
}

// The routine wins if both records are alive. A host without navigation makes the press do
// nothing, whereas the log line is kept for a header with no living record.
void ExerciseListSet::OnPressedEdit() {
    Navigation* navigation = host.RowNavigation();
    if (Routine* routine = associatedRoutine()) {
        if (navigation) navigation->OpenRoutineEditor(RoutineRef::Of(*routine), EditedRecord::Existing);
    } else if (SavedExerciseSet* set = associatedSavedExerciseSet()) {
        if (navigation) navigation->OpenSavedExerciseSetEditor(set->id, EditedRecord::Existing);
    } else {
        services.log.Log("don't know what to edit!");
    }
}

void ExerciseListSet::OnPressedStats() {
    Navigation* navigation = host.RowNavigation();
    if (Routine* routine = associatedRoutine()) {
        if (navigation) navigation->OpenRoutineHistory(RoutineRef::Of(*routine));
    } else if (SavedExerciseSet* set = associatedSavedExerciseSet()) {
        if (navigation) navigation->OpenSavedExerciseSetHistory(set->id);
    } else {
        services.log.Log("don't know what log to show");
    }
}

// Copies the queue's ids into a new routine with its own id, so the queue itself stays filled. No
// name is set here; the editor opens on the new record, marked as just added.
void ExerciseListSet::OnPressedSaveAsRoutine() {
    Routine* queue = associatedRoutine();
    if (!queue) return;
    auto routine = std::make_shared<Routine>();
    routine->id = services.store.GetNewUniqueRoutineId();
    routine->setLastDone(DateTime::UtcNow(services.clock));
    routine->exerciseIds = queue->exerciseIds;
    // Read out beforehand because the next line gives the pointer away.
    const int id = routine->id;
    services.store.SaveNewRoutine(std::move(routine));
    if (Navigation* navigation = host.RowNavigation())
        navigation->OpenRoutineEditor(RoutineRef::Stored(id), EditedRecord::JustAdded);
}

// Being a routine is not enough: clearing acts on the store's one queue, so a press from any other
// group is refused.
void ExerciseListSet::OnPressedClear() {
    Routine* routine = associatedRoutine();
    if (!routine || !routine->isQueue()) {
        services.log.LogWarning("This should have never happened...");
        return;
    }
    services.store.QueueRoutineClear();
    // The rebuild comes after the store change, so that it reads the emptied queue, and last of
    // all, because it can destroy this header's row.
    if (list) list->UpdateList();
}

// The store receives the set's id, not its members. The pointer does not own the set; it is used
// only while the store still holds the record.
void ExerciseListSet::OnPressedQueue() {
    SavedExerciseSet* set = associatedSavedExerciseSet();
    if (!set) return;
    services.store.QueueRoutineAdd(set->id);
    if (list) list->UpdateList();
}

void ExerciseListSet::ButtonVibrate() {
    services.mobileVibrate.Tap();
}
