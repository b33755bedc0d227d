/*
 * Lists the mount function for each screen and holds what those functions share. The two back
 * helpers mount a swipe check whose back hook presses the same button as the swipe, and the
 * remaining functions pick from AppServices the part that each controller takes. The named
 * initialisers there must keep the order in which the target struct declares its fields.
 */
#include "app/ScreenMounts.h"

#include <memory>

#include "editors/EditExerciseInterface.h"
#include "editors/EditExerciseSetInterface.h"
#include "history/LogInterface.h"
#include "history/ToolsInterface.h"
#include "navigation/BackSwipeCheck.h"
#include "player/BreakInterface.h"
#include "player/ExerciseInterface.h"

// The table is built on the first call and kept, so the returned reference stays valid for later
// callers.
const std::vector<ScreenMount>& ScreenMounts() {
    static const std::vector<ScreenMount> mounts = {
        {Screen::Main, MountMainScreen},
        {Screen::EditExercise, MountEditExerciseScreen},
        {Screen::EditExerciseSet, MountEditExerciseSetScreen},
        {Screen::Exercise, MountExerciseScreen},
        {Screen::ExerciseBreak, MountBreakScreen},
        {Screen::Tools, MountToolsScreen},
        {Screen::Log, MountLogScreen},
    };
    return mounts;
}

BackSwipeCheck& MountBackSwipe(Widget& panel, Button& backButton, const AppServices& services,
                               ScreenControllers& controllers) {
    auto swipe = std::make_unique<BackSwipeCheck>(services.touch, backButton, panel);
    BackSwipeCheck& check = *swipe;
    // The platform's back gesture does what a completed swipe does, and like a tap it does
    // nothing while the screen hides its back button.
    auto pressBack = [button = backButton.Handle()] {
        auto shown = button.lock();
        auto* back = dynamic_cast<Button*>(shown.get());
        if (back && back->IsShownInHierarchy() && back->interactable) back->Click();
    };
    // ScreenControllers::Back runs only the first back hook it finds on a shown panel. A screen
    // with a back hook of its own must therefore mount it before calling this, as the exercise
    // screen does, or this one takes the gesture.
    controllers.Mount(panel, std::move(swipe),
                      {.everyFrame = [&check] { check.Update(); }, .presenceChanged = {}, .back = pressBack});
    return check;
}

BackSwipeCheck& MountBackAction(Widget& panel, std::function<void()> back, const AppServices& services,
                                ScreenControllers& controllers) {
    std::shared_ptr<Button> shared = Widget::Create<Button>("Back");
    shared->AddClickAction(std::move(back));
    Button& ref = *shared;
    // The button has no parent widget to keep it alive, and the swipe's back hook has only a weak
    // handle. Mounting a shared pointer as if it were a controller gives the button an owner. It
    // is mounted before the swipe check and so destroyed after it, which keeps the check's button
    // reference valid.
    controllers.Mount(panel, std::make_unique<std::shared_ptr<Button>>(shared));
    return MountBackSwipe(panel, ref, services, controllers);
}

SessionListServices SessionListServicesOf(const AppServices& services) {
    // Filled by position, unlike the functions below: two swapped entries would not be caught by
    // name.
    return {services.store,      services.stringTools, services.mobileVibrate,
            services.frameClock, services.log,         services.undoLine};
}

BreakInterfaceServices BreakInterfaceServicesOf(const AppServices& s) {
    return {.store = s.store,
            .soundManager = s.soundManager,
            .notificationManager = s.notificationManager,
            .screenWake = s.screenWake,
            .mobileVibrate = s.mobileVibrate,
            .navigation = s.navigation,
            .clock = s.clock,
            .log = s.log};
}

EditExerciseInterfaceServices EditExerciseInterfaceServicesOf(const AppServices& s) {
    return {.store = s.store,
            .mobileVibrate = s.mobileVibrate,
            .navigation = s.navigation,
            .culture = s.culture,
            .log = s.log,
            .undoLine = s.undoLine};
}

EditExerciseSetInterfaceServices EditExerciseSetInterfaceServicesOf(const AppServices& s) {
    return {.store = s.store,
            .stringTools = s.stringTools,
            .preferences = s.preferences,
            .mobileVibrate = s.mobileVibrate,
            .navigation = s.navigation,
            .clock = s.clock,
            .culture = s.culture,
            .log = s.log,
            .undoLine = s.undoLine};
}

// Shares sound, notifications and screen wake with the break screen, and adds the frame clock and
// the undo line.
ExerciseInterfaceServices ExerciseInterfaceServicesOf(const AppServices& s) {
    return {.store = s.store,
            .soundManager = s.soundManager,
            .notificationManager = s.notificationManager,
            .screenWake = s.screenWake,
            .mobileVibrate = s.mobileVibrate,
            .navigation = s.navigation,
            .clock = s.clock,
            .frameClock = s.frameClock,
            .log = s.log,
            .undoLine = s.undoLine};
}

LogInterfaceServices LogInterfaceServicesOf(const AppServices& s) {
    return {.store = s.store,
            .mobileVibrate = s.mobileVibrate,
            .navigation = s.navigation,
            .clock = s.clock,
            .log = s.log};
}

// The one bundle here with the clipboard, the timed waits and the backups.
ToolsInterfaceServices ToolsInterfaceServicesOf(const AppServices& s) {
    return {.store = s.store,
            .clipboard = s.clipboard,
            .timedWaits = s.timedWaits,
            .mobileVibrate = s.mobileVibrate,
            .navigation = s.navigation,
            .clock = s.clock,
            .frameClock = s.frameClock,
            .log = s.log,
            .backups = s.backups};
}
