#pragma once

// Which layout fills which panel of the main scene. Each screen's layout lives in its own file
// and builds its panel's widgets, its controller and the bindings between them; a screen that
// is not built yet gets a placeholder. Replacing a placeholder is one entry in ScreenMounts.cpp.
#include <vector>

#include "app/AppServices.h"
#include "app/ScreenControllers.h"
#include "history/SessionListServices.h"
#include "navigation/InterfaceManager.h"
#include "platform/ui/Widget.h"

using MountScreen = void (*)(Screen screen, Widget& panel, const AppServices& services,
                             ScreenControllers& controllers);

struct ScreenMount {
    Screen screen;
    MountScreen mount;
};

// One entry per panel, in the order they are mounted.
const std::vector<ScreenMount>& ScreenMounts();

// The layouts of this file's entries.
void MountMainScreen(Screen screen, Widget& panel, const AppServices& services,
                     ScreenControllers& controllers);
void MountExerciseScreen(Screen screen, Widget& panel, const AppServices& services,
                         ScreenControllers& controllers);
void MountBreakScreen(Screen screen, Widget& panel, const AppServices& services,
                      ScreenControllers& controllers);
void MountLogScreen(Screen screen, Widget& panel, const AppServices& services,
                    ScreenControllers& controllers);
void MountPlaceholderScreen(Screen screen, Widget& panel, const AppServices& services,
                            ScreenControllers& controllers);

// What the layouts share: the swipe from the left edge that presses a screen's back button,
// and the services a history list is built with.
class Button;
void MountBackSwipe(Widget& panel, Button& backButton, const AppServices& services,
                    ScreenControllers& controllers);
SessionListServices ListServicesOf(const AppServices& services);
