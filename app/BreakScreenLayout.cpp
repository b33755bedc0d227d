/*
 * Fills the break panel with labels and two buttons, passes the labels to the controller through
 * BreakInterfaceWidgets, and connects the buttons to its actions. Build must run before Bind,
 * because the buttons are found again by the names Build gave them.
 */
#include "app/BreakScreenLayout.h"

#include <cassert>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace BreakScreenLayout {

BreakInterfaceWidgets Build(Widget& panel) {
    BreakInterfaceWidgets w;
    w.panel = &panel;
    Label& title = panel.Add<Label>("Title", "Break");
    title.fontScale = 1.6f;
    title.centered = true;
    w.counterLabel = &panel.Add<Label>("Counter");
    w.counterLabel->fontScale = 5.0f;
    w.counterLabel->centered = true;
    w.workoutInfoLabel = &panel.Add<Label>("WorkoutInfo");
    w.workoutInfoLabel->color = Color::Grey();
    w.workoutInfoLabel->centered = true;
    w.nextExerciseLabel = &panel.Add<Label>("NextExercise");
    w.nextExerciseLabel->fontScale = 1.6f;
    w.nextExerciseLabel->centered = true;
    w.setInfoLabel = &panel.Add<Label>("SetInfo");
    w.setInfoLabel->centered = true;
    Button& skip = panel.Add<Button>("ButtonSkip", "Skip Break");
    skip.preferredSize = {0, 260};
    // Byte values brought into the range 0 to 1: 186 becomes about 0.73.
    skip.color = {111.0f / 255.0f, 186.0f / 255.0f, 111.0f / 255.0f, 1.0f};
    panel.Add<Button>("ButtonBack", "Back to Last Exercise").preferredSize = {0, 180};
    return w;
}

// The names must stay the same as in Build, since the lookup goes by name alone.
Buttons FindButtons(Widget& panel) {
    return {panel.FindAs<Button>("ButtonSkip"), panel.FindAs<Button>("ButtonBack")};
}

void Bind(Widget& panel, BreakInterface& c) {
    const Buttons buttons = FindButtons(panel);
    assert(buttons.skipButton && buttons.backButton && "bind the break screen after building it");
    // The actions hold the controller by reference, so it must live as long as the buttons can be
    // clicked.
    buttons.skipButton->AddClickAction([&c] { c.ButtonVibrate(); });
    buttons.skipButton->AddClickAction([&c] { c.OnNextExercisePressed(); });
    buttons.backButton->AddClickAction([&c] { c.ButtonVibrate(); });
    buttons.backButton->AddClickAction([&c] { c.OnPreviousExercisePressed(); });
}

} // namespace BreakScreenLayout
