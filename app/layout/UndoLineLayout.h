#pragma once

// The undo line's layer: a row along the bottom of the window, above whichever screen is shown,
// with the offer's text and its Undo button.
#include "platform/ui/SafeArea.h"
#include "platform/ui/Widget.h"
#include "screens/UndoLine.h"

namespace UndoLineLayout {

inline constexpr const char* name = "UndoLine";
inline constexpr const char* textPath = "UndoLine/Row/Text";
inline constexpr const char* buttonPath = "UndoLine/Row/ButtonUndo";

void Build(Widget& scene);
UndoLine::Widgets WidgetsOf(Widget& scene);
// Keeps the line at the bottom of the window as its size changes.
void Place(Widget& scene, const SafeArea& safeArea);

} // namespace UndoLineLayout
