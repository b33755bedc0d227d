/*
 * Runs the screen that edits the list of a saved set, a routine or the queue. A hand-over names
 * the record, OnShow builds one row per id, and adding, removing, duplicating and dragging then
 * change the record's id list directly, while name and numbers wait for the save. The id list, the
 * row controllers in rows_ and the row widgets must keep the same order, because rows are
 * addressed by their index. Cancel restores the id list kept at opening. Each way out ends in
 * ClearEditingSet and the main screen.
 */
#include "editors/EditExerciseSetInterface.h"

#include <algorithm>
#include <functional>

#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "editors/NumberField.h"
#include "input/MobileVibrate.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "screens/Navigation.h"
#include "screens/UndoLine.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

namespace {

void Show(Widget* widget, bool shown) {
    if (widget) widget->SetShown(shown);
}

// Gives shared ownership of a record, or null without a container. OnShow relies on the null to
// tell an exercise id from a set id.
template <typename Record> std::shared_ptr<Record> SharedOf(const DataContainer<Record>* container, int id) {
    return container ? container->Find(id) : nullptr;
}

} // namespace

// Parts of the layout are moved into the add list and its sort bar, so those members of layout_
// must not be used later. What stays in use is bindRow and waitForDragInteraction. The name's text
// colour is read here, before OnShow can turn it grey for the queue.
EditExerciseSetInterface::EditExerciseSetInterface(const EditExerciseSetInterfaceWidgets& widgets,
                                                   EditExerciseSetLayout layout,
                                                   const EditExerciseSetInterfaceServices& services_)
    : w(widgets), layout_(std::move(layout)),
      services(services_), listServices_{services_.store,       services_.stringTools,
                                         services_.preferences, services_.mobileVibrate,
                                         services_.clock,       services_.culture,
                                         services_.log},
      nameTextColor_(w.nameInput ? w.nameInput->textColor : Color::White()) {
    if (w.addExerciseListRoot) {
        addExerciseList_ = std::make_unique<ExerciseList>(
            *w.addExerciseListRoot, w.addExerciseScroll, std::move(layout_.templates),
            std::move(layout_.rowFactory), std::move(layout_.headerFactory), listServices_, *this);
        // The bar works on the list by reference, so it is made only where a list exists.
        if (w.addExerciseSortBar) {
            addSortInterface_ = std::make_unique<ExerciseListSortInterface>(
                *w.addExerciseSortBar, std::move(layout_.sortButtonPrefab), *addExerciseList_,
                services.mobileVibrate, w.addExerciseInterface);
            for (Sorting s : layout_.disabledSortings)
                addSortInterface_->SetSortingEnabled(s, false);
            // This listener and those below capture this; their handles are kept so that the
            // destructor can take them off again.
            sortedListener_ =
                addSortInterface_->afterSorting.Add([this](Sorting s) { OnAddExerciseListSorted(s); });
        }
        itemAddedListener_ = addExerciseList_->onItemAdded.Add(
            [this](ExerciseListItemBase& row) { OnAddExerciseItemAdded(row); });
    }
    if (w.exerciseListParent) {
        pickedUpListener_ = w.exerciseListParent->onPickedUp.Add(
            [this](const DragList::PickUpEvent& event) { OnExercisePickedUp(event); });
        droppedListener_ = w.exerciseListParent->onDropped.Add(
            [this](const DragList::DropEvent& event) { OnExerciseDropped(event); });
    }
    lifecycle_.Hook(
        w.panel, [this] { OnShow(); }, [this] { OnHide(); });
}

// The drag list belongs to the screen and is not destroyed here, so its listeners have to go, or a
// later drag would call into a dead object.
EditExerciseSetInterface::~EditExerciseSetInterface() {
    if (w.exerciseListParent) {
        w.exerciseListParent->onPickedUp.Remove(pickedUpListener_);
        w.exerciseListParent->onDropped.Remove(droppedListener_);
    }
    if (addSortInterface_) addSortInterface_->afterSorting.Remove(sortedListener_);
    if (addExerciseList_) addExerciseList_->onItemAdded.Remove(itemAddedListener_);
    // The bar refers to the list; it goes first.
    addSortInterface_.reset();
    addExerciseList_.reset();
}

// ---- The hand-over --------------------------------------------------------------------------

void EditExerciseSetInterface::SetEditingRoutine(RoutineRef routine, bool justAdded) {
    // EditingSet looks at the routine first, so a routine handed over here wins over a saved set
    // id that is still present.
    editingRoutine_ = routine;
    editingSetJustAdded_ = justAdded;
}

void EditExerciseSetInterface::SetEditingSavedExerciseSet(int savedExerciseSetId, bool justAdded) {
    // Takes effect only while no routine is handed over. The ways out of the editor clear both,
    // which keeps one hand-over from hiding the next.
    editingSavedExerciseSetId_ = savedExerciseSetId;
    editingSetJustAdded_ = justAdded;
}

void EditExerciseSetInterface::ClearEditingSet() {
    editingRoutine_.reset();
    editingSavedExerciseSetId_ = -1;
    editingSetJustAdded_ = false;
}

// Resolved anew at each call, so a record deleted meanwhile gives null and not a stale pointer.
// Callers must not keep the result across a removal.
ExerciseSetBase* EditExerciseSetInterface::EditingSet() const {
    if (editingRoutine_) return editingRoutine_->Resolve(services.store);
    if (editingSavedExerciseSetId_ < 0) return nullptr;
    return services.store.GetSavedExerciseSet(editingSavedExerciseSetId_);
}

bool EditExerciseSetInterface::IsSavedSet() const {
    // Needs the record to exist, not just its id; the static_cast in ToggleAutoContinueEnabled
    // depends on that.
    return !editingRoutine_ && EditingSet();
}

bool EditExerciseSetInterface::IsQueue() const {
    return editingRoutine_ && editingRoutine_->IsQueue();
}

bool EditExerciseSetInterface::AcceptsSavedExerciseSets() const {
    // A routine or the queue may hold saved sets, a saved set may not, so sets do not nest.
    return editingRoutine_.has_value();
}

// ---- Showing and hiding ---------------------------------------------------------------------

void EditExerciseSetInterface::OnShow() {
    // The steps below fill the widgets from the record and take the copies that a cancel needs. If
    // the record is gone, the hand-over is dropped and the main screen opens.
    ExerciseSetBase* set = EditingSet();
    if (!set) {
        if (editingRoutine_ || editingSavedExerciseSetId_ >= 0)
            services.log.Log("The routine or set to edit no longer exists; back to the main screen.");
        ClearEditingSet();
        services.navigation.OpenMainInterface();
        return;
    }
    Show(w.editInterface, true);
    if (w.title) w.title->text = Title();
    Show(w.saveCancelDeleteButtons, true);
    Show(w.areYouSureButtons, false);
    Show(w.addExerciseInterface, false);

    if (w.nameInput) {
        w.nameInput->text = set->name;
        // The queue's name is fixed: the field is locked and grey. The other branch matters too,
        // since the same widget serves a routine at the next opening.
        w.nameInput->interactable = !IsQueue();
        w.nameInput->textColor = IsQueue() ? Color::Grey() : nameTextColor_;
    }
    // Rows of an earlier opening must be gone before new ones are appended, otherwise row indexes
    // would no longer match the id list.
    DestroyRows();
    ExerciseManager& store = services.store;
    for (int id : set->exerciseIds) {
        ExerciseListItemRoutineEdit* row = AddRow();
        if (!row) continue;
        // Exercises and sets share one id list, so the id is tried as an exercise first. An id
        // that is neither still gets its row, which keeps the following rows at the index of their
        // id.
        if (auto exercise = SharedOf(store.exerciseData(), id))
            row->SetExercise(exercise);
        else
            row->SetSavedExerciseSet(SharedOf(store.savedExerciseSetData(), id));
    }
    // A full copy, because the edits below work on the record's own list; CancelEditting assigns
    // it back.
    exerciseIdsOnOpen = set->exerciseIds;
    Show(w.buttonDelete, !editingSetJustAdded_);

    // Only a saved set has rounds, the automatic continuation and a break; for a routine or the
    // queue these panels are hidden.
    if (auto* saved = dynamic_cast<SavedExerciseSet*>(set); saved && !editingRoutine_) {
        SetSetName("set");
        Show(w.defaultRepetitionsPanel, true);
        if (w.defaultRepetitionsInput) w.defaultRepetitionsInput->text = std::to_string(saved->defaultReps);
        Show(w.autoContinuePanel, true);
        UpdateAutoContinue(saved->autoContinue);
        if (w.breakSecondsInput) w.breakSecondsInput->text = std::to_string(saved->breakTime);
        autoContinueEnabledOnOpen = saved->autoContinue;
    } else {
        SetSetName("routine");
        Show(w.defaultRepetitionsPanel, false);
        Show(w.autoContinuePanel, false);
        Show(w.autoContinueNote, false);
    }
    // A text refused at the last opening went with it.
    for (const auto& [input, line] : w.problemLines)
        if (input) input->problem.clear();
    NumberField::ShowProblemLines(w.problemLines);
    LoadAddExerciseListSortingFromDisk();
    // A saved set takes exercises only, so the sorting that lists sets as items is switched off
    // while one is edited.
    if (addExerciseList_) addExerciseList_->SetSortingEnabled(Sorting::SavedSetsAsItems, !IsSavedSet());
}

void EditExerciseSetInterface::OnHide() {
    DestroyRows();
}

void EditExerciseSetInterface::DestroyRows() {
    // The controllers are released before their widgets are destroyed, and a drag in progress is
    // stopped before its row disappears.
    currentDragged_.reset();
    rows_.clear();
    if (!w.exerciseListParent) return;
    w.exerciseListParent->CancelDrag();
    w.exerciseListParent->DestroyChildren();
}

std::string EditExerciseSetInterface::Title() const {
    const ExerciseSetBase* set = EditingSet();
    if (!set) return {};
    // Tested before the other cases, as the queue is also a routine and would otherwise be titled
    // as one.
    if (IsQueue()) return ExerciseManager::queueRoutineName;
    const bool savedSet = IsSavedSet();
    // The words of the main screen's "+ Set" and "+ Routine", and of the rows' "Set: Circuit A".
    if (editingSetJustAdded_) return savedSet ? "New set" : "New routine";
    if (savedSet) return "Set: " + (set->name.empty() ? std::string("Unnamed set") : set->name);
    return "Routine: " + (set->name.empty() ? std::string("Unnamed routine") : set->name);
}

// Puts the word into the texts of the screen. For "set" the label reads "Set name:" and the add
// button "Add exercise(s) to set".
void EditExerciseSetInterface::SetSetName(const std::string& setName) {
    const std::string capital = services.stringTools.FirstLetterToUpper(setName);
    if (w.nameInputLabel) w.nameInputLabel->text = capital + " name:";
    if (w.nameInput) w.nameInput->placeholder = "Unnamed " + capital;
    if (w.addExerciseTitle) w.addExerciseTitle->text = "Add exercise(s) to " + setName + ":";
    if (w.areYouSureLabel) w.areYouSureLabel->text = "Are you sure you want to delete this " + setName + "?";
    if (w.addExerciseButtonLabel) w.addExerciseButtonLabel->caption = "Add exercise(s) to " + setName;
}

// ---- The numbers and the switch ---------------------------------------------------------------

std::optional<int> EditExerciseSetInterface::ValidatedNumber(InputField* input, int high) {
    if (!input) return std::nullopt;
    // 0 or less means at least one; a text that is no whole number is refused, not taken as 1.
    const NumberBounds bounds{NumberBounds::Kind::Whole, 1, static_cast<double>(high)};
    const std::optional<double> value = NumberField::Check(*input, services.culture, bounds);
    NumberField::ShowProblemLines(w.problemLines);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

void EditExerciseSetInterface::ValidateDefaultRepetitions() {
    ValidatedNumber(w.defaultRepetitionsInput, maximumRepetitions);
}

void EditExerciseSetInterface::ValidateBreakTime() {
    ValidatedNumber(w.breakSecondsInput, maximumBreakSeconds);
}

void EditExerciseSetInterface::UpdateAutoContinue(bool on) {
    if (w.autoContinueEnabledLabel) w.autoContinueEnabledLabel->text = on ? "enabled" : "disabled";
    Show(w.breakSecondsPanel, on);
    Show(w.autoContinueNote, on);
    // Renewed after the break row has been shown or hidden, as its problem line belongs to that
    // row.
    NumberField::ShowProblemLines(w.problemLines);
}

void EditExerciseSetInterface::ToggleAutoContinueEnabled() {
    if (!IsSavedSet()) return;
    // The cast holds because IsSavedSet has just ruled out a routine and a missing record. The
    // switch changes in memory at once and is put back by CancelEditting.
    auto* saved = static_cast<SavedExerciseSet*>(EditingSet());
    saved->autoContinue = !saved->autoContinue;
    UpdateAutoContinue(saved->autoContinue);
}

// ---- The add-exercise panel ---------------------------------------------------------------------

void EditExerciseSetInterface::LoadAddExerciseListSortingFromDisk() {
    // Read from the preferences at each opening, so the add list starts with the sorting the user
    // chose last, whichever record is edited.
    const Sorting sorting =
        ExerciseList::StoredSorting(services.preferences, services.log, addExerciseListSortingKey,
                                    Sorting::Alphabetical, unknownSortingMessage);
    if (!addExerciseList_) return;
    addExerciseList_->sorting = sorting;
    addExerciseList_->UpdateList();
}

void EditExerciseSetInterface::OnAddExerciseListSorted(Sorting sorting) {
    services.preferences.SetString(addExerciseListSortingKey, ExerciseList::SortingName(sorting));
}

void EditExerciseSetInterface::OnAddExerciseItemAdded(ExerciseListItemBase& row) {
    // Rows of another type, for which the cast gives null, are left alone. The others need this
    // editor to pass on an add.
    if (auto* item = dynamic_cast<ExerciseListItemRoutineEdit*>(&row)) item->SetRoutineInterface(this);
}

void EditExerciseSetInterface::OpenAddInterface() {
    // Before the edit panel is hidden, so that no row stays picked up behind the add panel.
    CancelDraggingElement();
    Show(w.editInterface, false);
    Show(w.addExerciseInterface, true);
    // Each add button says how often the edited list holds its record now.
    if (addExerciseList_)
        for (const auto& item : addExerciseList_->items())
            item->UpdateDisplay();
}

void EditExerciseSetInterface::CloseAddInterface() {
    Show(w.editInterface, true);
    Show(w.addExerciseInterface, false);
}

// ---- Changing the list ----------------------------------------------------------------------------

ExerciseListItemRoutineEdit* EditExerciseSetInterface::AddRow() {
    if (!w.exerciseListParent || !w.exerciseListPrefab) return nullptr;
    Widget& row = w.exerciseListParent->InstantiateRow(*w.exerciseListPrefab);
    auto item = std::make_shared<ExerciseListItemRoutineEdit>(row, listServices_);
    item->SetRoutineInterface(this);
    // Called after the row knows its editor, so the layout's callback gets a controller it can
    // wire up.
    if (layout_.bindRow) layout_.bindRow(row, item);
    rows_.push_back(item);
    return item.get();
}

void EditExerciseSetInterface::AddExercise(const Exercise& exercise) {
    ExerciseSetBase* set = EditingSet();
    if (!set) return;
    // Goes into the record's own list without a save. The row is added afterwards, at the end like
    // the id, so both have the same index.
    set->exerciseIds.push_back(exercise.id);
    if (ExerciseListItemRoutineEdit* row = AddRow())
        row->SetExercise(SharedOf(services.store.exerciseData(), exercise.id));
}

void EditExerciseSetInterface::AddSavedExerciseSet(const SavedExerciseSet& savedSet) {
    ExerciseSetBase* set = EditingSet();
    if (!set) return;
    // Refused before anything changes, so neither an id nor a row is added.
    // DuplicateSavedExerciseSet counts the rows to notice this.
    if (!AcceptsSavedExerciseSets()) {
        services.log.Log("A saved set holds exercises only; the set " + std::to_string(savedSet.id) +
                         " was not added to it.");
        return;
    }
    set->exerciseIds.push_back(savedSet.id);
    if (ExerciseListItemRoutineEdit* row = AddRow())
        row->SetSavedExerciseSet(SharedOf(services.store.savedExerciseSetData(), savedSet.id));
}

void EditExerciseSetInterface::RemoveExerciseAt(int siblingIndex) {
    ExerciseSetBase* set = EditingSet();
    // An index outside the list, or a record that is gone, changes nothing.
    if (!set || siblingIndex < 0 || static_cast<size_t>(siblingIndex) >= set->exerciseIds.size()) return;
    // Removing the row being dragged would leave the drag list with a destroyed row, so that drag
    // ends first. Dragging another row is not affected.
    if (static_cast<size_t>(siblingIndex) < rows_.size() && rows_[siblingIndex] == currentDragged_.lock())
        CancelDraggingElement();
    set->exerciseIds.erase(set->exerciseIds.begin() + siblingIndex);
    if (static_cast<size_t>(siblingIndex) < rows_.size()) {
        // This copy keeps the controller alive after it leaves rows_, so that its widget can still
        // be reached and destroyed.
        std::shared_ptr<ExerciseListItemRoutineEdit> removed = rows_[siblingIndex];
        rows_.erase(rows_.begin() + siblingIndex);
        if (Widget* row = removed->row()) row->Destroy();
    }
}

void EditExerciseSetInterface::DuplicateExercise(const Exercise& exercise, int siblingIndex) {
    // Worked out before the add changes the count. The copy is appended and then moved behind its
    // original: with rows A, B, C and index 0 it arrives at index 3 and moves to 1, giving A, A,
    // B, C. A copy of the last row is already in place.
    const bool wasLast = siblingIndex + 1 == static_cast<int>(rows_.size());
    AddExercise(exercise);
    if (!wasLast) MoveRow(static_cast<int>(rows_.size()) - 1, siblingIndex + 1);
}

void EditExerciseSetInterface::DuplicateSavedExerciseSet(const SavedExerciseSet& set, int siblingIndex) {
    const bool wasLast = siblingIndex + 1 == static_cast<int>(rows_.size());
    const size_t before = rows_.size();
    AddSavedExerciseSet(set);
    // If the set was refused, no row was added, and without the count the move would shift an
    // unrelated last row.
    if (!wasLast && rows_.size() > before) MoveRow(static_cast<int>(rows_.size()) - 1, siblingIndex + 1);
}

// Moves id, controller and widget together; for a drop, where the widget has moved already,
// OnExerciseDropped does the first two itself.
void EditExerciseSetInterface::MoveRow(int from, int to) {
    MoveExerciseId(from, to);
    if (from < 0 || static_cast<size_t>(from) >= rows_.size()) return;
    // The size is taken before the erase, hence the minus one: with four rows the highest target
    // is 3. MoveExerciseId clamps after its erase and reaches the same limit.
    const int target = std::clamp(to, 0, static_cast<int>(rows_.size()) - 1);
    std::shared_ptr<ExerciseListItemRoutineEdit> moved = rows_[from];
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + target, moved);
    if (Widget* row = moved->row()) row->SetSiblingIndex(target);
}

void EditExerciseSetInterface::MoveExerciseId(int from, int to) {
    ExerciseSetBase* set = EditingSet();
    if (!set) return;
    std::vector<int>& ids = set->exerciseIds;
    if (from < 0 || static_cast<size_t>(from) >= ids.size()) return;
    const int id = ids[from];
    ids.erase(ids.begin() + from);
    // The target counts positions in the list without the moved id. From 0 to 2 in {5, 6, 7}: the
    // erase leaves {6, 7}, and the insert at 2 gives {6, 7, 5}. Inserting at the size is allowed
    // and appends.
    const int target = std::clamp(to, 0, static_cast<int>(ids.size()));
    ids.insert(ids.begin() + target, id);
}

// ---- Dragging --------------------------------------------------------------------------------------

void EditExerciseSetInterface::OnExercisePickedUp(const DragList::PickUpEvent& event) {
    const int index = event.row.GetSiblingIndex();
    if (index >= 0 && static_cast<size_t>(index) < rows_.size()) {
        // Remembered so that a drop, a cancel or a removal can find the row again. The row's
        // buttons stay hidden while it is dragged.
        currentDragged_ = rows_[index];
        rows_[index]->HideModificationButtons(true);
    }
    if (layout_.waitForDragInteraction) layout_.waitForDragInteraction();
    services.mobileVibrate.Tap();
}

void EditExerciseSetInterface::OnExerciseDropped(const DragList::DropEvent& event) {
    // The reference does not own the row, so it may be empty if the row went during the drag.
    if (auto dragged = currentDragged_.lock()) dragged->HideModificationButtons(false);
    currentDragged_.reset();
    // The widget has moved the row already; the ids and the controllers follow it.
    MoveExerciseId(event.fromIndex, event.toIndex);
    // Uses the same erase and insert as MoveExerciseId with the same indexes, so rows_ ends up in
    // the order of the ids.
    if (event.fromIndex >= 0 && static_cast<size_t>(event.fromIndex) < rows_.size()) {
        std::shared_ptr<ExerciseListItemRoutineEdit> moved = rows_[event.fromIndex];
        rows_.erase(rows_.begin() + event.fromIndex);
        rows_.insert(rows_.begin() + std::clamp(event.toIndex, 0, static_cast<int>(rows_.size())), moved);
    }
    services.mobileVibrate.Tap();
}

// Does nothing without a dragged row, so the ways out can call it at any time. The buttons come
// back, because no drop will follow to show them.
void EditExerciseSetInterface::CancelDraggingElement() {
    auto dragged = currentDragged_.lock();
    if (!dragged) return;
    if (w.exerciseListParent) w.exerciseListParent->CancelDrag();
    dragged->HideModificationButtons(false);
    currentDragged_.reset();
}

// ---- Leaving ----------------------------------------------------------------------------------------

void EditExerciseSetInterface::SaveEditingSet() {
    ExerciseSetBase* set = EditingSet();
    if (set) {
        // Null for a routine and the queue, which have no numbers to check or write.
        auto* saved = editingRoutine_ ? nullptr : dynamic_cast<SavedExerciseSet*>(set);
        std::optional<int> rounds;
        std::optional<int> pause;
        if (saved) {
            // A refused field that is shown keeps the editor open, marked, with nothing written;
            // a hidden break (no automatic continuation) keeps its stored length.
            rounds = ValidatedNumber(w.defaultRepetitionsInput, maximumRepetitions);
            pause = ValidatedNumber(w.breakSecondsInput, maximumBreakSeconds);
            auto refusedWhereShown = [](const InputField* input, const std::optional<int>& value) {
                return input && !value && input->IsShownInHierarchy();
            };
            if (refusedWhereShown(w.defaultRepetitionsInput, rounds) ||
                refusedWhereShown(w.breakSecondsInput, pause))
                return;
        }
        // The queue keeps its name: it is how the queue is known.
        if (!IsQueue() && w.nameInput) set->name = w.nameInput->text;
        if (editingRoutine_) {
            // Only a routine is written here; edits to the queue stay in its record and take
            // effect through RecalculateSets below.
            if (!IsQueue()) services.store.SaveRoutineData();
        } else if (saved) {
            // A number that is missing, because its field is absent or refused while hidden,
            // leaves the stored one as it was.
            if (rounds) saved->defaultReps = *rounds;
            if (pause) saved->breakTime = *pause;
            services.store.SaveSavedExerciseSetData();
        }
        services.store.RecalculateSets();
    }
    CancelDraggingElement();
    ClearEditingSet();
    services.navigation.OpenMainInterface();
}

void EditExerciseSetInterface::CancelEditting() {
    if (editingSetJustAdded_) {
        // Made for this edit and never saved: nothing the user had goes.
        RemoveEditingSet(Undoable::No);
        return;
    }
    if (ExerciseSetBase* set = EditingSet()) {
        // Takes back the adds, removals and moves made since opening. The name and the numbers
        // were not written yet, so they need no undoing.
        set->exerciseIds = exerciseIdsOnOpen;
        // Without a routine the record came from GetSavedExerciseSet, which makes the cast valid.
        if (!editingRoutine_) static_cast<SavedExerciseSet*>(set)->autoContinue = autoContinueEnabledOnOpen;
    }
    CancelDraggingElement();
    ClearEditingSet();
    services.navigation.OpenMainInterface();
}

// Only swaps the buttons; nothing is removed until DeleteEditingSet runs.
void EditExerciseSetInterface::VerifyDeleteEditingSet() {
    Show(w.saveCancelDeleteButtons, false);
    Show(w.areYouSureButtons, true);
}

void EditExerciseSetInterface::CancelDelete() {
    Show(w.saveCancelDeleteButtons, true);
    Show(w.areYouSureButtons, false);
}

void EditExerciseSetInterface::DeleteEditingSet() {
    RemoveEditingSet(Undoable::Yes);
}

// Shared by the confirmed delete and by cancelling a new record. The message and the undo are
// prepared along the way, but offered only for Undoable::Yes.
void EditExerciseSetInterface::RemoveEditingSet(Undoable undoable) {
    CancelDelete();
    ExerciseManager& store = services.store;
    std::string text;
    // Stays empty unless something was taken away, and the test at the end relies on that. A
    // std::function needs a callable that can be copied, so what the undo captures must be
    // copyable.
    std::function<void()> undo;
    // The name is read while the record still exists; after the removal this pointer must not be
    // used.
    if (const ExerciseSetBase* set = EditingSet()) {
        const bool savedSet = IsSavedSet();
        text = "Deleted " +
               (!set->name.empty() ? set->name
                : savedSet         ? "an unnamed set"
                                   : "an unnamed routine") +
               ".";
    }
    if (editingRoutine_) {
        if (editingRoutine_->IsQueue()) {
            std::vector<int> queued = store.queueRoutine().exerciseIds;
            store.QueueRoutineClear();
            text = "Emptied the queue.";
            if (!queued.empty())
                undo = [&store, queued = std::move(queued)] {
                    // Only what still names something: a record may have gone meanwhile.
                    for (int id : queued)
                        if (store.IdIsExercise(id) || store.IdIsSavedExerciseSet(id))
                            store.QueueRoutineAdd(id);
                };
        }
        ExerciseManager::Removal removal = store.RemoveRoutine(editingRoutine_->Id());
        if (!removal.Empty()) undo = [&store, removal = std::move(removal)] { store.UndoRemoval(removal); };
    } else if (editingSavedExerciseSetId_ >= 0) {
        // The undo holds the removed data itself and refers to the store, not to this editor,
        // which will have forgotten the record by then.
        ExerciseManager::Removal removal = store.RemoveSavedExerciseSet(editingSavedExerciseSetId_);
        if (!removal.Empty()) undo = [&store, removal = std::move(removal)] { store.UndoRemoval(removal); };
    }
    CancelDraggingElement();
    ClearEditingSet();
    services.navigation.OpenMainInterface();
    if (undoable == Undoable::Yes && undo && services.undoLine)
        services.undoLine->Offer(text, std::move(undo));
}

void EditExerciseSetInterface::ButtonVibrate() {
    services.mobileVibrate.Tap();
}

// From the add panel this goes back to the list and keeps what was added; from the list it cancels
// the whole edit.
void EditExerciseSetInterface::Back() {
    if (w.addExerciseInterface && w.addExerciseInterface->IsShown())
        CloseAddInterface();
    else
        CancelEditting();
}
