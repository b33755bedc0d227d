// The main screen until its exercise list is built: the app's title and one large button to
// each other screen that opens without a record handed over (the exercise, break and history
// screens need an exercise, a set or a routine, which only the list can give them).
#include "app/SceneLayout.h"
#include "app/ScreenMounts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/AppServices.h"
#include "services/MobileVibrate.h"
#include "services/Navigation.h"

namespace {

struct OpenButton {
    Screen screen;
    const char* name;
};

constexpr OpenButton OpenButtons[] = {
    {Screen::EditExercise, "ButtonEditExercise"},
    {Screen::EditExerciseSet, "ButtonEditExerciseSet"},
    {Screen::Tools, "ButtonTools"},
};

} // namespace

void MountMainScreen(Screen, Widget& panel, const AppServices& services, ScreenControllers&,
                     ScreenNavigator&) {
    Label& title = panel.Add<Label>("Title", "Brisk Lantern <color=orange>●</color>");
    title.fontScale = 1.6f;
    panel.Add<Label>("Subtitle", "Workout timer and training log").color = {0.65f, 0.68f, 0.74f, 1};
    for (const OpenButton& entry : OpenButtons) {
        Button& open = panel.Add<Button>(entry.name, SceneLayout::ScreenTitle(entry.screen));
        open.AddClickAction([&vibrate = services.mobileVibrate] { vibrate.Tap(); });
        open.AddClickAction(
            [&navigation = services.navigation, screen = entry.screen] { navigation.OpenInterface(screen); });
    }
}
