#pragma once

// Which layout fills which panel of the main scene. Each screen's layout lives in its own file
// and builds its panel's widgets, its controller and the bindings between them.
#include <functional>
#include <vector>

#include "app/AppServices.h"
#include "app/ScreenControllers.h"
#include "app/ScreenNavigator.h"
#include "history/SessionListServices.h"
#include "platform/ui/Widget.h"
#include "screens/Screen.h"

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
void MountEditExerciseScreen(Screen screen, Widget& panel, const AppServices& services,
                             ScreenControllers& controllers, ScreenNavigator& navigator);
void MountEditExerciseSetScreen(Screen screen, Widget& panel, const AppServices& services,
                                ScreenControllers& controllers, ScreenNavigator& navigator);
void MountToolsScreen(Screen screen, Widget& panel, const AppServices& services,
                      ScreenControllers& controllers, ScreenNavigator& navigator);

// What the layouts share: the swipe from the left edge that presses a screen's back button,
// and the services a history list is built with.
class BackSwipeCheck;
class Button;
BackSwipeCheck& MountBackSwipe(Widget& panel, Button& backButton, const AppServices& services,
                               ScreenControllers& controllers);
// A back button outside the panel's widgets that runs `back`: the swipe and the platform's back
// gesture do what the screen decides, whichever of its views is shown. It lives as long as the
// mounted controllers.
BackSwipeCheck& MountBackAction(Widget& panel, std::function<void()> back, const AppServices& services,
                                ScreenControllers& controllers);
SessionListServices SessionListServicesOf(const AppServices& services);

// What each screen's controller is built with, out of the app's services: each takes only what
// it uses.
struct BreakInterfaceServices;
struct EditExerciseInterfaceServices;
struct EditExerciseSetInterfaceServices;
struct ExerciseInterfaceServices;
struct LogInterfaceServices;
struct ToolsInterfaceServices;
BreakInterfaceServices BreakInterfaceServicesOf(const AppServices& services);
EditExerciseInterfaceServices EditExerciseInterfaceServicesOf(const AppServices& services);
EditExerciseSetInterfaceServices EditExerciseSetInterfaceServicesOf(const AppServices& services);
ExerciseInterfaceServices ExerciseInterfaceServicesOf(const AppServices& services);
LogInterfaceServices LogInterfaceServicesOf(const AppServices& services);
ToolsInterfaceServices ToolsInterfaceServicesOf(const AppServices& services);
