// The exercise screen and the break screen in the main scene. They hand over to each other
// through the navigation only, so they may be mounted in any order.
#include <functional>
#include <memory>

#include "app/AppServices.h"
#include "app/ScreenMounts.h"
#include "app/layout/BreakScreenLayout.h"
#include "app/layout/ExerciseScreenLayout.h"
#include "app/layout/SessionListLayout.h"
#include "platform/ui/Button.h"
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

void MountExerciseScreen(Screen, Widget& panel, const AppServices& services, ScreenControllers& controllers,
                         ScreenNavigator& navigator) {
    const ExerciseInterfaceWidgets widgets = ExerciseScreenLayout::Build(panel);
    // The layout just built always leaves room for the list; were it missing, the list logs why.
    std::unique_ptr<SessionList> history =
        SessionListLayout::CreateExerciseSessionList(panel, SessionListServicesOf(services));
    if (!history) return;
    // The list first: the controller refers to it, and the last mounted goes first.
    SessionList& list = controllers.Mount(panel, std::move(history));
    auto exercise = std::make_unique<ExerciseInterface>(widgets, ExerciseInterfaceServicesOf(services), list);
    ExerciseInterface& controller = *exercise;
    ExerciseScreenLayout::Bind(widgets, controller);
    controllers.Mount(
        panel, std::move(exercise),
        {.everyFrame =
             [&controller, &list] {
                 controller.Update();
                 list.Update();
             },
         .presenceChanged = [&controller](AppPresence presence) { ForwardPresence(controller, presence); },
         // Before the back swipe's own: the back gesture takes back a close, where the question
         // hides the back button. Otherwise it presses that button as a swipe does.
         .back =
             [&controller,
              back = widgets.backButton ? widgets.backButton->Handle() : std::weak_ptr<Widget>()] {
                 if (controller.CancelQuit()) return;
                 auto shown = back.lock();
                 auto* button = dynamic_cast<Button*>(shown.get());
                 if (button && button->IsShownInHierarchy() && button->interactable) button->Click();
             },
         .everyBackgroundFrame = [&controller] { controller.UpdateInBackground(); },
         .nextFrameDue = [&controller] { return controller.NextFrameDue(); },
         .closeRequested =
             [&controller](const std::function<void()>& quit) { return controller.VerifyQuit(quit); },
         .quitting = [&controller] { controller.KeepPerformanceOnQuit(); }});
    navigator.Attach(&controller);
    if (widgets.backButton) MountBackSwipe(panel, *widgets.backButton, services, controllers);
}

void MountBreakScreen(Screen, Widget& panel, const AppServices& services, ScreenControllers& controllers,
                      ScreenNavigator& navigator) {
    const BreakInterfaceWidgets widgets = BreakScreenLayout::Build(panel);
    auto breakScreen = std::make_unique<BreakInterface>(widgets, BreakInterfaceServicesOf(services));
    BreakInterface& controller = *breakScreen;
    BreakScreenLayout::Bind(panel, controller);
    controllers.Mount(
        panel, std::move(breakScreen),
        {.everyFrame = [&controller] { controller.Update(); },
         .presenceChanged = [&controller](AppPresence presence) { ForwardPresence(controller, presence); },
         .everyBackgroundFrame = [&controller] { controller.UpdateInBackground(); },
         .nextFrameDue = [&controller] { return controller.NextFrameDue(); }});
    navigator.Attach(&controller);
}
