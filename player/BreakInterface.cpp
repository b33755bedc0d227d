#include "player/BreakInterface.h"

#include <cassert>
#include <string>

#include "navigation/InterfaceManager.h"
#include "platform/ScreenWake.h"
#include "platform/WallClock.h"
#include "platform/ui/Label.h"
#include "player/ExerciseInterface.h"
#include "player/MobileVibrate.h"
#include "player/NotificationManager.h"
#include "player/SetPosition.h"
#include "player/SoundManager.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

BreakInterface::BreakInterface(const BreakInterfaceWidgets& widgets, const BreakInterfaceServices& services)
    : w(widgets), store(services.store), sound(services.sound), notifications(services.notifications),
      vibrate(services.vibrate), screenWake(services.screenWake), interfaceManager(services.interfaceManager),
      wallClock(services.wallClock), exerciseInterface(services.exerciseInterface) {
    assert(w.panel && w.counterLabel && w.nextExerciseLabel && w.workoutInfoLabel && w.setInfoLabel &&
           "the break screen layout must make every widget");
    shown = w.panel->IsShownInHierarchy();
    shownListener = w.panel->onShown.Add([this] {
        shown = true;
        OnShow();
    });
    hiddenListener = w.panel->onHidden.Add([this] {
        shown = false;
        OnHide();
    });
}

BreakInterface::~BreakInterface() {
    w.panel->onShown.Remove(shownListener);
    w.panel->onHidden.Remove(hiddenListener);
}

void BreakInterface::ButtonVibrate() {
    vibrate.Tap();
}

void BreakInterface::Prepare(SavedExerciseSet* savedExerciseSet, Routine* routine, int nextContinuousId_) {
    currentExerciseSet = routine ? static_cast<ExerciseSetBase*>(routine) : savedExerciseSet;
    currentSavedExerciseSet = savedExerciseSet;
    currentRoutine = routine;
    nextContinuousId = nextContinuousId_;
}

void BreakInterface::OnShow() {
    // A break needs the set it belongs to; without one there is nothing to count down.
    if (nextContinuousId == -1 || !currentExerciseSet || !currentSavedExerciseSet) {
        interfaceManager.OpenInterface(Screen::Main);
        return;
    }
    breakEndTime =
        DateTime::Now(wallClock).AddSeconds(static_cast<double>(currentSavedExerciseSet->breakTime) + 1.0);
    Update();
    if (!shown) return; // the break ended inside that first step
    UpdateSetInfo();
    const Exercise* next = currentExerciseSet->GetExerciseAtContinuousId(store, nextContinuousId);
    w.nextExerciseLabel->text = next ? next->name : std::string{};
    screenWake.SetScreenSleep(ScreenSleep::KeepAwake);
}

void BreakInterface::OnHide() {
    screenWake.SetScreenSleep(ScreenSleep::SystemSetting);
    currentExerciseSet = nullptr;
    currentSavedExerciseSet = nullptr;
    currentRoutine = nullptr;
    nextContinuousId = -1;
}

void BreakInterface::Update() {
    if (nextContinuousId == -1) return;
    const float remaining = static_cast<float>((breakEndTime - DateTime::Now(wallClock)).TotalSeconds());
    if (remaining < 0) {
        TimerEnded();
        return;
    }
    w.counterLabel->text =
        StringTools::GetStopwatchLabelWithNegative(remaining, StringTools::Padding::Spaces);
    UpdateWorkoutInfo();
}

void BreakInterface::UpdateWorkoutInfo() {
    const auto workout = store.exerciseSetCurrentWorkout();
    if (!workout) {
        w.workoutInfoLabel->text.clear();
        return;
    }
    w.workoutInfoLabel->text =
        StringTools::GetWorkoutTime(workout->startTime, workout->endTime, "workout",
                                    StringTools::TotalTime::Omit, StringTools::SoFar::Include) +
        ". Next:";
}

void BreakInterface::UpdateSetInfo() {
    w.setInfoLabel->text =
        DescribeSetPosition(store, *currentExerciseSet, currentRoutine, nextContinuousId).line;
}

void BreakInterface::OpenExercise(int continuousId, bool startExercise) {
    exerciseInterface.SetExerciseAfterBreak(continuousId, currentSavedExerciseSet, currentRoutine,
                                            startExercise);
    interfaceManager.OpenInterface(Screen::Exercise);
}

void BreakInterface::TimerEnded() {
    if (nextContinuousId == -1) return;
    sound.PlayBreakEnd();
    OpenExercise(nextContinuousId, true);
}

void BreakInterface::OnPreviousExercisePressed() {
    if (nextContinuousId == -1) return;
    OpenExercise(nextContinuousId - 1, false);
}

void BreakInterface::OnApplicationPaused() {
    if (!shown || nextContinuousId == -1) return;
    notifications.ScheduleBreakEnd(breakEndTime);
}

void BreakInterface::OnApplicationResumed() {
    if (!shown || nextContinuousId == -1) return;
    notifications.CancelBreakEnd(!(DateTime::Now(wallClock) > breakEndTime));
}
