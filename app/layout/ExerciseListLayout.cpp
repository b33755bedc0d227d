/*
 * Builds the widget trees that the exercise lists use as templates for entries, group headers,
 * sort tabs and edit rows, and supplies the factories that give each instantiated row its
 * controller. Templates carry no click handlers; a factory creates the controller for a row, then
 * looks the buttons up by name and binds them to it. The names are therefore the only link between
 * the building and the binding half, and a button must be built and bound under the same constant.
 * Click actions hold the controller weakly, so whoever receives it from a factory has to keep it.
 */
#include "app/layout/ExerciseListLayout.h"

#include "app/layout/LayoutKit.h"
#include "exerciselist/ExerciseListSortInterface.h"
#include "platform/ui/Image.h"

namespace {

using namespace LayoutKit;

constexpr Vec2 rowButton{260, 150};
// Both arrows take this one size, so showing one in place of the other does not shift the texts
// beside them.
constexpr Vec2 arrowButton{170, 150};
// As tall as its caption needs.
constexpr Vec2 optionButton{};

// A click action that reaches the row's controller only while it exists.
template <typename Controller, typename Handler>
void OnClick(Widget& root, const char* name, const std::shared_ptr<Controller>& controller, Handler handler) {
    // A name that is not found, or that belongs to a widget other than a Button, ends as null
    // here, and OnRowTap then binds nothing. A header without some of its buttons can so be bound
    // by the same code, but a mistyped name also gives no error, only a button that does nothing.
    OnRowTap(dynamic_cast<Button*>(root.FindDescendant(name)), controller, handler);
}

} // namespace

// The entry is a line with texts and two buttons, and under it a panel of options that starts
// hidden. Both labels start empty and carry the names ExerciseListItem declares.
std::shared_ptr<Widget> ExerciseListLayout::BuildEntryTemplate() {
    auto row = Widget::Create<Panel>("ExerciseListItem");
    Widget& line = AddRow(*row, "Line");
    Widget& texts = AddWideColumn(line, "Texts");
    AddLabel(texts, ExerciseListItem::nameLabelName, "", Theme::textColor, 1.1f);
    AddLabel(texts, ExerciseListItem::dateLabelName, "", Theme::dimTextColor, 0.9f);
    AddButton(line, openButtonName, "Start", Theme::saveColor, rowButton);
    // Its place stays empty while the options are open: a second tap there must not land on Start.
    AddButton(line, ExerciseListItem::optionsButtonName, "•••", Theme::quietButtonColor, rowButton)
        .keepsPlaceWhenHidden = true;

    Widget& options = AddRow(*row, ExerciseListItem::optionsPanelName);
    AddButton(options, ExerciseListItem::queueAddButtonName, "Add to queue", Theme::quietButtonColor,
              optionButton);
    // Starts hidden so that only one of the two queue buttons shows: the template stands for an
    // entry that is not queued.
    AddButton(options, ExerciseListItem::queueRemoveButtonName, "Take from queue", Theme::quietButtonColor,
              optionButton)
        .SetShown(false);
    AddButton(options, editButtonName, "Edit", Theme::quietButtonColor, optionButton);
    AddButton(options, historyButtonName, "History", Theme::quietButtonColor, optionButton);
    AddButton(options, closeOptionsButtonName, "Close", Theme::quietButtonColor, optionButton);
    options.SetShown(false);

    // Added last, so the line also lies below the options while they are open.
    row->Add<Image>("Divider", Theme::dividerColor).preferredSize = {0, 3};
    return row;
}

// Stacks a band, the top line, a row of buttons and the container for the group's entries. It
// starts in the expanded look, with the down arrow shown and the right arrow hidden.
std::shared_ptr<Widget> ExerciseListLayout::BuildHeaderTemplate() {
    auto header = Widget::Create<Panel>("ExerciseListSet");
    header->Add<Image>("Band", Theme::headerBandColor).preferredSize = {0, 6};
    Widget& top = AddRow(*header, "Top");
    AddButton(top, ExerciseListSet::collapseArrowDownName, "▼", Theme::quietButtonColor, arrowButton);
    AddButton(top, ExerciseListSet::collapseArrowRightName, "▶", Theme::quietButtonColor, arrowButton)
        .SetShown(false);
    Widget& texts = AddWideColumn(top, "Texts");
    AddLabel(texts, ExerciseListSet::setLabelTopName, "", Theme::headerBandColor, 1.25f);
    AddLabel(texts, ExerciseListSet::setLabelBottomName, "", Theme::dimTextColor, 0.95f);
    AddButton(top, ExerciseListSet::optionsButtonName, "•••", Theme::quietButtonColor, rowButton);

    // Each button here is hidden by itself, unlike the entry's options, which are hidden as one
    // panel. The row stays shown, so a single button appears as soon as it is shown.
    Widget& buttons = AddRow(*header, "Buttons");
    AddButton(buttons, ExerciseListSet::editButtonName, "Edit", Theme::quietButtonColor, optionButton)
        .SetShown(false);
    AddButton(buttons, ExerciseListSet::statsButtonName, "History", Theme::quietButtonColor, optionButton)
        .SetShown(false);
    AddButton(buttons, ExerciseListSet::queueButtonName, "Add to queue", Theme::quietButtonColor,
              optionButton)
        .SetShown(false);
    AddButton(buttons, ExerciseListSet::saveButtonName, "Save as routine", Theme::quietButtonColor,
              optionButton)
        .SetShown(false);
    AddButton(buttons, ExerciseListSet::clearButtonName, "Clear", Theme::quietButtonColor, optionButton)
        .SetShown(false);
    AddButton(buttons, ExerciseListSet::backButtonName, "Close", Theme::quietButtonColor, optionButton)
        .SetShown(false);

    // Has to come last: the children stand in the order they are added, so the entries put in here
    // appear below the header's own buttons.
    header->Add<Container>(ExerciseListSet::itemParentName);
    return header;
}

// The button sits inside a panel with a strip 10 high under it, so the template's root is the
// panel and the button has to be found by name. The caption is left empty here.
std::shared_ptr<Widget> ExerciseListLayout::BuildSortButtonTemplate() {
    auto tab = Widget::Create<Panel>("SortButton");
    AddButton(*tab, ExerciseListSortInterface::buttonName, "", Theme::sortTabColor, {0, 140});
    tab->Add<Image>(ExerciseListSortInterface::imageName, Color::Black()).preferredSize = {0, 10};
    return tab;
}

// Call this once for each row: click actions add up, as the separate vibration and handler actions
// in OnRowTap show, so binding twice would run every handler twice for one tap.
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
    // Both arrows call the same toggle, so the direction comes from the controller's own state and
    // not from which arrow was tapped.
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

// Each call makes one controller for one row and binds it before handing it over.
ExerciseList::RowFactory ExerciseListLayout::MainRows() {
    return [](Widget& row, ExerciseList& list) {
        auto item = std::make_shared<ExerciseListItem>(row, list.listServices(), list.rowHost(), &list);
        BindEntry(row, item);
        // The bindings keep no strong reference, so the taps work only as long as the receiver
        // holds on to this pointer.
        return std::shared_ptr<ExerciseListItemBase>(item);
    };
}

ExerciseList::HeaderFactory ExerciseListLayout::MainHeaders() {
    return [](Widget& header, ExerciseList& list) {
        auto set = std::make_shared<ExerciseListSet>(header, list.listServices(), list.rowHost(), &list);
        BindHeader(header, set);
        return set;
    };
}

std::shared_ptr<Widget> ExerciseListLayout::BuildAddExerciseEntryTemplate() {
    auto row = Widget::Create<Panel>("ExerciseListItem");
    Widget& line = AddRow(*row, "Line");
    Widget& texts = AddWideColumn(line, "Texts");
    AddLabel(texts, ExerciseListItemRoutineEdit::exerciseNameLabelName, "", Theme::textColor, 1.1f);
    Widget& add = line.Add<Panel>("AddButtonArea");
    // The area, the button and the strip share the width of 380, so the strip runs exactly under
    // the button. Change the three together.
    add.preferredSize = {380, 0};
    AddButton(add, ExerciseListItemRoutineEdit::addButtonName, "Add", Theme::quietButtonColor, {380, 140});
    add.Add<Image>(ExerciseListItemRoutineEdit::buttonImageName, Color::Grey()).preferredSize = {380, 8};
    row->Add<Image>("Divider", Theme::dividerColor).preferredSize = {0, 3};
    return row;
}

// Starts from the main header and takes parts away, so a change to the main header's band, arrows,
// texts or entry container shows up here too.
std::shared_ptr<Widget> ExerciseListLayout::BuildAddExerciseHeaderTemplate() {
    std::shared_ptr<Widget> header = BuildHeaderTemplate();
    // Find takes a path from the header down, so this depends on the row being named "Top" in
    // BuildHeaderTemplate.
    if (Widget* options = header->Find(std::string("Top/") + ExerciseListSet::optionsButtonName))
        options->Destroy();
    // Removing the row takes its six buttons with it, from "Edit" to "Close".
    if (Widget* buttons = header->Find("Buttons")) buttons->Destroy();
    return header;
}

// The controller gets only the row and the list's services, without the host and list pointer that
// MainRows passes, and only the add button is bound.
ExerciseList::RowFactory ExerciseListLayout::AddExerciseRows() {
    return [](Widget& row, ExerciseList& list) {
        auto item = std::make_shared<ExerciseListItemRoutineEdit>(row, list.listServices());
        OnClick(row, ExerciseListItemRoutineEdit::addButtonName, item,
                [](ExerciseListItemRoutineEdit& e) { e.AddThisExerciseToRoutine(); });
        return std::shared_ptr<ExerciseListItemBase>(item);
    };
}

// The main factory fits the reduced header as well: BindHeader finds the two arrows, and for the
// seven buttons that were removed it binds nothing.
ExerciseList::HeaderFactory ExerciseListLayout::AddExerciseHeaders() {
    return MainHeaders();
}

// Uses the same controller class as the add-exercise entry, but with the copy and remove buttons
// in place of the add button and its strip.
std::shared_ptr<Widget> ExerciseListLayout::BuildRoutineEditRowTemplate() {
    auto row = Widget::Create<Panel>("RoutineEditRow");
    Widget& line = AddRow(*row, "Line");
    Widget& texts = AddWideColumn(line, "Texts");
    AddLabel(texts, ExerciseListItemRoutineEdit::exerciseNameLabelName, "", Theme::textColor, 1.1f);
    AddButton(line, ExerciseListItemRoutineEdit::duplicateButtonName, "Copy", Theme::quietButtonColor,
              rowButton);
    AddButton(line, ExerciseListItemRoutineEdit::deleteButtonName, "Remove", Theme::quietButtonColor,
              {300, 150});
    return row;
}

// No factory here creates the controller for these rows: the caller makes the item for this row,
// passes it in and keeps it alive.
void ExerciseListLayout::BindRoutineEditRow(Widget& row,
                                            const std::shared_ptr<ExerciseListItemRoutineEdit>& item) {
    OnClick(row, ExerciseListItemRoutineEdit::duplicateButtonName, item,
            [](ExerciseListItemRoutineEdit& e) { e.DuplicateExercise(); });
    OnClick(row, ExerciseListItemRoutineEdit::deleteButtonName, item,
            [](ExerciseListItemRoutineEdit& e) { e.RemoveExercise(); });
}
