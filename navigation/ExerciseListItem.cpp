/*
 * Fills one row of the exercise list and carries out its buttons. UpdateDisplay picks the text
 * from the row's record, and from its progress when the row belongs to a routine; the button
 * methods pass the record's id to the store or to the host's navigation. The parts are held weakly
 * and looked up on each use, so a part that is absent is skipped. Queue changes can rebuild the
 * list and with it destroy the row.
 */
#include "navigation/ExerciseListItem.h"

#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "exerciselist/ExerciseList.h"
#include "input/MobileVibrate.h"
#include "platform/DebugLog.h"
#include "screens/Navigation.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

ExerciseListItem::ExerciseListItem(Widget& row_widget, const ExerciseListServices& services_,
                                   ExerciseListRowHost& host_, ExerciseList* list_)
    : ExerciseListItemBase(row_widget, services_), host(host_), list(list_) {
    nameLabel_ = PartOf(nameLabelName);
    dateLabel_ = PartOf(dateLabelName);
    optionsButton_ = PartOf(optionsButtonName);
    optionsPanel_ = PartOf(optionsPanelName);
}

void ExerciseListItem::SetRoutine(const std::shared_ptr<Routine>& r) {
    // Only the queue swaps the add button for the remove button. Nothing here swaps them back, so
    // a row once given the queue keeps the remove button.
    const bool queue = r && r->isQueue();
    ExerciseListItemBase::SetRoutine(r);
    if (!queue) return;
    if (Widget* panel = optionsPanel()) {
        if (Widget* add = panel->Find(queueAddButtonName)) add->SetShown(false);
        if (Widget* remove = panel->Find(queueRemoveButtonName)) remove->SetShown(true);
    }
}

void ExerciseListItem::UpdateDisplay() {
    // An exercise takes precedence over a saved set. With neither, only the name changes and the
    // date label keeps its text.
    if (exercise())
        UpdateDisplayForExercise();
    else if (savedExerciseSet())
        UpdateDisplayForSavedExerciseSet();
    else if (Label* label = nameLabel())
        label->text = missingExercise;
}

void ExerciseListItem::SetDate(std::string text) {
    if (Label* label = dateLabel()) label->text = std::move(text);
}

void ExerciseListItem::UpdateDisplayForExercise() {
    const Exercise* e = exercise();
    if (!e) return;
    if (Label* label = nameLabel()) label->text = e->name.empty() ? unnamedExercise : e->name;
    ExerciseManager& store = services.store;
    // The list's index is used when it has one, for both the count and the last session; otherwise
    // the store is asked.
    const HistoryQueries::ExerciseIndex* index = list ? list->historyIndex() : nullptr;
    // Checked before the routine's progress, so an exercise without sessions shows the never-done
    // text even as a pending step of a run, where others show a dash.
    if ((index ? index->SessionCount(e->id) : store.Queries().GetSessionCount(e->id)) == 0) {
        SetDate(neverDone);
        return;
    }
    if (const Routine* r = routine(); r && IsStillToDo(*r)) {
        SetDate("-");
        return;
    }
    const std::shared_ptr<SessionSet> last =
        index ? index->LastSessionSet(e->id) : store.GetLastSessionSet(e->id);
    SetDate(services.texts.GetDaysAgo(last.get(), StringTools::TimeOfDay::Omit) + ": " +
            services.texts.GetResultLabel(last.get(), StringTools::TotalTime::Include));
}

void ExerciseListItem::UpdateDisplayForSavedExerciseSet() {
    const SavedExerciseSet* set = savedExerciseSet();
    if (!set) return;
    if (Label* label = nameLabel())
        label->text = std::string("Set: ") + (set->name.empty() ? unnamedSet : set->name);
    // An empty set is reported first, so it never shows a dash or a result, whether inside a
    // routine or not.
    if (set->exerciseIds.empty()) {
        SetDate(emptySet);
        return;
    }
    if (const Routine* r = routine()) {
        SetDate(IsStillToDo(*r) ? "-" : services.texts.GetResultLabel(*set, listPosition, r));
        return;
    }
    // Outside a routine there is no step to refer to, hence -1 and no routine in place of the list
    // position.
    SetDate(services.texts.GetResultLabel(*set, -1, nullptr));
}

int ExerciseListItem::ContinuousNext(const Routine& r) const {
    return list ? list->ContinuousNext(r) : services.store.Queries().GetContinuousNext(r);
}

// A dash marks a step still to do in a run of the routine that is under way. Before a run
// begins there is nothing to mark, and the step shows what it shows anywhere else: when it
// was last done.
bool ExerciseListItem::IsStillToDo(const Routine& r) const {
    // With next at 3, a step whose continuous id is 3 or 4 is still to do and one with id 2 is
    // not; with next at 0 or below, no step is.
    const int next = ContinuousNext(r);
    return next > 0 && r.GetContinuousIdFromListId(services.store, listPosition) >= next;
}

void ExerciseListItem::MakeItemSelected() {
    // Prepends to the text already there, so it has to follow UpdateDisplay, which overwrites the
    // name and drops the marker. A second call without an update between adds a second marker.
    if (Label* label = nameLabel()) label->text = selectedMarker + label->text;
}

void ExerciseListItem::Open() {
    host.OpenExerciseForExerciseListItem(*this);
}

void ExerciseListItem::OpenOptions() {
    // The host comes first because it closes the row it remembers. If that is this very row,
    // telling it after showing the panel would hide the panel again.
    host.SetOpenOptions(*this);
    if (Button* button = optionsButton()) button->SetShown(false);
    if (Widget* panel = optionsPanel()) panel->SetShown(true);
}

void ExerciseListItem::CloseOptions() {
    if (Button* button = optionsButton()) button->SetShown(true);
    if (Widget* panel = optionsPanel()) panel->SetShown(false);
}

std::optional<int> ExerciseListItem::QueueId() const {
    if (const Exercise* e = exercise()) return e->id;
    if (const SavedExerciseSet* set = savedExerciseSet()) return set->id;
    return std::nullopt;
}

void ExerciseListItem::QueueAdd() {
    const std::optional<int> id = QueueId();
    if (!id) {
        services.log.Log("This entry shows nothing that could be queued.");
        CloseOptions();
        return;
    }
    services.store.QueueRoutineAdd(*id);
    // The rebuild destroys this entry: nothing of it may be touched afterwards.
    if (list && list->sorting == ExerciseList::Sorting::Routine)
        list->UpdateList();
    else
        CloseOptions();
}

void ExerciseListItem::QueueRemove() {
    const std::optional<int> id = QueueId();
    // Unlike QueueAdd, the list is rebuilt whatever its sorting, even when there was no id to
    // remove. The rebuild may destroy this row, so nothing of it is used afterwards.
    if (id) services.store.QueueRoutineRemove(*id);
    if (list)
        list->UpdateList();
    else
        CloseOptions();
}

void ExerciseListItem::Edit() {
    Navigation* navigation = host.RowNavigation();
    if (const Exercise* e = exercise()) {
        // A host without navigation makes the button do nothing, silently; the log line below is
        // only for a row without a record.
        if (navigation) navigation->OpenExerciseEditorFromMain(e->id, EditedRecord::Existing);
    } else if (const SavedExerciseSet* set = savedExerciseSet()) {
        if (navigation) navigation->OpenSavedExerciseSetEditor(set->id, EditedRecord::Existing);
    } else {
        services.log.Log("This entry shows nothing that could be edited.");
    }
}

void ExerciseListItem::ShowHistory() {
    Navigation* navigation = host.RowNavigation();
    if (const Exercise* e = exercise()) {
        if (navigation) navigation->OpenExerciseHistory(e->id);
    } else if (const SavedExerciseSet* set = savedExerciseSet()) {
        if (navigation) navigation->OpenSavedExerciseSetHistory(set->id);
    } else {
        services.log.Log("This entry shows nothing that has a history.");
    }
}

void ExerciseListItem::ButtonVibrate() {
    services.mobileVibrate.Tap();
}
