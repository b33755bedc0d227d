// The history screen in the main scene: its panel, list and controller, and the back swipe.

#include "app/AppServices.h"
#include "app/ScreenMounts.h"
#include "app/layout/LogScreenLayout.h"
#include "platform/ui/Button.h"

void MountLogScreen(Screen, Widget& panel, const AppServices& services, ScreenControllers& controllers,
                    ScreenNavigator& navigator) {
    LogScreenLayout::LogScreen screen =
        LogScreenLayout::Create(panel, SessionListServicesOf(services), LogInterfaceServicesOf(services));
    // The list first: the controller refers to it, and the last mounted goes first.
    SessionList& list =
        controllers.Mount(panel, std::move(screen.sessionList), {.everyFrame = {}, .presenceChanged = {}});
    LogInterface& log = controllers.Mount(panel, std::move(screen.logInterface),
                                          {.everyFrame = [&list] { list.Update(); }, .presenceChanged = {}});
    navigator.Attach(&log);
    if (Button* back = panel.FindAs<Button>(LogScreenLayout::backButtonPath))
        MountBackSwipe(panel, *back, services, controllers);
}
