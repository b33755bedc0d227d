#include "app/layout/UndoLineLayout.h"

#include "app/layout/LayoutKit.h"
#include "platform/ui/Image.h"

using namespace LayoutKit;

namespace UndoLineLayout {

namespace {
constexpr float lineHeight = 250.0f; // interface units: a button and the window's padding
} // namespace

void Build(Widget& scene) {
    Widget& line = scene.Add<Panel>(name);
    line.preferredSize = {0.0f, lineHeight};
    // Set off from the screen below, which shares its colour.
    line.Add<Image>("Separator", Theme::separatorColor).preferredSize = {0, 3};
    Widget& row = AddRow(line, "Row");
    // A name may hold anything, a "<" too.
    AddLabel(row, "Text", "").richText = false;
    AddButton(row, "ButtonUndo", "Undo", Theme::addColor, Theme::unitButton);
    line.SetShown(false);
}

UndoLine::Widgets WidgetsOf(Widget& scene) {
    return {scene.Find(name), scene.FindAs<Label>(textPath)};
}

void Place(Widget& scene, const SafeArea& safeArea) {
    Widget* line = scene.Find(name);
    if (!line || safeArea.ScreenHeight() <= 0) return;
    const float height = static_cast<float>(safeArea.ScreenHeight()) / safeArea.InterfaceScale();
    line->anchoredPosition.y = -(height - lineHeight);
}

} // namespace UndoLineLayout
