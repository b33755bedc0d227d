#pragma once

// The pieces the editors' and the tools screen's layouts are made of: a top bar with a title, a
// caption and an input on one line, rows of buttons, and the click binding of a controller.
#include <string>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace EditorLayoutParts {

inline constexpr Color textColor{0.92f, 0.92f, 0.92f, 1};
inline constexpr Color dimTextColor{0.63f, 0.63f, 0.63f, 1};
inline constexpr Color quietButtonColor{0.20f, 0.24f, 0.30f, 1};
inline constexpr Color saveColor{111.0f / 255.0f, 186.0f / 255.0f, 111.0f / 255.0f, 1.0f};
inline constexpr Color deleteColor{0.75f, 0.30f, 0.28f, 1};
inline constexpr Color addColor{0.25f, 0.45f, 0.75f, 1};
// A number field's mark and the line below it that says why its text is refused.
inline constexpr Color problemColor{0.93f, 0.42f, 0.38f, 1};
inline constexpr float captionWidth = 560;
inline constexpr float unitWidth = 420;
inline constexpr float buttonHeight = 150;

inline Widget& AddRow(Widget& parent, const char* name) {
    Widget& row = parent.Add<Panel>(name);
    row.childLayout = ChildLayout::Row;
    return row;
}

inline Label& AddLabel(Widget& parent, const char* name, const std::string& text, Color color = textColor,
                       float scale = 1.0f) {
    Label& label = parent.Add<Label>(name, text);
    label.color = color;
    label.fontScale = scale;
    return label;
}

inline Button& AddButton(Widget& parent, const char* name, const char* caption,
                         Color color = quietButtonColor, Vec2 size = {0, buttonHeight}) {
    Button& button = parent.Add<Button>(name, caption);
    button.color = color;
    button.preferredSize = size;
    return button;
}

inline void AddGap(Widget& parent, float height) {
    parent.Add<Image>("Gap", Color::Clear()).preferredSize = {0, height};
}

// A title on the left of a bar; the buttons added after it sit on the right.
inline Label& AddTopBar(Widget& parent, const char* title) {
    Widget& bar = AddRow(parent, "TopBar");
    Widget& titleArea = bar.Add<Panel>("TitleArea");
    titleArea.Add<Image>("Width", Color::Clear()).preferredSize = {0, 1};
    return AddLabel(titleArea, "Title", title, textColor, 1.5f);
}

// "Caption  [input]  unit" on one line, in a row panel of its own (shown or hidden as a whole).
struct InputRow {
    Widget* row = nullptr;
    InputField* input = nullptr;
    Label* unit = nullptr;
};
inline InputRow AddInputRow(Widget& parent, const char* rowName, const char* caption, const char* inputName,
                            InputContent content, const char* unit = nullptr) {
    InputRow made;
    made.row = &AddRow(parent, rowName);
    AddLabel(*made.row, "Caption", caption, dimTextColor).preferredSize = {captionWidth, 0};
    made.input = &made.row->Add<InputField>(inputName);
    made.input->content = content;
    if (unit) {
        made.unit = &AddLabel(*made.row, "Unit", unit, dimTextColor);
        made.unit->preferredSize = {unitWidth, 0};
    }
    return made;
}

// The line under an input row that says why its text is refused ("Whole numbers only."), hidden
// until then; named after the input ("DefaultRepsInput" gets "DefaultRepsProblem").
inline std::pair<InputField*, Label*> AddProblemLine(const InputRow& row) {
    std::string name = row.input->Name();
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "Input") == 0) name.resize(name.size() - 5);
    row.input->markColor = problemColor;
    Label& line = AddLabel(*row.row->Parent(), (name + "Problem").c_str(), "", problemColor, 0.9f);
    line.SetShown(false);
    return {row.input, &line};
}

template <typename Controller, typename Handler>
void OnTap(Button* button, Controller& controller, Handler handler) {
    if (!button) return;
    button->AddClickAction([&controller] { controller.ButtonVibrate(); });
    button->AddClickAction([&controller, handler] { handler(controller); });
}

template <typename Controller, typename Handler>
void OnTap(Widget& root, const char* path, Controller& controller, Handler handler) {
    OnTap(root.FindAs<Button>(path), controller, handler);
}

} // namespace EditorLayoutParts
