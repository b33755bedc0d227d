/*
 * Turns key presses into clicks on widgets in two steps. Take sorts one frame's keys, reporting
 * Back in the returned events and queueing the rest in waiting_; PressWaiting later empties that
 * queue through Press, which looks up the key's button paths in the scene.
 */
#include "app/desktop/DesktopKeys.h"

#include <initializer_list>

#include "platform/ui/Button.h"

namespace {

// The buttons each key stands for, from the scene root; the first one shown is tapped.
constexpr std::initializer_list<const char*> spaceButtons = {
    "ExercisePanel/ActionButtons/ButtonStart",
    "ExercisePanel/ActionButtons/ButtonStop",
    "BreakPanel/ButtonSkip",
};
constexpr std::initializer_list<const char*> enterButtons = {
    "ExercisePanel/PanelSaveDiscard/Answers/ButtonSaveSession",
};

} // namespace

bool DesktopKeys::Press(Widget& scene, WindowKey key) {
    const std::initializer_list<const char*>* paths = nullptr;
    if (key == WindowKey::Space) paths = &spaceButtons;
    if (key == WindowKey::Enter) paths = &enterButtons;
    if (!paths) return false;
    // List order decides: with Start hidden and Stop shown, Space clicks Stop. Returning after the
    // first click matters, because that click may show a later button in the list, which the same
    // press must not tap too.
    for (const char* path : *paths) {
        auto* button = scene.FindAs<Button>(path);
        if (button && button->IsShownInHierarchy() && button->interactable) {
            button->Click();
            return true;
        }
    }
    return false;
}

FrameEvents DesktopKeys::Take(const FrameInput& input) {
    FrameEvents events;
    events.quitRequested = input.quitRequested;
    events.closeRequested = input.closeRequested;
    events.wentToBackground = input.wentToBackground;
    events.returnedToForeground = input.returnedToForeground;
    for (WindowKey key : input.keys) {
        if (key == WindowKey::Back)
            events.backRequested = true;
        else
            waiting_.push_back(key);
    }
    return events;
}

void DesktopKeys::PressWaiting(Widget& scene) {
    // The queue is emptied before any click runs, so no key is pressed twice.
    std::vector<WindowKey> keys;
    keys.swap(waiting_);
    for (WindowKey key : keys)
        Press(scene, key);
}
