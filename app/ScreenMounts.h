#pragma once

// Which layout fills which panel of the main scene. Each screen's layout lives in its own file
// and builds its panel's widgets, its controller and the bindings between them; a screen that
// is not built yet gets a placeholder. Replacing a placeholder is one entry in ScreenMounts.cpp.
#include <vector>

#include "app/ScreenControllers.h"
#include "app/ScreenNavigator.h"
#include "history/SessionListServices.h"
#include "platform/ui/Widget.h"
#include "services/AppServices.h"
#include "services/Screen.h"

// Builds the screen on `panel`, mounts its controllers and attaches to `navigator` the ones
// that take a hand-over.
using MountScreen = void (*)(Screen screen, Widget& panel, const AppServices& services,
                             ScreenControllers& controllers, ScreenNavigator& navigator);

struct ScreenMount {
    Screen screen;
    MountScreen mount;
};

// One entry per panel, in the order they are mounted.
const std::vector<ScreenMount>& ScreenMounts();

// The layouts of this file's entries.
void MountMainScreen(Screen screen, Widget& panel, const AppServices& services,
                     ScreenControllers& controllers, ScreenNavigator& navigator);
void MountExerciseScreen(Screen screen, Widget& panel, const AppServices& services,
                         ScreenControllers& controllers, ScreenNavigator& navigator);
void MountBreakScreen(Screen screen, Widget& panel, const AppServices& services,
                      ScreenControllers& controllers, ScreenNavigator& navigator);
void MountLogScreen(Screen screen, Widget& panel, const AppServices& services, ScreenControllers& controllers,
                    ScreenNavigator& navigator);
void MountPlaceholderScreen(Screen screen, Widget& panel, const AppServices& services,
                            ScreenControllers& controllers, ScreenNavigator& navigator);

// What the layouts share: the swipe from the left edge that presses a screen's back button,
// and the services a history list is built with.
class Button;
void MountBackSwipe(Widget& panel, Button& backButton, const AppServices& services,
                    ScreenControllers& controllers);
SessionListServices ListServicesOf(const AppServices& services);
