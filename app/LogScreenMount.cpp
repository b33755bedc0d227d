// The history screen in the main scene: its panel, list and controller, and the back swipe.
#include <memory>

#include "app/AppServices.h"
#include "app/LogScreenLayout.h"
#include "app/ScreenMounts.h"
#include "history/SessionListServices.h"
#include "navigation/BackSwipeCheck.h"
#include "platform/ui/Button.h"

void MountLogScreen(Screen, Widget& panel, const AppServices& services, ScreenControllers& controllers) {
    const SessionListServices listServices{services.store, services.stringTools, services.mobileVibrate,
                                           services.frameClock, services.log};
    LogScreenLayout::LogScreen screen = LogScreenLayout::Create(panel, listServices, services.interfaceManager);
    // The list first: the controller refers to it, and the last mounted goes first.
    SessionList& list = controllers.Mount(panel, std::move(screen.sessionList),
                                          {.everyFrame = {}, .presenceChanged = {}});
    controllers.Mount(panel, std::move(screen.logInterface), {.everyFrame = [&list] { list.Update(); },
                                                               .presenceChanged = {}});
    if (Button* back = panel.FindAs<Button>(LogScreenLayout::backButtonPath)) {
        auto swipe = std::make_unique<BackSwipeCheck>(services.touch, *back, panel);
        BackSwipeCheck& check = *swipe;
        controllers.Mount(panel, std::move(swipe), {.everyFrame = [&check] { check.Update(); }, .presenceChanged = {}});
    }
}
