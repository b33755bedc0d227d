/*
 * Runs the screen that edits one exercise of the store. SetEditingExercise hands over an id; when
 * the panel shows, OnShow copies the record into the widgets and remembers the kind and the two
 * switches for a later cancel. From there the user saves, cancels or deletes, and each of these,
 * once it goes through, leaves the screen and forgets the id. CheckNumbers stands between the
 * number fields and the record, while editing and on save. The record is looked up by id at each
 * use, not held by pointer between calls.
 */
#include "editors/EditExerciseInterface.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "editors/NumberField.h"
#include "input/MobileVibrate.h"
#include "platform/Culture.h"
#include "platform/DebugLog.h"
#include "screens/Navigation.h"
#include "screens/UndoLine.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

namespace {

using ExerciseType = Exercise::ExerciseType;

// A layout may leave widgets out: this and the two helpers below turn a null widget into a no-op
// or an empty text, so callers need no check of their own.
void Show(Widget* widget, bool shown) {
    if (widget) widget->SetShown(shown);
}

std::string TextOf(const InputField* input) {
    return input ? input->text : std::string();
}

void SetText(InputField* input, const std::string& text) {
    if (input) input->text = text;
}

// Kind, lowest and highest value. A lead-in may be 0, while a count-down starts at 1. Kind::Whole
// goes with the fields OnShow fills through std::to_string, Kind::Fraction with those it fills
// through the culture.
constexpr NumberBounds leadInBounds{NumberBounds::Kind::Fraction, 0, 120,
                                    NumberBounds::Negative::MeansItsSize};
constexpr NumberBounds countDownBounds{NumberBounds::Kind::Fraction, 1, 86400};
constexpr NumberBounds repetitionBounds{NumberBounds::Kind::Whole, 0, 1000};
constexpr NumberBounds amountBounds{NumberBounds::Kind::Whole, 0, 99999};
constexpr NumberBounds reminderBounds{NumberBounds::Kind::Fraction, 1, 86400};
constexpr NumberBounds metronomeBounds{NumberBounds::Kind::Fraction, 0.5, 3600};

} // namespace

// SetExerciseType compares its argument with these strings, so whoever passes a name must spell it
// the same way. A new kind needs a case here, or it gets the empty name and cannot be chosen by a
// name of its own.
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

EditExerciseInterface::EditExerciseInterface(const EditExerciseInterfaceWidgets& widgets,
                                             const EditExerciseInterfaceServices& services_)
    : w(widgets), services(services_), tagsInterface_(w.tags, services_.store, services_.mobileVibrate) {
    // A pair with a missing half is skipped, because the helper takes both by reference.
    for (const auto& [label, input] : w.unitLabels)
        if (label && input)
            unitLabels_.push_back(
                std::make_unique<AppendSForInputFieldLabels>(*label, *input, services_.culture));
    lifecycle_.Hook(w.panel, [this] { OnShow(); });
}

EditExerciseInterface::~EditExerciseInterface() = default;

// Loads nothing by itself; the values count from the next OnShow. The justAdded flag hides the
// delete button and turns a cancel into a removal.
void EditExerciseInterface::SetEditingExercise(int exerciseId, bool justAdded) {
    editingExerciseId_ = exerciseId;
    editingExerciseJustAdded_ = justAdded;
}

// Null when nothing was handed over (-1) or when the store no longer has the id, so callers test
// the result before use.
Exercise* EditExerciseInterface::EditingExercise() const {
    return editingExerciseId_ < 0 ? nullptr : services.store.GetExercise(editingExerciseId_);
}

void EditExerciseInterface::OnShow() {
    Exercise* exercise = EditingExercise();
    if (!exercise) {
        // With -1 the screen was shown without a hand-over, which goes back without a log line; an
        // id that finds no record is logged.
        if (editingExerciseId_ >= 0)
            services.log.Log("The exercise " + std::to_string(editingExerciseId_) +
                             " to edit no longer exists; back to the main screen.");
        ClearEditingExercise();
        services.navigation.OpenMainInterface();
        return;
    }
    EnablePanel(true, false, false);
    // Has to come before UpdateTagsLabel below, which takes its text from this sub-editor.
    tagsInterface_.Init(*exercise);
    // The three values the editor changes in the record at once. CancelEditting writes them back,
    // so they are taken before the user can touch anything.
    typeOnOpen = exercise->type;
    metronomeEnabledOnOpen = exercise->metronome;
    reminderSoundEnabledOnOpen = exercise->reminderSound;

    SetText(w.nameInput, exercise->name);
    // Takes the same path as a choice by the user. The record gets the kind it already has; what
    // matters here is the caption and the rows that go with the kind.
    SetExerciseType(TypeName(exercise->type));
    const Culture& culture = services.culture;
    SetText(w.setupTimeInput, culture.WriteNumber(exercise->defaultSetupTime));
    SetText(w.defaultTimerInput, culture.WriteNumber(exercise->defaultTime));
    SetText(w.reminderSoundSecondsInput, culture.WriteNumber(exercise->reminderSoundTime));
    SetText(w.metronomeSecondsInput, culture.WriteNumber(exercise->metronomeTime));
    SetText(w.defaultRepsInput, std::to_string(exercise->defaultReps));
    SetText(w.defaultAmountInput, std::to_string(exercise->defaultAmount));
    SetText(w.defaultAmountSuffixInput, exercise->amountSuffix);
    SetText(w.noteInput, exercise->notes);
    UpdateToggles(*exercise);
    // Marks left from the texts of the last opening go; a stored value beyond the bounds shows
    // corrected, as it would be saved.
    ValidateDefaultInputs();
    UpdateTagsLabel();
    RefreshUnitLabels();
    if (w.nameInput && exercise->name.empty()) w.nameInput->Focus();
    Show(w.buttonDelete, !editingExerciseJustAdded_);
}

void EditExerciseInterface::OpenTypeOptions() {
    if (w.typeOptionLabel) {
        // Read from the input, not the record: a name typed just now is not in the record until
        // save.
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
        // Built afresh from the plain caption, so the mark moves with the choice and does not pile
        // up over several openings.
        button->caption = std::string(current ? currentTypeMark : "") + Exercise::TypeCaption(kind);
    }
}

void EditExerciseInterface::CloseTypeOptions() {
    EnablePanel(true, false, false);
}

// Writes the kind into the record right away, because the has... tests behind ShowInputsOfKind
// read it from there. A name that matches no kind leaves record and caption as they are, but still
// returns to the main panel.
void EditExerciseInterface::SetExerciseType(const std::string& typeName) {
    Exercise* exercise = EditingExercise();
    if (!exercise) return;
    for (ExerciseType type : Exercise::allTypes) {
        if (typeName != TypeName(type)) continue;
        exercise->type = type;
        if (w.typeLabel) w.typeLabel->text = Exercise::TypeCaption(type);
    }
    EnablePanel(true, false, false);
    // The rows are switched before the check, since the check asks which fields are shown.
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
    CheckNumbers();
}

// Checks the six fields in one pass, so that several refused ones are marked together. An absent
// field gives no value and does not count as refused.
EditExerciseInterface::CheckedNumbers EditExerciseInterface::CheckNumbers() {
    CheckedNumbers checked;
    auto check = [this, &checked](InputField* input, const NumberBounds& bounds) -> std::optional<double> {
        if (!input) return std::nullopt;
        std::optional<double> value = NumberField::Check(*input, services.culture, bounds);
        // A refused text in a hidden row, such as the metronome seconds while the metronome is
        // off, does not block saving. It yields no value, and SaveExercise then leaves the stored
        // one alone.
        if (!value && input->IsShownInHierarchy()) checked.refusedWhereShown = true;
        return value;
    };
    checked.setupTime = check(w.setupTimeInput, leadInBounds);
    checked.defaultTime = check(w.defaultTimerInput, countDownBounds);
    checked.defaultReps = check(w.defaultRepsInput, repetitionBounds);
    checked.defaultAmount = check(w.defaultAmountInput, amountBounds);
    checked.reminderSoundTime = check(w.reminderSoundSecondsInput, reminderBounds);
    checked.metronomeTime = check(w.metronomeSecondsInput, metronomeBounds);
    NumberField::ShowProblemLines(w.problemLines);
    // The check may have corrected a number in its field, so the unit words beside the fields are
    // brought up to date.
    RefreshUnitLabels();
    return checked;
}

void EditExerciseInterface::UpdateToggles(const Exercise& exercise) {
    if (w.metronomeEnabledLabel)
        w.metronomeEnabledLabel->text = exercise.metronome ? enabledText : disabledText;
    Show(w.metronomeSecondsPanel, exercise.metronome);
    if (w.reminderSoundEnabledLabel)
        w.reminderSoundEnabledLabel->text = exercise.reminderSound ? enabledText : disabledText;
    Show(w.reminderSoundSecondsPanel, exercise.reminderSound);
    // Run again after the two seconds rows have been shown or hidden, as a refused field may have
    // changed its visibility with them.
    NumberField::ShowProblemLines(w.problemLines);
}

void EditExerciseInterface::ToggleMetronomeEnabled() {
    if (Exercise* exercise = EditingExercise()) {
        // Changed in memory without a save to the store; CancelEditting puts the switch back from
        // the value kept at opening.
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
    // The tags may have changed in the sub-panel, so the label is renewed before the main panel
    // returns.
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

// Order matters: check the numbers, write the fields, save the data, recalculate the sets, and
// only then forget the id.
void EditExerciseInterface::SaveExercise() {
    Exercise* exercise = EditingExercise();
    if (!exercise) {
        ClearEditingExercise();
        services.navigation.OpenMainInterface();
        return;
    }
    // Nothing is written while a shown field is refused: the editor stays, the field marked.
    const CheckedNumbers numbers = CheckNumbers();
    if (numbers.refusedWhereShown) return;
    // Trimmed, so a name of blanks alone is stored as empty and shown elsewhere as unnamed.
    exercise->name = std::string(StringTools::Trimmed(TextOf(w.nameInput)));
    exercise->notes = TextOf(w.noteInput);
    exercise->tags = tagsInterface_.GetTags();
    exercise->amountSuffix = TextOf(w.defaultAmountSuffixInput);
    // Converts to the type of the field it writes. No value means absent or refused while hidden,
    // and the field keeps what it had.
    auto keep = [](auto& field, const std::optional<double>& value) {
        if (value) field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
    };
    keep(exercise->defaultSetupTime, numbers.setupTime);
    keep(exercise->defaultTime, numbers.defaultTime);
    keep(exercise->defaultReps, numbers.defaultReps);
    keep(exercise->defaultAmount, numbers.defaultAmount);
    keep(exercise->reminderSoundTime, numbers.reminderSoundTime);
    keep(exercise->metronomeTime, numbers.metronomeTime);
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
        // Texts and numbers need no undoing here, as they reach the record only in SaveExercise.
        exercise->type = typeOnOpen;
        exercise->metronome = metronomeEnabledOnOpen;
        exercise->reminderSound = reminderSoundEnabledOnOpen;
    }
    services.navigation.CloseExerciseEditor();
    ClearEditingExercise();
}

std::string EditExerciseInterface::JoinNames(const std::vector<std::string>& names) {
    constexpr size_t named = 4;
    // Five names are still listed in full, so the text never ends in "and 1 more". Six give four
    // names and "and 2 more".
    const size_t shown = names.size() > named + 1 ? named : names.size();
    std::string text;
    for (size_t i = 0; i < shown; ++i) {
        // The " and " goes before the last name only if the list is complete; in a cut list the
        // closing "and 2 more" brings its own.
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
        // True also if the set holds the exercise several times and nothing else: {7, 7} is
        // emptied by deleting 7. The test above has ruled out a set that was empty before.
        if (std::all_of(ids.begin(), ids.end(), [exerciseId](int id) { return id == exerciseId; }))
            emptied.push_back(set->id);
    }
    for (const auto& routine : services.store.GetRoutines()) {
        // The queue is not named in the question, even if it holds the exercise.
        if (routine->isQueue()) continue;
        const auto& ids = routine->exerciseIds;
        // A routine's list mixes exercise ids and set ids, so one pass looks for both the exercise
        // and the emptied sets.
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

// Shared by the confirmed delete and by cancelling a new exercise; only the first offers an undo.
void EditExerciseInterface::RemoveEditingExercise(Undoable undoable) {
    CancelDelete();
    const Exercise* exercise = EditingExercise();
    // Copied before the removal, because the record may not be read afterwards.
    const std::string name = exercise && !exercise->name.empty() ? exercise->name : "an unnamed exercise";
    services.navigation.ClearExerciseScreen();
    ExerciseManager::Removal removal = services.store.RemoveExercise(editingExerciseId_);
    ClearEditingExercise();
    services.navigation.OpenMainInterface();
    if (undoable == Undoable::Yes && services.undoLine && !removal.Empty()) {
        // The undo can run long after this editor has moved on, so it captures the store and the
        // removed data, not this controller.
        ExerciseManager& store = services.store;
        services.undoLine->Offer("Deleted " + name + ".",
                                 [&store, removal = std::move(removal)] { store.UndoRemoval(removal); });
    }
}

void EditExerciseInterface::ButtonVibrate() {
    services.mobileVibrate.Tap();
}

// Sub-panels are tested first: one back gesture closes the sub-panel, the next one cancels the
// edit.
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
    // Each change of panel also withdraws an open delete question, so the normal buttons are back
    // when the main panel returns.
    CancelDelete();
}

void EditExerciseInterface::ClearEditingExercise() {
    editingExerciseId_ = -1;
    editingExerciseJustAdded_ = false;
    tagsInterface_.ClearTemporaryTags();
}
