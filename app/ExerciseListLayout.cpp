/*
 * Builds the widget trees for the exercise list's rows, set headers and sort tabs, and for the
 * rows of the add-exercise list and the routine editor, and ties their buttons to the controllers.
 * Build functions make bare templates with no controller; the factories receive a widget from an
 * ExerciseList, create its controller and bind the clicks. Widget names are the link between the
 * two halves: a button is found by the name it was built with, and a name that is not found is
 * passed over in silence. Click actions hold controllers weakly, so whoever receives a controller
 * must keep it for the buttons to go on working.
 */
#include "app/ExerciseListLayout.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "services/ExerciseListSortInterface.h"

namespace {

constexpr Color textColor{0.92f, 0.92f, 0.92f, 1};
constexpr Color dimTextColor{0.63f, 0.63f, 0.63f, 1};
constexpr Color startColor{111.0f / 255.0f, 186.0f / 255.0f, 111.0f / 255.0f, 1.0f};
constexpr Color quietButtonColor{0.16f, 0.19f, 0.24f, 1};
constexpr Color dividerColor{0.20f, 0.22f, 0.26f, 1};
constexpr Color headerBandColor{1.0f, 0.65f, 0.0f, 1.0f};

constexpr Vec2 rowButton{260, 150};
constexpr Vec2 arrowButton{170, 150};

// The label starts without a text; its name is the handle by which it can be found and filled
// later.
Label& AddLabel(Widget& parent, const char* name, Color color, float scale) {
    Label& label = parent.Add<Label>(name);
    label.color = color;
    label.fontScale = scale;
    return label;
}

Button& AddButton(Widget& parent, const char* name, const char* caption, Vec2 size = {},
                  Color color = quietButtonColor) {
    Button& button = parent.Add<Button>(name, caption);
    button.preferredSize = size;
    button.color = color;
    return button;
}

// A column that takes the whole share of its row, so the buttons after it line up on the right.
Widget& AddTexts(Widget& row) {
    Widget& texts = row.Add<Panel>("Texts");
    texts.Add<Image>("Width", Color::Clear()).preferredSize = {0, 1};
    return texts;
}

// The children stand side by side in the order they are added, so the order of the Add calls is
// the order on screen.
Widget& AddRow(Widget& parent, const char* name) {
    Widget& row = parent.Add<Panel>(name);
    row.childLayout = ChildLayout::Row;
    return row;
}

// A click action that reaches the row's controller only while it exists, and keeps it alive
// while it runs: a handler may rebuild the list, which drops the controller.
template <typename Controller, typename Handler>
void OnClick(Widget& root, const char* name, const std::shared_ptr<Controller>& controller, Handler handler) {
    // Looks at any depth under the root, so a button may move to another panel without a change
    // here. A missing widget and one that is not a Button both give null and are skipped, which
    // lets one set of bindings serve templates that lack some of the buttons.
    auto* button = dynamic_cast<Button*>(root.FindDescendant(name));
    if (!button) return;
    // A shared pointer captured here would keep the controller alive for as long as the button has
    // the action, even after the list has dropped it.
    std::weak_ptr<Controller> weak = controller;
    button->AddClickAction([weak] {
        if (auto live = weak.lock()) live->ButtonVibrate();
    });
    // Locks again instead of relying on the vibration action, because the two are separate and the
    // controller may be gone by the time this one runs.
    button->AddClickAction([weak, handler] {
        if (auto live = weak.lock()) handler(*live);
    });
}

} // namespace

// Names with the ExerciseListItem prefix are declared by the controller's class; the bare ones
// belong to this layout. BindEntry uses the same constants, so a renamed button stays bound as
// long as the constant is used in both places.
std::shared_ptr<Widget> ExerciseListLayout::BuildEntryTemplate() {
    auto row = Widget::Create<Panel>("ExerciseListItem");
    Widget& line = AddRow(*row, "Line");
    Widget& texts = AddTexts(line);
    AddLabel(texts, ExerciseListItem::nameLabelName, textColor, 1.1f);
    AddLabel(texts, ExerciseListItem::dateLabelName, dimTextColor, 0.9f);
    AddButton(line, openButtonName, "Start", rowButton, startColor);
    // Its place stays empty while the options are open: a second tap there must not land on Start.
    AddButton(line, ExerciseListItem::optionsButtonName, "•••", rowButton).keepsPlaceWhenHidden = true;

    // The whole panel starts hidden, and "Take from queue" is hidden on its own as well, so
    // opening the panel alone shows "Add to queue" and not the two opposite actions together.
    Widget& options = AddRow(*row, ExerciseListItem::optionsPanelName);
    AddButton(options, ExerciseListItem::queueAddButtonName, "Add to queue");
    AddButton(options, ExerciseListItem::queueRemoveButtonName, "Take from queue").SetShown(false);
    AddButton(options, editButtonName, "Edit");
    AddButton(options, historyButtonName, "History");
    AddButton(options, closeOptionsButtonName, "Close");
    options.SetShown(false);

    row->Add<Image>("Divider", dividerColor).preferredSize = {0, 3};
    return row;
}

// A fresh header looks expanded: the down arrow is shown and the right arrow hidden. The arrows
// share one place in the row, so one of them has to be hidden whenever the other is shown.
std::shared_ptr<Widget> ExerciseListLayout::BuildHeaderTemplate() {
    auto header = Widget::Create<Panel>("ExerciseListSet");
    header->Add<Image>("Band", headerBandColor).preferredSize = {0, 6};
    Widget& top = AddRow(*header, "Top");
    AddButton(top, ExerciseListSet::collapseArrowDownName, "▼", arrowButton);
    AddButton(top, ExerciseListSet::collapseArrowRightName, "▶", arrowButton).SetShown(false);
    Widget& texts = AddTexts(top);
    AddLabel(texts, ExerciseListSet::setLabelTopName, headerBandColor, 1.25f);
    AddLabel(texts, ExerciseListSet::setLabelBottomName, dimTextColor, 0.95f);
    AddButton(top, ExerciseListSet::optionsButtonName, "•••", rowButton);

    // The buttons are hidden one by one and the row itself is not, so each can be shown without
    // the others. Showing the row would reveal nothing.
    Widget& buttons = AddRow(*header, "Buttons");
    AddButton(buttons, ExerciseListSet::editButtonName, "Edit").SetShown(false);
    AddButton(buttons, ExerciseListSet::statsButtonName, "History").SetShown(false);
    AddButton(buttons, ExerciseListSet::queueButtonName, "Add to queue").SetShown(false);
    AddButton(buttons, ExerciseListSet::saveButtonName, "Save as routine").SetShown(false);
    AddButton(buttons, ExerciseListSet::clearButtonName, "Clear").SetShown(false);
    AddButton(buttons, ExerciseListSet::backButtonName, "Close").SetShown(false);

    // Added last, so that whatever is put into it stands below the header's own buttons.
    header->Add<Container>(ExerciseListSet::itemParentName);
    return header;
}

// The button starts with an empty caption and has a strip 10 high under it, black until something
// recolours it. Both carry names from ExerciseListSortInterface, and no click is bound here.
std::shared_ptr<Widget> ExerciseListLayout::BuildSortButtonTemplate() {
    auto tab = Widget::Create<Panel>("SortButton");
    AddButton(*tab, ExerciseListSortInterface::buttonName, "", {0, 140}, Color{0.12f, 0.14f, 0.18f, 1});
    tab->Add<Image>(ExerciseListSortInterface::imageName, Color::Black()).preferredSize = {0, 10};
    return tab;
}

// Expects a row with the names of BuildEntryTemplate. Calling it twice for the same row would add
// the actions a second time, and one tap would then run its handler twice.
void ExerciseListLayout::BindEntry(Widget& row, const std::shared_ptr<ExerciseListItem>& item) {
    OnClick(row, openButtonName, item, [](ExerciseListItem& e) { e.Open(); });
    OnClick(row, ExerciseListItem::optionsButtonName, item, [](ExerciseListItem& e) { e.OpenOptions(); });
    OnClick(row, ExerciseListItem::queueAddButtonName, item, [](ExerciseListItem& e) { e.QueueAdd(); });
    OnClick(row, ExerciseListItem::queueRemoveButtonName, item, [](ExerciseListItem& e) { e.QueueRemove(); });
    OnClick(row, editButtonName, item, [](ExerciseListItem& e) { e.Edit(); });
    OnClick(row, historyButtonName, item, [](ExerciseListItem& e) { e.ShowHistory(); });
    OnClick(row, closeOptionsButtonName, item, [](ExerciseListItem& e) { e.CloseOptions(); });
}

void ExerciseListLayout::BindHeader(Widget& header, const std::shared_ptr<ExerciseListSet>& set) {
    // Both arrows call the same toggle, so the binding does not need to know which of them is
    // showing or what state the set is in.
    OnClick(header, ExerciseListSet::collapseArrowDownName, set,
            [](ExerciseListSet& s) { s.OnPressedToggleCollapse(); });
    OnClick(header, ExerciseListSet::collapseArrowRightName, set,
            [](ExerciseListSet& s) { s.OnPressedToggleCollapse(); });
    OnClick(header, ExerciseListSet::optionsButtonName, set,
            [](ExerciseListSet& s) { s.OnPressedOptions(); });
    OnClick(header, ExerciseListSet::backButtonName, set, [](ExerciseListSet& s) { s.OnPressedBack(); });
    OnClick(header, ExerciseListSet::editButtonName, set, [](ExerciseListSet& s) { s.OnPressedEdit(); });
    OnClick(header, ExerciseListSet::statsButtonName, set, [](ExerciseListSet& s) { s.OnPressedStats(); });
    OnClick(header, ExerciseListSet::queueButtonName, set, [](ExerciseListSet& s) { s.OnPressedQueue(); });
    OnClick(header, ExerciseListSet::saveButtonName, set,
            [](ExerciseListSet& s) { s.OnPressedSaveAsRoutine(); });
    OnClick(header, ExerciseListSet::clearButtonName, set, [](ExerciseListSet& s) { s.OnPressedClear(); });
}

// The returned pointer is the one strong reference this function leaves behind; if the list let go
// of it, the row would stay on screen with buttons that do nothing. The controller also gets the
// list as a plain pointer, which does not keep the list alive.
ExerciseList::RowFactory ExerciseListLayout::MainRows() {
    return [](Widget& row, ExerciseList& list) {
        auto item = std::make_shared<ExerciseListItem>(row, list.listServices(), list.rowHost(), &list);
        BindEntry(row, item);
        return std::shared_ptr<ExerciseListItemBase>(item);
    };
}

// Works as MainRows does, for a header widget and an ExerciseListSet, and the same rule holds: the
// receiver has to keep the returned controller.
ExerciseList::HeaderFactory ExerciseListLayout::MainHeaders() {
    return [](Widget& header, ExerciseList& list) {
        auto set = std::make_shared<ExerciseListSet>(header, list.listServices(), list.rowHost(), &list);
        BindHeader(header, set);
        return set;
    };
}

// The button and the strip below it share an area 380 wide, the width of both, so the strip runs
// along the whole lower edge of the button. The strip has a name of its own so that it can be
// recoloured apart from the button.
std::shared_ptr<Widget> ExerciseListLayout::BuildAddExerciseEntryTemplate() {
    auto row = Widget::Create<Panel>("ExerciseListItem");
    Widget& line = AddRow(*row, "Line");
    Widget& texts = AddTexts(line);
    AddLabel(texts, ExerciseListItemRoutineEdit::exerciseNameLabelName, textColor, 1.1f);
    Widget& add = line.Add<Panel>("AddButtonArea");
    add.preferredSize = {380, 0};
    AddButton(add, ExerciseListItemRoutineEdit::addButtonName, "Add", {380, 140});
    add.Add<Image>(ExerciseListItemRoutineEdit::buttonImageName, Color::Grey()).preferredSize = {380, 8};
    row->Add<Image>("Divider", dividerColor).preferredSize = {0, 3};
    return row;
}

// Starts from the main header and takes out the options button and the whole "Buttons" row,
// leaving the band, the arrows, the two labels and the item container. A change to the main header
// therefore shows up here too. The paths must follow that template: if "Top" or "Buttons" were
// renamed there, the lookup would find nothing and the buttons would stay.
std::shared_ptr<Widget> ExerciseListLayout::BuildAddExerciseHeaderTemplate() {
    std::shared_ptr<Widget> header = BuildHeaderTemplate();
    if (Widget* options = header->Find(std::string("Top/") + ExerciseListSet::optionsButtonName))
        options->Destroy();
    if (Widget* buttons = header->Find("Buttons")) buttons->Destroy();
    return header;
}

// This controller gets the row and the services but neither the row host nor the list. Only its
// add action is bound; the copy and remove actions of the same class belong to the routine
// editor's row and are bound in BindRoutineEditRow.
ExerciseList::RowFactory ExerciseListLayout::AddExerciseRows() {
    return [](Widget& row, ExerciseList& list) {
        auto item = std::make_shared<ExerciseListItemRoutineEdit>(row, list.listServices());
        OnClick(row, ExerciseListItemRoutineEdit::addButtonName, item,
                [](ExerciseListItemRoutineEdit& e) { e.AddThisExerciseToRoutine(); });
        return std::shared_ptr<ExerciseListItemBase>(item);
    };
}

// The main factory can be shared because OnClick skips the buttons that
// BuildAddExerciseHeaderTemplate removed; the two collapse arrows are what remains to be bound.
ExerciseList::HeaderFactory ExerciseListLayout::AddExerciseHeaders() {
    return MainHeaders();
}

// Uses the same controller class and name label as the add-exercise row, but with copy and remove
// in place of add. Unlike the other rows it ends without a divider.
std::shared_ptr<Widget> ExerciseListLayout::BuildRoutineEditRowTemplate() {
    auto row = Widget::Create<Panel>("RoutineEditRow");
    Widget& line = AddRow(*row, "Line");
    Widget& texts = AddTexts(line);
    AddLabel(texts, ExerciseListItemRoutineEdit::exerciseNameLabelName, textColor, 1.1f);
    AddButton(line, ExerciseListItemRoutineEdit::duplicateButtonName, "Copy", rowButton);
    AddButton(line, ExerciseListItemRoutineEdit::deleteButtonName, "Remove", {300, 150});
    return row;
}

// The caller makes the controller and has to keep it, as no factory does so for these rows. If a
// handler leads to the controller being dropped, OnClick's temporary reference holds it until the
// handler returns.
void ExerciseListLayout::BindRoutineEditRow(Widget& row,
                                            const std::shared_ptr<ExerciseListItemRoutineEdit>& item) {
    OnClick(row, ExerciseListItemRoutineEdit::duplicateButtonName, item,
            [](ExerciseListItemRoutineEdit& e) { e.DuplicateExercise(); });
    OnClick(row, ExerciseListItemRoutineEdit::deleteButtonName, item,
            [](ExerciseListItemRoutineEdit& e) { e.RemoveExercise(); });
}
