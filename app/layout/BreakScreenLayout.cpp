/*
 * Builds the break panel's widgets and connects its two buttons to the controller. Build returns
 * pointers to the labels the controller works with, but not to the buttons; Bind finds those again
 * by name, so it must run on a panel that Build has filled.
 */
#include "app/layout/BreakScreenLayout.h"

#include <cassert>

#include "app/layout/LayoutKit.h"

namespace BreakScreenLayout {

using namespace LayoutKit;

BreakInterfaceWidgets Build(Widget& panel) {
    BreakInterfaceWidgets w;
    w.panel = &panel;
    Label& title = panel.Add<Label>("Title", "Break");
    title.fontScale = 1.6f;
    title.centered = true;
    // This label and the three after it are created without text and handed over through w.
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
    AddButton(panel, "ButtonSkip", "Skip Break", Theme::saveColor, Theme::bigButton);
    AddButton(panel, "ButtonBack", "Back to Last Exercise", Theme::quietButtonColor, Theme::wideButton);
    return w;
}

Buttons FindButtons(Widget& panel) {
    // These names must match the ones Build gives its buttons; a button that is not found trips
    // the assert in Bind.
    return {panel.FindAs<Button>("ButtonSkip"), panel.FindAs<Button>("ButtonBack")};
}

void Bind(Widget& panel, BreakInterface& c) {
    const Buttons buttons = FindButtons(panel);
    assert(buttons.skipButton && buttons.backButton && "bind the break screen after building it");
    OnTap(buttons.skipButton, c, [](BreakInterface& b) { b.OnNextExercisePressed(); });
    OnTap(buttons.backButton, c, [](BreakInterface& b) { b.OnPreviousExercisePressed(); });
}

} // namespace BreakScreenLayout
