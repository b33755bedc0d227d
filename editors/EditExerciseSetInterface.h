#pragma once

// The set and routine editor: one screen that edits a routine (the queue included, with its name
// locked) or a saved set — its name, its ordered list of exercises (and, for a routine, whole
// saved sets), and for a saved set its rounds, automatic continuation and break. Rows are added
// from an add-exercise panel that holds an exercise list with its own stored sorting, duplicated
// and deleted one by one, and reordered by dragging.
//
// Changes to the list and the automatic continuation act on the record at once and are undone
// on cancel; the name and the numbers are written only on save. The numbers are read in the
// user's culture: one beyond its bounds is corrected in its field, a text that is no whole number
// marks the field and keeps Save from writing anything. Which record it edits is handed over by
// id (a RoutineRef or a saved-set id) and resolved each time the screen shows.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/ExerciseListItemRoutineEdit.h"
#include "exerciselist/ExerciseList.h"
#include "exerciselist/ExerciseListRowHost.h"
#include "exerciselist/ExerciseListSortInterface.h"
#include "platform/ui/Button.h"
#include "platform/ui/DragList.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanelLifecycle.h"
#include "screens/RoutineRef.h"

class ExerciseSetBase;

// The widgets of the screen, made by the screen layout; all of them must outlive the controller.
struct EditExerciseSetInterfaceWidgets {
    Widget* panel = nullptr;
    Widget* editInterface = nullptr;
    Label* title = nullptr; // which record is edited
    InputField* nameInput = nullptr;
    Label* nameInputLabel = nullptr;
    Widget* defaultRepetitionsPanel = nullptr; // holds the input and its caption
    InputField* defaultRepetitionsInput = nullptr;
    Widget* autoContinuePanel = nullptr;
    Label* autoContinueEnabledLabel = nullptr;
    Widget* breakSecondsPanel = nullptr;
    InputField* breakSecondsInput = nullptr;
    Widget* autoContinueNote = nullptr;
    // Each number input with the line below its row that says why its text is refused.
    std::vector<std::pair<InputField*, Label*>> problemLines;
    DragList* exerciseListParent = nullptr;
    std::shared_ptr<const Widget> exerciseListPrefab;
    Button* addExerciseButtonLabel = nullptr;
    Widget* addExerciseInterface = nullptr;
    Label* addExerciseTitle = nullptr;
    Widget* saveCancelDeleteButtons = nullptr;
    Button* buttonDelete = nullptr;
    Widget* areYouSureButtons = nullptr;
    Label* areYouSureLabel = nullptr;
    // The add-exercise panel's list: its root, scroll view and sort bar.
    Container* addExerciseListRoot = nullptr;
    ScrollView* addExerciseScroll = nullptr;
    Widget* addExerciseSortBar = nullptr;
};

// What the layout gives the add-exercise list, and the binding of the edited list's rows.
struct EditExerciseSetLayout {
    ExerciseList::Templates templates;
    std::shared_ptr<const Widget> sortButtonPrefab;
    ExerciseList::RowFactory rowFactory;
    ExerciseList::HeaderFactory headerFactory;
    std::vector<ExerciseList::Sorting> disabledSortings;
    // Binds the buttons of a row of the edited list to its controller.
    std::function<void(Widget& row, const std::shared_ptr<ExerciseListItemRoutineEdit>& item)> bindRow;
    // The screen's back swipe ignores the finger that picked up a row until every finger lifts.
    std::function<void()> waitForDragInteraction;
};

class Culture;
class DebugLog;
class ExerciseManager;
class MobileVibrate;
class Navigation;
class PreferenceStore;
class StringTools;
class UndoLine;
class WallClock;

// What the set and routine editor uses, its add-exercise list included; the App owns all of it
// for the whole run.
struct EditExerciseSetInterfaceServices {
    ExerciseManager& store;
    StringTools& stringTools;
    PreferenceStore& preferences;
    MobileVibrate& mobileVibrate;
    Navigation& navigation;
    const WallClock& clock;
    const Culture& culture;
    DebugLog& log;
    // The line that offers to take back a delete or a discard; none where nothing offers it.
    UndoLine* undoLine = nullptr;
};

class EditExerciseSetInterface final : public ExerciseListRowHost {
  public:
    using Sorting = ExerciseList::Sorting;

    static constexpr const char* addExerciseListSortingKey = "ExerciseSetAddExerciseListSorting";
    static constexpr const char* unknownSortingMessage =
        "Unknown sorting string found, defaulting to Alphabetical.";
    static constexpr int maximumRepetitions = 1000;
    static constexpr int maximumBreakSeconds = 900;

    EditExerciseSetInterface(const EditExerciseSetInterfaceWidgets& widgets, EditExerciseSetLayout layout,
                             const EditExerciseSetInterfaceServices& services);
    ~EditExerciseSetInterface() override;
    EditExerciseSetInterface(const EditExerciseSetInterface&) = delete;
    EditExerciseSetInterface& operator=(const EditExerciseSetInterface&) = delete;

    // ---- The hand-over ------------------------------------------------------------------------
    // Each leaves the other record as it was; every way out of the editor clears both.
    void SetEditingRoutine(RoutineRef routine, bool justAdded);
    void SetEditingSavedExerciseSet(int savedExerciseSetId, bool justAdded);
    void ClearEditingSet();
    // The routine when one is handed over, else the saved set; none when nothing is, or when
    // the record no longer exists.
    ExerciseSetBase* EditingSet() const;
    bool editingSetJustAdded() const { return editingSetJustAdded_; }
    // Whether whole saved sets may go into the edited list (a routine's, not a saved set's).
    bool AcceptsSavedExerciseSets() const;

    // ---- The screen ---------------------------------------------------------------------------
    void OnShow();
    void OnHide();
    void ValidateDefaultRepetitions();
    void ValidateBreakTime();
    void ToggleAutoContinueEnabled();
    void LoadAddExerciseListSortingFromDisk();
    void OnAddExerciseListSorted(Sorting sorting);
    void OnAddExerciseItemAdded(ExerciseListItemBase& row);
    void OpenAddInterface();
    void CloseAddInterface();
    void AddExercise(const Exercise& exercise);
    void AddSavedExerciseSet(const SavedExerciseSet& set);
    void RemoveExerciseAt(int siblingIndex);
    void DuplicateExercise(const Exercise& exercise, int siblingIndex);
    void DuplicateSavedExerciseSet(const SavedExerciseSet& set, int siblingIndex);
    void OnExercisePickedUp(const DragList::PickUpEvent& event);
    void OnExerciseDropped(const DragList::DropEvent& event);
    void SaveEditingSet();
    void CancelEditting();
    void VerifyDeleteEditingSet();
    void CancelDelete();
    void DeleteEditingSet();
    void ButtonVibrate();
    // The back gesture: out of the add-exercise panel, else as cancel.
    void Back();

    // ---- The add-exercise list's rows lead nowhere ---------------------------------------------
    void SetOpenOptions(ExerciseListItemBase&) override {}
    void SetOpenOptions(ExerciseListSet&) override {}
    void OpenExerciseForExerciseListItem(const ExerciseListItemBase&) override {}
    Navigation* RowNavigation() const override { return nullptr; }

    ExerciseList& addExerciseList() { return *addExerciseList_; }
    ExerciseListSortInterface& addExerciseSortInterface() { return *addSortInterface_; }
    const std::vector<std::shared_ptr<ExerciseListItemRoutineEdit>>& rows() const { return rows_; }
    ExerciseListItemRoutineEdit* currentDraggedListElement() const { return currentDragged_.lock().get(); }

    // The editing view's title: "Set: Circuit A", "Routine: Morning", "New set", "Queue".
    std::string Title() const;

  private:
    bool IsSavedSet() const;
    bool IsQueue() const;
    enum class Undoable { Yes, No };
    void RemoveEditingSet(Undoable undoable);
    void SetSetName(const std::string& setName);
    void MoveExerciseId(int from, int to);
    void MoveRow(int from, int to);
    void CancelDraggingElement();
    ExerciseListItemRoutineEdit* AddRow();
    void UpdateAutoContinue(bool on);
    void DestroyRows();
    // The field's number after its check; none when the field is absent or refused.
    std::optional<int> ValidatedNumber(InputField* input, int high);

    EditExerciseSetInterfaceWidgets w;
    EditExerciseSetLayout layout_;
    const EditExerciseSetInterfaceServices services;
    ExerciseListServices listServices_;
    Color nameTextColor_;
    std::unique_ptr<ExerciseList> addExerciseList_;
    std::unique_ptr<ExerciseListSortInterface> addSortInterface_;
    Signal<Sorting>::ListenerId sortedListener_ = 0;
    Signal<ExerciseListItemBase&>::ListenerId itemAddedListener_ = 0;
    Signal<const DragList::PickUpEvent&>::ListenerId pickedUpListener_ = 0;
    Signal<const DragList::DropEvent&>::ListenerId droppedListener_ = 0;

    std::optional<RoutineRef> editingRoutine_;
    int editingSavedExerciseSetId_ = -1;
    bool editingSetJustAdded_ = false;

    std::vector<int> exerciseIdsOnOpen;
    bool autoContinueEnabledOnOpen = false;
    std::weak_ptr<ExerciseListItemRoutineEdit> currentDragged_;
    // The controllers of the edited list's rows, in the order of the rows.
    std::vector<std::shared_ptr<ExerciseListItemRoutineEdit>> rows_;
    // Last, so that it lets go of the panel before the members its handlers use.
    PanelLifecycle lifecycle_;
};
