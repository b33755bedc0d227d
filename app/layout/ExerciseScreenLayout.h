#pragma once

// The exercise screen's widget tree, laid out for a phone held upright: the top bar (back, name,
// edit) or the save/discard question in its place, the counter large in the middle with its two
// text lines, the modify buttons, the big action buttons, the set bar, and the history list
// below. Bind connects the buttons to the controller.
#include "player/ExerciseInterface.h"

class Widget;

namespace ExerciseScreenLayout {

// The history list fills this container (inside the scroll view of the same path).
inline constexpr const char* sessionListPath = "SessionListScroll/SessionList";

// Fills `panel` (the full-screen exercise panel) and returns the widgets the controller uses.
ExerciseInterfaceWidgets Build(Widget& panel);
// Every button taps the vibrator and calls its handler; the modify buttons step while held.
void Bind(const ExerciseInterfaceWidgets& widgets, ExerciseInterface& controller);

} // namespace ExerciseScreenLayout
