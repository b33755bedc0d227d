// The exercise screen and the break screen in the main scene. The exercise screen is mounted
// first: the break screen hands each next exercise back to it, and is dropped before it.
#include <memory>

#include "app/AppServices.h"
#include "app/BreakScreenLayout.h"
#include "app/ExerciseScreenLayout.h"
#include "app/ScreenMounts.h"
#include "app/SessionListLayout.h"
#include "platform/DebugLog.h"
#include "player/BreakInterface.h"
#include "player/ExerciseInterface.h"

namespace {

template <typename Controller> void ForwardPresence(Controller& controller, AppPresence presence) {
    if (presence == AppPresence::Background)
        controller.OnApplicationPaused();
    else
        controller.OnApplicationResumed();
}

} // namespace

void MountExerciseScreen(Screen, Widget& panel, const AppServices& services, ScreenControllers& controllers) {
    const ExerciseInterfaceWidgets widgets = ExerciseScreenLayout::Build(panel);
    // The layout just built always leaves room for the list; were it missing, the list logs why.
    std::unique_ptr<SessionList> history =
        SessionListLayout::CreateExerciseSessionList(panel, ListServicesOf(services));
    if (!history) return;
    // The list first: the controller refers to it, and the last mounted goes first.
    SessionList& list = controllers.Mount(panel, std::move(history));
    const ExerciseInterfaceServices exerciseServices{
        services.store,         services.soundManager, services.notificationManager,
        services.mobileVibrate, services.screenWake,   services.interfaceManager,
        services.clock,         services.frameClock,   list};
    auto exercise = std::make_unique<ExerciseInterface>(widgets, exerciseServices);
    ExerciseInterface& controller = *exercise;
    ExerciseScreenLayout::Bind(widgets, controller);
    controllers.Mount(
        panel, std::move(exercise),
        {.everyFrame =
             [&controller, &list] {
                 controller.Update();
                 list.Update();
             },
         .presenceChanged = [&controller](AppPresence presence) { ForwardPresence(controller, presence); }});
    if (widgets.backButton) MountBackSwipe(panel, *widgets.backButton, services, controllers);
}

void MountBreakScreen(Screen screen, Widget& panel, const AppServices& services,
                      ScreenControllers& controllers) {
    ExerciseInterface* exercise = controllers.Find<ExerciseInterface>();
    if (!exercise) {
        services.log.LogError("The break screen needs the exercise screen, which is not there.");
        MountPlaceholderScreen(screen, panel, services, controllers);
        return;
    }
    const BreakInterfaceWidgets widgets = BreakScreenLayout::Build(panel);
    const BreakInterfaceServices breakServices{services.store,
                                               services.soundManager,
                                               services.notificationManager,
                                               services.mobileVibrate,
                                               services.screenWake,
                                               services.interfaceManager,
                                               services.clock,
                                               *exercise};
    auto breakScreen = std::make_unique<BreakInterface>(widgets, breakServices);
    BreakInterface& controller = *breakScreen;
    BreakScreenLayout::Bind(panel, controller);
    exercise->SetBreakInterface(&controller);
    controllers.Mount(
        panel, std::move(breakScreen),
        {.everyFrame = [&controller] { controller.Update(); },
         .presenceChanged = [&controller](AppPresence presence) { ForwardPresence(controller, presence); }});
}
