/*
 * Builds the editor for an exercise set as two sibling panels, the edit view with its draggable
 * exercise list and the view for adding exercises, and connects them to an
 * EditExerciseSetInterface. Create runs Build, constructs the controller from the widgets and from
 * ListLayout's templates and factories, then lets Bind attach the handlers by path. Names in Build
 * and paths in Bind have to match. Mounting also links the list's dragging to the back swipe,
 * which does not exist yet when the editor is created.
 */
#include "app/layout/EditExerciseSetScreenLayout.h"

#include "app/AppServices.h"
#include "app/ScreenMounts.h"
#include "app/layout/ExerciseListLayout.h"
#include "app/layout/LayoutKit.h"
#include "navigation/BackSwipeCheck.h"
#include "platform/ui/ScrollView.h"

using namespace LayoutKit;

EditExerciseSetInterfaceWidgets EditExerciseSetScreenLayout::Build(Widget& panel) {
    EditExerciseSetInterfaceWidgets w;
    w.panel = &panel;

    Widget& edit = panel.Add<Panel>("EditInterface");
    w.editInterface = &edit;
    w.title = &AddTopBar(edit, "Edit");
    w.title->richText = false; // it holds the record's name
    Widget& nameRow = AddRow(edit, "NameRow");
    // This caption, the add button's text, the delete question and the add view's title are
    // created empty and handed over through w, so their words do not come from this layout.
    w.nameInputLabel = &AddLabel(nameRow, "NameInputLabel", "", Theme::dimTextColor);
    w.nameInputLabel->preferredSize = {Theme::captionWidth, 0};
    w.nameInput = &nameRow.Add<InputField>("NameInput");
    w.nameInput->textColor = Theme::textColor;

    InputRow reps = AddInputRow(edit, "DefaultRepetitionsPanel", "Rounds", "DefaultRepetitionsInput",
                                InputContent::Integer);
    w.defaultRepetitionsPanel = reps.row;
    w.defaultRepetitionsInput = reps.input;
    // The line for rounds comes first in problemLines and the one for the break second.
    w.problemLines.push_back(AddProblemLine(reps));
    Widget& autoContinue = edit.Add<Panel>("AutoContinuePanel");
    w.autoContinuePanel = &autoContinue;
    Widget& toggleRow = AddRow(autoContinue, "AutoContinueRow");
    AddLabel(toggleRow, "Caption", "Go on by itself", Theme::dimTextColor).preferredSize = {
        Theme::captionWidth, 0};
    w.autoContinueEnabledLabel = &AddLabel(toggleRow, "AutoContinueEnabledLabel", "disabled");
    AddButton(toggleRow, "ButtonToggleAutoContinue", "Switch", Theme::quietButtonColor, Theme::unitButton);
    InputRow pause = AddInputRow(autoContinue, "BreakSecondsPanel", "Break", "BreakSecondsInput",
                                 InputContent::Integer, "seconds");
    // The break row lies inside AutoContinuePanel, so hiding that panel hides it as well.
    w.breakSecondsPanel = pause.row;
    w.breakSecondsInput = pause.input;
    w.problemLines.push_back(AddProblemLine(pause));
    Label& note =
        AddLabel(edit, "AutoContinueNote",
                 "Each finished exercise saves itself; a break counts down, then the next one starts.",
                 Theme::dimTextColor, 0.9f);
    w.autoContinueNote = &note;

    AddGap(edit, 30);
    auto& scroll = edit.Add<ScrollView>("ExerciseListScroll");
    // The list scrolls within a set height of 1250, so the buttons below it keep their place
    // however many exercises the set holds.
    scroll.preferredSize = {0, 1250};
    w.exerciseListParent = &scroll.Add<DragList>("ExerciseListParent");
    w.exerciseListPrefab = ExerciseListLayout::BuildRoutineEditRowTemplate();
    AddGap(edit, 20);
    w.addExerciseButtonLabel = &AddButton(edit, "ButtonAddExercise", "", Theme::addColor);
    AddGap(edit, 40);
    const SaveCancelDelete ending =
        AddSaveCancelDelete(edit, "SaveCancelDeleteButtons", "AreYouSureButtons", "AreYouSureLabel", "");
    w.saveCancelDeleteButtons = ending.buttons;
    w.buttonDelete = ending.deleteButton;
    w.areYouSureButtons = ending.question;
    w.areYouSureLabel = ending.questionLabel;

    Widget& add = panel.Add<Panel>("AddExerciseInterface");
    w.addExerciseInterface = &add;
    Widget& bar = AddRow(add, "TopBar");
    w.addExerciseTitle = &AddLabel(AddWideColumn(bar, "TitleArea"), "Title", "", Theme::textColor, 1.3f);
    AddButton(bar, "ButtonDone", "Done", Theme::saveColor, {Theme::unitWidth, 140});
    w.addExerciseSortBar = &AddRow(add, "SortBar");
    w.addExerciseScroll = &add.Add<ScrollView>("AddExerciseScroll");
    w.addExerciseListRoot = &w.addExerciseScroll->Add<Container>("AddExerciseList");
    // The edit view shows first; the add view waits until it is opened.
    add.SetShown(false);
    return w;
}

// Collects what the controller needs to make rows while it runs: templates for entries, headers
// and sort buttons, the factories that go with them, and bindRow for the rows of the edit list.
// The callback is passed through unchanged.
EditExerciseSetLayout EditExerciseSetScreenLayout::ListLayout(std::function<void()> waitForDragInteraction) {
    EditExerciseSetLayout layout;
    layout.templates = {ExerciseListLayout::BuildAddExerciseEntryTemplate(),
                        ExerciseListLayout::BuildAddExerciseHeaderTemplate()};
    layout.sortButtonPrefab = ExerciseListLayout::BuildSortButtonTemplate();
    layout.rowFactory = ExerciseListLayout::AddExerciseRows();
    layout.headerFactory = ExerciseListLayout::AddExerciseHeaders();
    // A set's members are shown in the other sortings; saved sets are offered as whole entries.
    layout.disabledSortings = {ExerciseList::Sorting::SavedSetsAsSets};
    layout.bindRow = ExerciseListLayout::BindRoutineEditRow;
    layout.waitForDragInteraction = std::move(waitForDragInteraction);
    return layout;
}

void EditExerciseSetScreenLayout::Bind(Widget& panel, EditExerciseSetInterface& c) {
    using C = EditExerciseSetInterface;
    OnTap(panel, "EditInterface/AutoContinuePanel/AutoContinueRow/ButtonToggleAutoContinue", c,
          [](C& e) { e.ToggleAutoContinueEnabled(); });
    OnTap(panel, "EditInterface/ButtonAddExercise", c, [](C& e) { e.OpenAddInterface(); });
    OnTap(panel, "EditInterface/SaveCancelDeleteButtons/ButtonSave", c, [](C& e) { e.SaveEditingSet(); });
    OnTap(panel, "EditInterface/SaveCancelDeleteButtons/ButtonCancel", c, [](C& e) { e.CancelEditting(); });
    // As in the exercise editor, this tap calls only the verifying step; the Yes button of the
    // question calls DeleteEditingSet.
    OnTap(panel, "EditInterface/SaveCancelDeleteButtons/ButtonDelete", c,
          [](C& e) { e.VerifyDeleteEditingSet(); });
    OnTap(panel, "EditInterface/AreYouSureButtons/Answers/ButtonDeleteYes", c,
          [](C& e) { e.DeleteEditingSet(); });
    OnTap(panel, "EditInterface/AreYouSureButtons/Answers/ButtonDeleteNo", c, [](C& e) { e.CancelDelete(); });
    OnTap(panel, "AddExerciseInterface/TopBar/ButtonDone", c, [](C& e) { e.CloseAddInterface(); });
    // The two number fields have separate checks, run when the user leaves the field: rounds here,
    // the break below. A field that is not found is passed over and gets no check.
    if (auto* reps =
            panel.FindAs<InputField>("EditInterface/DefaultRepetitionsPanel/DefaultRepetitionsInput"))
        reps->onEndEdit.Add([&c](const std::string&) { c.ValidateDefaultRepetitions(); });
    if (auto* pause =
            panel.FindAs<InputField>("EditInterface/AutoContinuePanel/BreakSecondsPanel/BreakSecondsInput"))
        pause->onEndEdit.Add([&c](const std::string&) { c.ValidateBreakTime(); });
}

std::unique_ptr<EditExerciseSetInterface>
EditExerciseSetScreenLayout::Create(Widget& panel, const EditExerciseSetInterfaceServices& services,
                                    std::function<void()> waitForDragInteraction) {
    // Build comes first because the controller is constructed from its widget pointers, and Bind
    // last because its handlers refer to the controller.
    const EditExerciseSetInterfaceWidgets widgets = Build(panel);
    auto controller = std::make_unique<EditExerciseSetInterface>(
        widgets, ListLayout(std::move(waitForDragInteraction)), services);
    Bind(panel, *controller);
    return controller;
}

void MountEditExerciseSetScreen(Screen, Widget& panel, const AppServices& services,
                                ScreenControllers& controllers, ScreenNavigator& navigator) {
    // The back swipe is mounted after the editor (so it goes first); the editor reaches it
    // through this slot.
    auto swipe = std::make_shared<BackSwipeCheck*>(nullptr);
    // The lambda copies the shared_ptr, so it shares the slot and keeps it alive after this
    // function returns. The slot is null while the editor is being created; once MountBackAction's
    // result is stored in it below, the same lambda reaches the swipe. Capturing the plain pointer
    // instead would have fixed it at null.
    auto waitForDrag = [swipe] {
        // A drag reported before the slot is filled does nothing. The slot does not own the swipe
        // check, which must therefore live as long as the editor can call this.
        if (*swipe) (*swipe)->WaitForDragInteraction();
    };
    EditExerciseSetInterface& editor = controllers.Mount(
        panel,
        EditExerciseSetScreenLayout::Create(panel, EditExerciseSetInterfaceServicesOf(services), waitForDrag),
        {.everyFrame = {}, .presenceChanged = {}});
    // The navigator gets the mounted editor itself, the same object the back action calls.
    navigator.Attach(&editor);
    *swipe = &MountBackAction(
        panel, [&editor] { editor.Back(); }, services, controllers);
}
