#include "editors/EditExerciseInterface.h"

#include <algorithm>
#include <cmath>

#include "editors/NumberText.h"
#include "platform/DebugLog.h"
#include "services/AppServices.h"
#include "services/MobileVibrate.h"
#include "services/Navigation.h"
#include "services/UndoLine.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

namespace {

using ExerciseType = Exercise::ExerciseType;

void Show(Widget* widget, bool shown) {
    if (widget) widget->SetShown(shown);
}

std::string TextOf(const InputField* input) {
    return input ? input->text : std::string();
}

void SetText(InputField* input, const std::string& text) {
    if (input) input->text = text;
}

// A float field: the number read (0 when the text is no number), corrected into `low`..`high`.
// `unreadable` is what a text that is no number becomes; none leaves such a text as typed.
void ValidateFloat(InputField* input, float low, float high, std::optional<float> unreadable) {
    if (!input) return;
    const std::optional<float> parsed = NumberText::ParseFloat(input->text);
    if (!parsed) {
        if (unreadable) input->text = NumberText::FormatFloat(*unreadable);
        return;
    }
    const float value = *parsed;
    const float corrected = value < low ? low : value > high ? high : value;
    if (corrected != value) input->text = NumberText::FormatFloat(corrected);
}

void ValidateInt(InputField* input, int low, int high) {
    if (!input) return;
    const std::optional<int> parsed = NumberText::ParseInt(input->text);
    if (!parsed) return; // read as 0, left as typed
    const int corrected = *parsed < low ? low : *parsed > high ? high : *parsed;
    if (corrected != *parsed) input->text = std::to_string(corrected);
}

float FloatOf(const InputField* input) {
    return NumberText::ParseFloat(TextOf(input)).value_or(0.0f);
}

int IntOf(const InputField* input) {
    return NumberText::ParseInt(TextOf(input)).value_or(0);
}

} // namespace

const char* EditExerciseInterface::TypeName(ExerciseType type) {
    switch (type) {
    case ExerciseType::EnduranceTime:
        return "EnduranceTime";
    case ExerciseType::EnduranceCount:
        return "EnduranceCount";
    case ExerciseType::StretchCount:
        return "StretchCount";
    case ExerciseType::PracticeTime:
        return "PracticeTime";
    case ExerciseType::ConsistencyTime:
        return "ConsistencyTime";
    case ExerciseType::EnduranceAmount:
        return "EnduranceAmount";
    }
    return "";
}

EditExerciseInterface::EditExerciseInterface(const EditExerciseWidgets& widgets, const AppServices& services_)
    : w(widgets), services(services_), tagsInterface_(w.tags, services_.store, services_.mobileVibrate) {
    for (const auto& [label, input] : w.unitLabels)
        if (label && input)
            unitLabels_.push_back(std::make_unique<AppendSForInputFieldLabels>(*label, *input));
    if (w.panel) shownListener_ = w.panel->onShown.Add([this] { OnShow(); });
}

EditExerciseInterface::~EditExerciseInterface() {
    if (w.panel) w.panel->onShown.Remove(shownListener_);
}

void EditExerciseInterface::SetEditingExercise(int exerciseId, bool justAdded) {
    editingExerciseId_ = exerciseId;
    editingExerciseJustAdded_ = justAdded;
}

Exercise* EditExerciseInterface::EditingExercise() const {
    return editingExerciseId_ < 0 ? nullptr : services.store.GetExercise(editingExerciseId_);
}

void EditExerciseInterface::OnShow() {
    Exercise* exercise = EditingExercise();
    if (!exercise) {
        if (editingExerciseId_ >= 0)
            services.log.Log("The exercise " + std::to_string(editingExerciseId_) +
                             " to edit no longer exists; back to the main screen.");
        ClearEditingExercise();
        services.navigation.OpenMainInterface();
        return;
    }
    EnablePanel(true, false, false);
    tagsInterface_.Init(*exercise);
    typeOnOpen = exercise->type;
    metronomeEnabledOnOpen = exercise->metronome;
    reminderSoundEnabledOnOpen = exercise->reminderSound;

    SetText(w.nameInput, exercise->name);
    SetExerciseType(TypeName(exercise->type));
    SetText(w.setupTimeInput, NumberText::FormatFloat(exercise->defaultSetupTime));
    SetText(w.defaultTimerInput, NumberText::FormatFloat(exercise->defaultTime));
    SetText(w.reminderSoundSecondsInput, NumberText::FormatFloat(exercise->reminderSoundTime));
    SetText(w.metronomeSecondsInput, NumberText::FormatFloat(exercise->metronomeTime));
    SetText(w.defaultRepsInput, std::to_string(exercise->defaultReps));
    SetText(w.defaultAmountInput, std::to_string(exercise->defaultAmount));
    SetText(w.defaultAmountSuffixInput, exercise->amountSuffix);
    SetText(w.noteInput, exercise->notes);
    UpdateToggles(*exercise);
    UpdateTagsLabel();
    RefreshUnitLabels();
    if (w.nameInput && exercise->name.empty()) w.nameInput->Focus();
    Show(w.buttonDelete, !editingExerciseJustAdded_);
}

void EditExerciseInterface::OpenTypeOptions() {
    if (w.typeOptionLabel) {
        const std::string name = TextOf(w.nameInput);
        w.typeOptionLabel->text = name.empty() ? "The quality of this exercise is determined by:"
                                               : "The quality of '" + name + "' is determined by:";
    }
    if (const Exercise* exercise = EditingExercise()) MarkCurrentType(exercise->type);
    EnablePanel(false, true, false);
}

void EditExerciseInterface::MarkCurrentType(ExerciseType type) {
    for (const auto& [kind, button] : w.typeButtons) {
        if (!button) continue;
        const bool current = kind == type;
        button->color = current ? w.currentTypeButtonColor : w.typeButtonColor;
        button->caption = std::string(current ? currentTypeMark : "") + Exercise::TypeCaption(kind);
    }
}

void EditExerciseInterface::CloseTypeOptions() {
    EnablePanel(true, false, false);
}

void EditExerciseInterface::SetExerciseType(const std::string& typeName) {
    Exercise* exercise = EditingExercise();
    if (!exercise) return;
    for (ExerciseType type : Exercise::allTypes) {
        if (typeName != TypeName(type)) continue;
        exercise->type = type;
        if (w.typeLabel) w.typeLabel->text = Exercise::TypeCaption(type);
    }
    EnablePanel(true, false, false);
    ShowInputsOfKind(*exercise);
    ValidateDefaultInputs();
}

void EditExerciseInterface::ShowInputsOfKind(const Exercise& exercise) {
    Show(w.setupTimePanel, exercise.hasSetupTime());
    Show(w.defaultTimerPanel, exercise.hasTimer());
    Show(w.defaultRepsPanel, exercise.hasCount());
    Show(w.defaultAmountPanel, exercise.hasAmount());
    Show(w.metronomePanel, exercise.hasMetronome());
    Show(w.reminderSoundPanel, exercise.hasReminderSound());
}

void EditExerciseInterface::ValidateDefaultInputs() {
    // A negative lead-in is taken as meant without its sign; only then is it bounded, by the
    // next check.
    if (w.setupTimeInput) {
        if (const std::optional<float> lead = NumberText::ParseFloat(w.setupTimeInput->text)) {
            if (*lead < 0)
                w.setupTimeInput->text = NumberText::FormatFloat(std::fabs(*lead));
            else if (*lead > 120)
                w.setupTimeInput->text = NumberText::FormatFloat(120);
        }
    }
    ValidateFloat(w.defaultTimerInput, 1, 86400, 1.0f);
    ValidateInt(w.defaultRepsInput, 0, 1000);
    ValidateInt(w.defaultAmountInput, 0, 99999);
    ValidateFloat(w.reminderSoundSecondsInput, 1, 86400, 1.0f);
    ValidateFloat(w.metronomeSecondsInput, 0.5f, 3600, 0.5f);
    RefreshUnitLabels();
}

void EditExerciseInterface::UpdateToggles(const Exercise& exercise) {
    if (w.metronomeEnabledLabel)
        w.metronomeEnabledLabel->text = exercise.metronome ? enabledText : disabledText;
    Show(w.metronomeSecondsPanel, exercise.metronome);
    if (w.reminderSoundEnabledLabel)
        w.reminderSoundEnabledLabel->text = exercise.reminderSound ? enabledText : disabledText;
    Show(w.reminderSoundSecondsPanel, exercise.reminderSound);
}

void EditExerciseInterface::ToggleMetronomeEnabled() {
    if (Exercise* exercise = EditingExercise()) {
        exercise->metronome = !exercise->metronome;
        UpdateToggles(*exercise);
    }
}

void EditExerciseInterface::ToggleReminderSoundEnabled() {
    if (Exercise* exercise = EditingExercise()) {
        exercise->reminderSound = !exercise->reminderSound;
        UpdateToggles(*exercise);
    }
}

void EditExerciseInterface::OpenTagsPanel() {
    EnablePanel(false, false, true);
}

void EditExerciseInterface::CloseTagsPanel() {
    UpdateTagsLabel();
    EnablePanel(true, false, false);
}

void EditExerciseInterface::UpdateTagsLabel() {
    if (!w.tagsLabel) return;
    const std::string tags = tagsInterface_.GetTagsString();
    w.tagsLabel->text = tags.empty() ? noTagsText : tags;
    w.tagsLabel->color = tags.empty() ? Color::Grey() : Color::White();
}

void EditExerciseInterface::RefreshUnitLabels() {
    for (const auto& label : unitLabels_)
        label->Refresh();
}

void EditExerciseInterface::SaveExercise() {
    Exercise* exercise = EditingExercise();
    if (!exercise) {
        ClearEditingExercise();
        services.navigation.OpenMainInterface();
        return;
    }
    exercise->name = std::string(StringTools::Trimmed(TextOf(w.nameInput)));
    exercise->notes = TextOf(w.noteInput);
    exercise->tags = tagsInterface_.GetTags();
    exercise->amountSuffix = TextOf(w.defaultAmountSuffixInput);
    ValidateDefaultInputs();
    exercise->defaultSetupTime = FloatOf(w.setupTimeInput);
    exercise->defaultTime = FloatOf(w.defaultTimerInput);
    exercise->defaultReps = IntOf(w.defaultRepsInput);
    exercise->defaultAmount = IntOf(w.defaultAmountInput);
    exercise->reminderSoundTime = FloatOf(w.reminderSoundSecondsInput);
    exercise->metronomeTime = FloatOf(w.metronomeSecondsInput);
    services.store.SaveExerciseData();
    services.store.RecalculateSets();
    services.navigation.CloseExerciseEditor();
    ClearEditingExercise();
}

void EditExerciseInterface::CancelEditting() {
    if (editingExerciseJustAdded_) {
        // Made for this edit and never saved: nothing the user had goes.
        RemoveEditingExercise(Undoable::No);
        return;
    }
    if (Exercise* exercise = EditingExercise()) {
        exercise->type = typeOnOpen;
        exercise->metronome = metronomeEnabledOnOpen;
        exercise->reminderSound = reminderSoundEnabledOnOpen;
    }
    services.navigation.CloseExerciseEditor();
    ClearEditingExercise();
}

std::string EditExerciseInterface::JoinNames(const std::vector<std::string>& names) {
    constexpr size_t named = 4;
    const size_t shown = names.size() > named + 1 ? named : names.size();
    std::string text;
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) text += i + 1 == shown && shown == names.size() ? " and " : ", ";
        text += names[i];
    }
    if (shown < names.size()) text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

std::string EditExerciseInterface::DeleteQuestion(int exerciseId) const {
    const Exercise* exercise = services.store.GetExercise(exerciseId);
    const std::string what = exercise && !exercise->name.empty() ? exercise->name : "this exercise";
    std::vector<std::string> names;
    // A set left empty plays nothing, so the routines holding it lose it too.
    std::vector<int> emptied;
    for (const auto& set : services.store.GetSavedExerciseSets()) {
        const auto& ids = set->exerciseIds;
        if (std::find(ids.begin(), ids.end(), exerciseId) == ids.end()) continue;
        names.push_back(set->name.empty() ? "an unnamed set" : set->name);
        if (std::all_of(ids.begin(), ids.end(), [exerciseId](int id) { return id == exerciseId; }))
            emptied.push_back(set->id);
    }
    for (const auto& routine : services.store.GetRoutines()) {
        if (routine->isQueue()) continue;
        const auto& ids = routine->exerciseIds;
        const bool reached = std::any_of(ids.begin(), ids.end(), [&](int id) {
            return id == exerciseId || std::find(emptied.begin(), emptied.end(), id) != emptied.end();
        });
        if (reached) names.push_back(routine->name.empty() ? "an unnamed routine" : routine->name);
    }
    std::string question = "Delete " + what + ", with all its sessions?";
    if (!names.empty()) question += " It is also taken out of " + JoinNames(names) + ".";
    return question;
}

void EditExerciseInterface::VerifyDeleteExercise() {
    if (w.deleteQuestion) w.deleteQuestion->text = DeleteQuestion(editingExerciseId_);
    Show(w.buttonsSaveCancelDelete, false);
    Show(w.buttonsDeleteAreYouSure, true);
}

void EditExerciseInterface::CancelDelete() {
    Show(w.buttonsSaveCancelDelete, true);
    Show(w.buttonsDeleteAreYouSure, false);
}

void EditExerciseInterface::DeleteExercise() {
    RemoveEditingExercise(Undoable::Yes);
}

void EditExerciseInterface::RemoveEditingExercise(Undoable undoable) {
    CancelDelete();
    const Exercise* exercise = EditingExercise();
    const std::string name = exercise && !exercise->name.empty() ? exercise->name : "an unnamed exercise";
    services.navigation.ClearExerciseScreen();
    ExerciseManager::Removal removal = services.store.RemoveExercise(editingExerciseId_);
    ClearEditingExercise();
    services.navigation.OpenMainInterface();
    if (undoable == Undoable::Yes && services.undoLine && !removal.Empty()) {
        ExerciseManager& store = services.store;
        services.undoLine->Offer("Deleted " + name + ".",
                                 [&store, removal = std::move(removal)] { store.UndoRemoval(removal); });
    }
}

void EditExerciseInterface::ButtonVibrate() {
    services.mobileVibrate.Tap();
}

void EditExerciseInterface::Back() {
    if (w.tagsPanel && w.tagsPanel->IsShown())
        CloseTagsPanel();
    else if (w.typeOptionsPanel && w.typeOptionsPanel->IsShown())
        CloseTypeOptions();
    else
        CancelEditting();
}

void EditExerciseInterface::EnablePanel(bool main, bool typeOptions, bool tags) {
    Show(w.mainEditPanel, main);
    Show(w.typeOptionsPanel, typeOptions);
    Show(w.tagsPanel, tags);
    CancelDelete();
}

void EditExerciseInterface::ClearEditingExercise() {
    editingExerciseId_ = -1;
    editingExerciseJustAdded_ = false;
    tagsInterface_.ClearTemporaryTags();
}
