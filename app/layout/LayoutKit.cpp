/*
 * Helpers that add ready-styled widgets to a parent and return references or small structs of
 * pointers to them, so that a screen can adjust or bind the parts afterwards. The widgets belong
 * to the tree, not to the caller. Larger parts such as the top bar and the input row are put
 * together from the small helpers, and the order of calls sets the order on screen.
 */
#include "app/layout/LayoutKit.h"

#include "platform/ui/Image.h"

namespace LayoutKit {

Widget& AddRow(Widget& parent, const char* name) {
    Widget& row = parent.Add<Panel>(name);
    row.childLayout = ChildLayout::Row;
    return row;
}

Label& AddLabel(Widget& parent, const char* name, const std::string& text, Color color, float scale) {
    Label& label = parent.Add<Label>(name, text);
    label.color = color;
    label.fontScale = scale;
    return label;
}

Button& AddButton(Widget& parent, const char* name, const char* caption, Color color, Vec2 size) {
    Button& button = parent.Add<Button>(name, caption);
    button.color = color;
    button.preferredSize = size;
    return button;
}

void AddGap(Widget& parent, float height) {
    parent.Add<Image>("Gap", Color::Clear()).preferredSize = {0, height};
}

Widget& AddWideColumn(Widget& row, const char* name) {
    Widget& column = row.Add<Panel>(name);
    // An invisible strip that asks for width 0, which in a row means a share of the space left
    // over, so the column stays wide even while its labels are empty.
    column.Add<Image>("Width", Color::Clear()).preferredSize = {0, 1};
    return column;
}

// Returns the title and not the bar. The title's parent is "TitleArea", and that one's parent is
// the bar, where further buttons belong.
Label& AddTopBar(Widget& parent, const char* title) {
    Widget& bar = AddRow(parent, "TopBar");
    return AddLabel(AddWideColumn(bar, "TitleArea"), "Title", title, Theme::textColor, Theme::titleScale);
}

InputRow AddInputRow(Widget& parent, const char* rowName, const char* caption, const char* inputName,
                     InputContent content, const char* unit) {
    InputRow made;
    made.row = &AddRow(parent, rowName);
    AddLabel(*made.row, "Caption", caption, Theme::dimTextColor).preferredSize = {Theme::captionWidth, 0};
    made.input = &made.row->Add<InputField>(inputName);
    made.input->content = content;
    // Without a unit the label is not created and made.unit stays null, so callers must check it
    // before use.
    if (unit) {
        made.unit = &AddLabel(*made.row, "Unit", unit, Theme::dimTextColor);
        made.unit->preferredSize = {Theme::unitWidth, 0};
    }
    return made;
}

std::pair<InputField*, Label*> AddProblemLine(const InputRow& row) {
    std::string name = row.input->Name();
    // Cuts only a real ending: "RestInput" becomes "Rest", while a name that is just "Input" has 5
    // characters, fails the size test and gives "InputProblem".
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "Input") == 0) name.resize(name.size() - 5);
    row.input->markColor = Theme::problemColor;
    // Goes into the row's parent, as a child of the row would stand beside the input. It is added
    // at the end, so call this before adding anything else below the row.
    Label& line = AddLabel(*row.row->Parent(), (name + "Problem").c_str(), "", Theme::problemColor, 0.9f);
    line.SetShown(false);
    return {row.input, &line};
}

// The result holds no pointers to Save, Cancel or the two answers; those are reached by their
// names.
SaveCancelDelete AddSaveCancelDelete(Widget& parent, const char* rowName, const char* questionName,
                                     const char* questionLabelName, const std::string& questionText) {
    SaveCancelDelete made;
    made.buttons = &AddRow(parent, rowName);
    AddButton(*made.buttons, "ButtonSave", "Save", Theme::saveColor);
    AddButton(*made.buttons, "ButtonCancel", "Cancel");
    made.deleteButton = &AddButton(*made.buttons, "ButtonDelete", "Delete", Theme::deleteColor);
    made.question = &parent.Add<Panel>(questionName);
    made.questionLabel = &AddLabel(*made.question, questionLabelName, questionText);
    Widget& answers = AddRow(*made.question, "Answers");
    AddButton(answers, "ButtonDeleteYes", "Delete", Theme::deleteColor);
    AddButton(answers, "ButtonDeleteNo", "Keep");
    made.question->SetShown(false);
    return made;
}

} // namespace LayoutKit
