#pragma once

// The break screen's widget tree: a title, the remaining time large in the middle, the workout
// line with the next exercise under it, the position in the set, and big skip and back buttons.
#include "player/BreakInterface.h"

class Button;
class Widget;

namespace BreakScreenLayout {

struct Buttons {
    Button* skipButton = nullptr;
    Button* backButton = nullptr;
};

// Fills `panel` (the full-screen break panel) and returns the widgets the controller uses.
BreakInterfaceWidgets Build(Widget& panel);
// Finds the two buttons Build made.
Buttons FindButtons(Widget& panel);
void Bind(Widget& panel, BreakInterface& controller);

} // namespace BreakScreenLayout
