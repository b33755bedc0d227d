/*
 * Builds the exercise editor as three sibling panels (the main view, the kind choices and the
 * tags) and connects them to an EditExerciseInterface. Create keeps the order this needs: Build
 * makes the tree and collects widget pointers, the controller is constructed from them, and Bind
 * then finds the buttons by path and adds their handlers. The paths in Bind repeat the names given
 * in Build, so a renamed widget has to change in both. MountEditExerciseScreen hands the finished
 * controller to the screen's controllers and to the navigator.
 */
#include "app/layout/EditExerciseScreenLayout.h"

#include <algorithm>

#include "app/AppServices.h"
#include "app/ScreenMounts.h"
#include "app/layout/LayoutKit.h"

using namespace LayoutKit;

namespace {

using ExerciseType = Exercise::ExerciseType;

// Build names the kind buttons with this and Bind looks them up with it, so the two agree. The
// name comes from TypeName, not from the caption the user sees, so captions can change freely.
std::string KindButtonName(ExerciseType type) {
    return std::string("Button") + EditExerciseInterface::TypeName(type);
}

// "Metronome  enabled  [Switch]", the seconds row below it, both in one panel.
Label& AddSwitchRow(Widget& panel, const char* rowName, const char* caption, const char* labelName,
                    const char* buttonName) {
    Widget& row = AddRow(panel, rowName);
    AddLabel(row, "Caption", caption, Theme::dimTextColor).preferredSize = {Theme::captionWidth, 0};
    // The row starts out saying disabled; the returned label is how the controller can change
    // that.
    Label& state = AddLabel(row, labelName, EditExerciseInterface::disabledText);
    AddButton(row, buttonName, "Switch", Theme::quietButtonColor, Theme::unitButton);
    return state;
}

} // namespace

// The width is 100 plus 46 for each character, capped at tagRowWidth; the height is fixed. A tag
// of 3 characters gets 238, one of 38 gets 1848, and from 39 on (1894 before the cap) the width
// stays 1880.
Vec2 EditExerciseScreenLayout::TagButtonSize(const std::string& tag) {
    // Characters, not bytes: a tag may be written in any script.
    size_t characters = 0;
    // In UTF-8 each byte after a character's first has the top bits 10, so masking with 0xC0 gives
    // 0x80 and the byte is not counted. An accented e stored as C3 A9 counts once: C3 masks to C0,
    // A9 to 80. A separate combining mark counts as a character of its own.
    for (unsigned char c : tag)
        if ((c & 0xC0) != 0x80) ++characters;
    // Never wider than a row: a very long tag is cut to fit, with an ellipsis, inside the window.
    return {std::min(tagRowWidth, 100.0f + 46.0f * static_cast<float>(characters)), 130.0f};
}

EditExerciseInterfaceWidgets EditExerciseScreenLayout::Build(Widget& panel) {
    EditExerciseInterfaceWidgets w;
    w.panel = &panel;

    Widget& main = panel.Add<Panel>("MainEditPanel");
    w.mainEditPanel = &main;
    AddTopBar(main, "Exercise");
    w.nameInput = AddInputRow(main, "NameRow", "Name", "NameInput", InputContent::Standard).input;
    w.nameInput->placeholder = "Unnamed exercise";
    w.noteInput = AddInputRow(main, "NoteRow", "Notes", "NoteInput", InputContent::Standard).input;
    Widget& typeRow = AddRow(main, "TypeRow");
    AddLabel(typeRow, "Caption", "Kind", Theme::dimTextColor).preferredSize = {Theme::captionWidth, 0};
    w.typeLabel = &AddLabel(typeRow, "TypeLabel", "");
    AddButton(typeRow, "ButtonType", "Change", Theme::quietButtonColor, Theme::unitButton);

    // Each number row goes through here, so that its problem line, and its unit label where it has
    // one, reach the controller. The unit is paired with its input. problemLines is filled in the
    // order of the calls: lead-in, count-down, repetitions, amount, metronome, reminder; a row
    // added in between shifts the ones after it.
    auto numberRow = [&w](InputRow row) {
        if (row.unit) w.unitLabels.emplace_back(row.unit, row.input);
        w.problemLines.push_back(AddProblemLine(row));
        return row;
    };
    InputRow setup = numberRow(
        AddInputRow(main, "SetupTimePanel", "Lead-in", "SetupTimeInput", InputContent::Decimal, "seconds"));
    w.setupTimePanel = setup.row;
    w.setupTimeInput = setup.input;
    InputRow timer = numberRow(AddInputRow(main, "DefaultTimerPanel", "Count-down", "DefaultTimerInput",
                                           InputContent::Decimal, "seconds"));
    w.defaultTimerPanel = timer.row;
    w.defaultTimerInput = timer.input;
    InputRow reps = numberRow(AddInputRow(main, "DefaultRepsPanel", "Repetitions", "DefaultRepsInput",
                                          InputContent::Integer, "repetitions"));
    w.defaultRepsPanel = reps.row;
    w.defaultRepsInput = reps.input;
    InputRow amount = numberRow(
        AddInputRow(main, "DefaultAmountPanel", "Amount", "DefaultAmountInput", InputContent::Integer));
    w.defaultAmountPanel = amount.row;
    w.defaultAmountInput = amount.input;
    // The amount's unit is typed by the user, so this row has a second input, as wide as a unit
    // word, where the other number rows have a fixed label.
    w.defaultAmountSuffixInput = &amount.row->Add<InputField>("DefaultAmountSuffixInput");
    w.defaultAmountSuffixInput->preferredSize = {Theme::unitWidth, 0};

    Widget& metronome = main.Add<Panel>("MetronomePanel");
    w.metronomePanel = &metronome;
    w.metronomeEnabledLabel = &AddSwitchRow(metronome, "MetronomeRow", "Metronome", "MetronomeEnabledLabel",
                                            "ButtonToggleMetronome");
    InputRow tick = numberRow(AddInputRow(metronome, "MetronomeSecondsPanel", "Tick every",
                                          "MetronomeSecondsInput", InputContent::Decimal, "seconds"));
    // The seconds row sits inside the metronome panel, so hiding that panel hides the row with it,
    // while the row can still be hidden alone. The reminder below is built the same way.
    w.metronomeSecondsPanel = tick.row;
    w.metronomeSecondsInput = tick.input;

    Widget& reminder = main.Add<Panel>("ReminderSoundPanel");
    w.reminderSoundPanel = &reminder;
    w.reminderSoundEnabledLabel = &AddSwitchRow(reminder, "ReminderRow", "Reminder",
                                                "ReminderSoundEnabledLabel", "ButtonToggleReminderSound");
    InputRow remind = numberRow(AddInputRow(reminder, "ReminderSoundSecondsPanel", "Sound after",
                                            "ReminderSoundSecondsInput", InputContent::Decimal, "seconds"));
    w.reminderSoundSecondsPanel = remind.row;
    w.reminderSoundSecondsInput = remind.input;

    Widget& tagsRow = AddRow(main, "TagsRow");
    AddLabel(tagsRow, "Caption", "Tags", Theme::dimTextColor).preferredSize = {Theme::captionWidth, 0};
    w.tagsLabel = &AddLabel(tagsRow, "TagsLabel", EditExerciseInterface::noTagsText, Color::Grey());
    AddButton(tagsRow, "ButtonTags", "Edit", Theme::quietButtonColor, Theme::unitButton);

    AddGap(main, 40);
    const SaveCancelDelete ending =
        AddSaveCancelDelete(main, "ButtonsSaveCancelDelete", "ButtonsDeleteAreYouSure", "Question",
                            "Delete this exercise, with all its sessions?");
    w.buttonsSaveCancelDelete = ending.buttons;
    w.buttonDelete = ending.deleteButton;
    w.buttonsDeleteAreYouSure = ending.question;
    w.deleteQuestion = ending.questionLabel;
    w.deleteQuestion->richText = false; // it holds names

    Widget& typeOptions = panel.Add<Panel>("TypeOptionsPanel");
    w.typeOptionsPanel = &typeOptions;
    AddTopBar(typeOptions, "Kind");
    w.typeOptionLabel = &AddLabel(typeOptions, "TypeOptionLabel", "");
    // Every kind button starts in the ordinary colour. Both colours go to the controller, since
    // which kind is current is not known while building.
    w.typeButtonColor = Theme::quietButtonColor;
    w.currentTypeButtonColor = Theme::addColor;
    // One button for each entry of allTypes, stored next to its type. Bind walks the same list, so
    // a new kind gets both its button and its handler from there.
    for (ExerciseType type : Exercise::allTypes) {
        AddGap(typeOptions, 20);
        w.typeButtons.emplace_back(type, &AddButton(typeOptions, KindButtonName(type).c_str(),
                                                    Exercise::TypeCaption(type), w.typeButtonColor));
    }
    AddGap(typeOptions, 40);
    AddButton(typeOptions, "ButtonCloseTypeOptions", "Back");
    // This view and the tags view start hidden, which leaves the main view as the one showing.
    typeOptions.SetShown(false);

    Widget& tags = panel.Add<Panel>("TagsPanel");
    w.tagsPanel = &tags;
    AddTopBar(tags, "Tags");
    Widget& add = AddRow(tags, "AddTagsRow");
    w.tags.tagNameInput = &add.Add<InputField>("TagNameInput");
    w.tags.tagNameInput->placeholder = "New tags, separated by commas";
    AddButton(add, "ButtonAddTags", "Add", Theme::addColor, Theme::unitButton);
    AddGap(tags, 30);
    w.tags.tagButtonParent = &tags.Add<Container>("TagButtonParent");
    // This button is a template: it is created outside the tree and handed over as
    // tagButtonPrefab, with TagButtonSize and the row width for laying out the real tag buttons
    // under tagButtonParent.
    auto tagButton = Widget::Create<Button>("EditTagButton");
    tagButton->color = Theme::quietButtonColor;
    // Goes with the cap in TagButtonSize: a very long tag gets a button narrower than its text.
    tagButton->elideCaption = true;
    w.tags.tagButtonPrefab = tagButton;
    w.tags.measureButton = TagButtonSize;
    w.tags.rowWidth = tagRowWidth;
    w.tags.panel = &tags;
    AddGap(tags, 40);
    AddButton(tags, "ButtonCloseTags", "Done", Theme::saveColor);
    tags.SetShown(false);
    return w;
}

// Run this once for each built panel, as a second run would add the end-edit handlers again. Those
// handlers hold a reference to the controller, so it has to live as long as the input fields can
// raise them.
void EditExerciseScreenLayout::Bind(Widget& panel, EditExerciseInterface& c) {
    using C = EditExerciseInterface;
    OnTap(panel, "MainEditPanel/TypeRow/ButtonType", c, [](C& e) { e.OpenTypeOptions(); });
    OnTap(panel, "MainEditPanel/MetronomePanel/MetronomeRow/ButtonToggleMetronome", c,
          [](C& e) { e.ToggleMetronomeEnabled(); });
    OnTap(panel, "MainEditPanel/ReminderSoundPanel/ReminderRow/ButtonToggleReminderSound", c,
          [](C& e) { e.ToggleReminderSoundEnabled(); });
    OnTap(panel, "MainEditPanel/TagsRow/ButtonTags", c, [](C& e) { e.OpenTagsPanel(); });
    OnTap(panel, "MainEditPanel/ButtonsSaveCancelDelete/ButtonSave", c, [](C& e) { e.SaveExercise(); });
    OnTap(panel, "MainEditPanel/ButtonsSaveCancelDelete/ButtonCancel", c, [](C& e) { e.CancelEditting(); });
    // Deleting takes two taps: this one calls VerifyDeleteExercise, and the Yes button of the
    // question calls DeleteExercise.
    OnTap(panel, "MainEditPanel/ButtonsSaveCancelDelete/ButtonDelete", c,
          [](C& e) { e.VerifyDeleteExercise(); });
    OnTap(panel, "MainEditPanel/ButtonsDeleteAreYouSure/Answers/ButtonDeleteYes", c,
          [](C& e) { e.DeleteExercise(); });
    OnTap(panel, "MainEditPanel/ButtonsDeleteAreYouSure/Answers/ButtonDeleteNo", c,
          [](C& e) { e.CancelDelete(); });
    for (ExerciseType type : Exercise::allTypes) {
        const std::string name = KindButtonName(type);
        // The type is captured by value because the loop variable is gone by the time the button
        // is tapped.
        OnTap(panel, ("TypeOptionsPanel/" + name).c_str(), c,
              [type](C& e) { e.SetExerciseType(EditExerciseInterface::TypeName(type)); });
    }
    OnTap(panel, "TypeOptionsPanel/ButtonCloseTypeOptions", c, [](C& e) { e.CloseTypeOptions(); });
    OnTap(panel, "TagsPanel/AddTagsRow/ButtonAddTags", c, [](C& e) { e.tagsInterface().AddNewTags(); });
    OnTap(panel, "TagsPanel/ButtonCloseTags", c, [](C& e) { e.CloseTagsPanel(); });
    // Leaving a number field corrects what it holds.
    for (const char* path :
         {"MainEditPanel/SetupTimePanel/SetupTimeInput", "MainEditPanel/DefaultTimerPanel/DefaultTimerInput",
          "MainEditPanel/DefaultRepsPanel/DefaultRepsInput",
          "MainEditPanel/DefaultAmountPanel/DefaultAmountInput",
          "MainEditPanel/MetronomePanel/MetronomeSecondsPanel/MetronomeSecondsInput",
          "MainEditPanel/ReminderSoundPanel/ReminderSoundSecondsPanel/ReminderSoundSecondsInput"})
        if (auto* input = panel.FindAs<InputField>(path))
            input->onEndEdit.Add([&c](const std::string&) { c.ValidateDefaultInputs(); });
}

std::unique_ptr<EditExerciseInterface>
EditExerciseScreenLayout::Create(Widget& panel, const EditExerciseInterfaceServices& services) {
    // The controller needs the widget pointers and Bind needs the controller, which fixes this
    // order. Returning the unique_ptr does not move the controller itself, so the references Bind
    // stored stay good.
    const EditExerciseInterfaceWidgets widgets = Build(panel);
    auto controller = std::make_unique<EditExerciseInterface>(widgets, services);
    Bind(panel, *controller);
    return controller;
}

void MountEditExerciseScreen(Screen, Widget& panel, const AppServices& services,
                             ScreenControllers& controllers, ScreenNavigator& navigator) {
    // Mounting takes over the controller and gives back a reference, which the navigator and the
    // back action then share. The lambda's capture refers to the controller itself, not to the
    // local name, so it outlasts this function for as long as the controller is kept.
    EditExerciseInterface& editor = controllers.Mount(
        panel, EditExerciseScreenLayout::Create(panel, EditExerciseInterfaceServicesOf(services)),
        {.everyFrame = {}, .presenceChanged = {}});
    navigator.Attach(&editor);
    MountBackAction(
        panel, [&editor] { editor.Back(); }, services, controllers);
}
