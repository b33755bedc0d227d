#pragma once

// The exercise editor: name, notes, kind, the defaults of the kind (lead-in, count-down length,
// repetitions, amount and unit), the metronome and the reminder with their intervals, and the
// tags (a sub-panel, EditTagsInterface). It edits one exercise of the store, handed over by id.
//
// The kind, the metronome and the reminder switch change the record at once (so the rest of the
// editor follows them) and are put back on cancel; every other field is written only on save.
// Numbers are read in the user's culture. One out of range is corrected in its field, so the user
// sees what will be stored; a text a field cannot hold marks the field, says why beside it and
// keeps the editor from saving while the field is shown (a hidden one keeps the stored value).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Exercise.h"
#include "editors/AppendSForInputFieldLabels.h"
#include "editors/EditTagsInterface.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanelLifecycle.h"

// The widgets of the screen, made by the screen layout; all of them must outlive the controller.
struct EditExerciseInterfaceWidgets {
    Widget* panel = nullptr;
    Widget* mainEditPanel = nullptr;
    Widget* typeOptionsPanel = nullptr;
    Widget* tagsPanel = nullptr;
    InputField* nameInput = nullptr;
    InputField* noteInput = nullptr;
    Label* typeLabel = nullptr;
    Label* typeOptionLabel = nullptr;
    // One button per kind; the current kind's has its own colour.
    std::vector<std::pair<Exercise::ExerciseType, Button*>> typeButtons;
    Color typeButtonColor;
    Color currentTypeButtonColor;
    // Each input with the row that holds it, shown or hidden with the kind.
    Widget* setupTimePanel = nullptr;
    InputField* setupTimeInput = nullptr;
    Widget* defaultTimerPanel = nullptr;
    InputField* defaultTimerInput = nullptr;
    Widget* defaultRepsPanel = nullptr;
    InputField* defaultRepsInput = nullptr;
    Widget* defaultAmountPanel = nullptr;
    InputField* defaultAmountInput = nullptr;
    InputField* defaultAmountSuffixInput = nullptr;
    Widget* metronomePanel = nullptr;
    Label* metronomeEnabledLabel = nullptr;
    Widget* metronomeSecondsPanel = nullptr;
    InputField* metronomeSecondsInput = nullptr;
    Widget* reminderSoundPanel = nullptr;
    Label* reminderSoundEnabledLabel = nullptr;
    Widget* reminderSoundSecondsPanel = nullptr;
    InputField* reminderSoundSecondsInput = nullptr;
    Label* tagsLabel = nullptr;
    Widget* buttonsSaveCancelDelete = nullptr;
    Button* buttonDelete = nullptr;
    Widget* buttonsDeleteAreYouSure = nullptr;
    Label* deleteQuestion = nullptr; // what the delete takes away
    // Unit words beside number inputs, kept singular or plural.
    std::vector<std::pair<Label*, InputField*>> unitLabels;
    // Each number input with the line below its row that says why its text is refused.
    std::vector<std::pair<InputField*, Label*>> problemLines;
    EditTagsInterfaceWidgets tags;
};

class Culture;
class DebugLog;
class ExerciseManager;
class MobileVibrate;
class Navigation;
class UndoLine;

// What the exercise editor uses; the App owns all of it for the whole run.
struct EditExerciseInterfaceServices {
    ExerciseManager& store;
    MobileVibrate& mobileVibrate;
    Navigation& navigation;
    const Culture& culture;
    DebugLog& log;
    // The line that offers to take back a delete or a discard; none where nothing offers it.
    UndoLine* undoLine = nullptr;
};

class EditExerciseInterface {
  public:
    using ExerciseType = Exercise::ExerciseType;

    static constexpr const char* enabledText = "enabled";
    static constexpr const char* disabledText = "disabled";
    static constexpr const char* noTagsText = "None";
    // Before the caption of the current kind among the choices, which also has its own colour.
    static constexpr const char* currentTypeMark = "\u2713 ";

    EditExerciseInterface(const EditExerciseInterfaceWidgets& widgets,
                          const EditExerciseInterfaceServices& services);
    ~EditExerciseInterface();
    EditExerciseInterface(const EditExerciseInterface&) = delete;
    EditExerciseInterface& operator=(const EditExerciseInterface&) = delete;

    // The hand-over: the exercise to edit when the screen shows next.
    void SetEditingExercise(int exerciseId, bool justAdded);

    void OnShow();
    void OpenTypeOptions();
    void CloseTypeOptions();
    void SetExerciseType(const std::string& typeName);
    void ValidateDefaultInputs();
    void ToggleMetronomeEnabled();
    void ToggleReminderSoundEnabled();
    void OpenTagsPanel();
    void CloseTagsPanel();
    void SaveExercise();
    void CancelEditting();
    void VerifyDeleteExercise();
    void CancelDelete();
    void DeleteExercise();
    void ButtonVibrate();
    // The back gesture: out of a sub-panel to the editor, from the editor as cancel does.
    void Back();

    // The name a kind is chosen by ("EnduranceTime"); empty for a value outside the six.
    static const char* TypeName(ExerciseType type);
    // "A", "A and B", "A, B and C"; past four names, the rest as "and 2 more".
    static std::string JoinNames(const std::vector<std::string>& names);
    // The question before deleting: the exercise, its sessions, and the saved sets and routines
    // it is also taken out of (a routine also loses a set the delete leaves empty).
    std::string DeleteQuestion(int exerciseId) const;

    int editingExerciseId() const { return editingExerciseId_; }
    bool editingExerciseJustAdded() const { return editingExerciseJustAdded_; }
    EditTagsInterface& tagsInterface() { return tagsInterface_; }

  private:
    // The numbers the six fields hold after a check; none where a field is absent or refused.
    struct CheckedNumbers {
        std::optional<double> setupTime, defaultTime, defaultReps, defaultAmount, reminderSoundTime,
            metronomeTime;
        bool refusedWhereShown = false;
    };
    CheckedNumbers CheckNumbers();
    Exercise* EditingExercise() const;
    void EnablePanel(bool main, bool typeOptions, bool tags);
    void ShowInputsOfKind(const Exercise& exercise);
    void UpdateToggles(const Exercise& exercise);
    void UpdateTagsLabel();
    void RefreshUnitLabels();
    void MarkCurrentType(ExerciseType type);
    enum class Undoable { Yes, No };
    void RemoveEditingExercise(Undoable undoable);
    void ClearEditingExercise();

    EditExerciseInterfaceWidgets w;
    const EditExerciseInterfaceServices services;
    EditTagsInterface tagsInterface_;
    std::vector<std::unique_ptr<AppendSForInputFieldLabels>> unitLabels_;

    int editingExerciseId_ = -1;
    bool editingExerciseJustAdded_ = false;
    ExerciseType typeOnOpen = ExerciseType::EnduranceTime;
    bool metronomeEnabledOnOpen = false;
    bool reminderSoundEnabledOnOpen = false;
    // Last, so that it lets go of the panel before the members its handlers use.
    PanelLifecycle lifecycle_;
};
