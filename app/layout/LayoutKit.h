#pragma once

// The parts every screen layout is made of: rows, labels, buttons and gaps in the Theme's
// colours and sizes, a top bar with a title, a caption and an input on one line, an editor's
// Save/Cancel/Delete with its question, and the click bindings of a controller or of a list
// row's controller. Where a screen's part differs (a size, a white title), it says so at the call.
#include <memory>
#include <string>
#include <utility>

#include "app/layout/Theme.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace LayoutKit {

// A panel whose children stand side by side.
Widget& AddRow(Widget& parent, const char* name);

Label& AddLabel(Widget& parent, const char* name, const std::string& text = "",
                Color color = Theme::textColor, float scale = 1.0f);

Button& AddButton(Widget& parent, const char* name, const char* caption,
                  Color color = Theme::quietButtonColor, Vec2 size = {0, Theme::buttonHeight});

void AddGap(Widget& parent, float height);

// A column that takes what the rest of its row leaves, so the buttons after it sit on the right.
Widget& AddWideColumn(Widget& row, const char* name);

// A title on the left of a bar; the buttons added after it sit on the right.
Label& AddTopBar(Widget& parent, const char* title);

// "Caption  [input]  unit" on one line, in a row panel of its own (shown or hidden as a whole).
struct InputRow {
    Widget* row = nullptr;
    InputField* input = nullptr;
    Label* unit = nullptr;
};
InputRow AddInputRow(Widget& parent, const char* rowName, const char* caption, const char* inputName,
                     InputContent content, const char* unit = nullptr);

// The line under an input row that says why its text is refused ("Whole numbers only."), hidden
// until then; named after the input ("DefaultRepsInput" gets "DefaultRepsProblem").
std::pair<InputField*, Label*> AddProblemLine(const InputRow& row);

// An editor's last row, "Save  Cancel  Delete" (ButtonSave, ButtonCancel, ButtonDelete), and
// below it, hidden, the question a Delete asks with its answers "Delete" and "Keep" in a row
// "Answers" (ButtonDeleteYes, ButtonDeleteNo).
struct SaveCancelDelete {
    Widget* buttons = nullptr;
    Button* deleteButton = nullptr;
    Widget* question = nullptr;
    Label* questionLabel = nullptr;
};
SaveCancelDelete AddSaveCancelDelete(Widget& parent, const char* rowName, const char* questionName,
                                     const char* questionLabelName, const std::string& questionText);

// A tap gives the controller's vibration, then the handler; a missing button binds nothing.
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

// The same for a list row: the tap reaches the row's controller only while it exists, and keeps
// it alive while it runs, since a handler may rebuild the list, which drops the controller.
template <typename Controller, typename Handler>
void OnRowTap(Button* button, const std::shared_ptr<Controller>& controller, Handler handler) {
    if (!button) return;
    std::weak_ptr<Controller> weak = controller;
    button->AddClickAction([weak] {
        if (auto live = weak.lock()) live->ButtonVibrate();
    });
    button->AddClickAction([weak, handler] {
        if (auto live = weak.lock()) handler(*live);
    });
}

} // namespace LayoutKit
