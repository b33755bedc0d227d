/*
 * Runs one break from the panel's showing to its hiding. Prepare leaves ids, OnShow turns them
 * into records and fixes breakEndTime, and Update rewrites the counter from that moment until it
 * has passed, when TimerEnded opens the next exercise. A nextContinuousId of -1 means nothing is
 * prepared, and the timing and button paths then do nothing. The pause, resume and background
 * methods share away, notifiedEnd and endCuePlayed with Update, so that the end is notified and
 * sounded once.
 */
#include "player/BreakInterface.h"

#include <cassert>
#include <string>

#include "input/MobileVibrate.h"
#include "platform/DebugLog.h"
#include "platform/ScreenWake.h"
#include "platform/WallClock.h"
#include "platform/ui/Label.h"
#include "player/NotificationManager.h"
#include "player/SetPosition.h"
#include "player/SoundManager.h"
#include "screens/Navigation.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

BreakInterface::BreakInterface(const BreakInterfaceWidgets& widgets, const BreakInterfaceServices& services_)
    : w(widgets), services(services_), store(services_.store) {
    // Holds only in builds with asserts on; the code below uses these pointers without testing
    // them.
    assert(w.panel && w.counterLabel && w.nextExerciseLabel && w.workoutInfoLabel && w.setInfoLabel &&
           "the break screen layout must make every widget");
    lifecycle_.Hook(
        w.panel, [this] { OnShow(); }, [this] { OnHide(); });
}

BreakInterface::~BreakInterface() = default;

void BreakInterface::ButtonVibrate() {
    services.mobileVibrate.Tap();
}

// Only stores the values: a break already on screen keeps its resolved records and end time.
// OnHide clears them, so each showing needs its own call.
void BreakInterface::Prepare(int savedExerciseSetId, std::optional<RoutineRef> routine,
                             int nextContinuousId_) {
    currentSavedExerciseSetId = savedExerciseSetId;
    currentRoutineRef = routine;
    nextContinuousId = nextContinuousId_;
}

// An id that was not given is no failure: with no routine and a set id of -1 this returns true and
// leaves the pointers null, which is why OnShow tests them as well.
bool BreakInterface::ResolvePrepared() {
    currentRoutine = currentRoutineRef ? currentRoutineRef->Resolve(store) : nullptr;
    currentSavedExerciseSet =
        currentSavedExerciseSetId == -1 ? nullptr : store.GetSavedExerciseSet(currentSavedExerciseSetId);
    // The routine wins when both are there; the saved set still supplies the break time.
    currentExerciseSet =
        currentRoutine ? static_cast<ExerciseSetBase*>(currentRoutine) : currentSavedExerciseSet;
    const bool routineGone = currentRoutineRef && !currentRoutine;
    const bool setGone = currentSavedExerciseSetId != -1 && !currentSavedExerciseSet;
    if (!routineGone && !setGone) return true;
    services.log.Log("The break screen was handed " +
                     (routineGone ? "the routine " + std::to_string(currentRoutineRef->Id())
                                  : "the saved set " + std::to_string(currentSavedExerciseSetId)) +
                     ", which no longer exists; back to the main screen.");
    return false;
}

void BreakInterface::OnShow() {
    // A break needs the set it belongs to; without one there is nothing to count down.
    if (nextContinuousId == -1 || !ResolvePrepared() || !currentExerciseSet || !currentSavedExerciseSet) {
        services.navigation.OpenMainInterface();
        return;
    }
    // A breakTime of 60 puts the end 61 seconds ahead.
    breakEndTime = DateTime::Now(services.clock)
                       .AddSeconds(static_cast<double>(currentSavedExerciseSet->breakTime) + 1.0);
    endCuePlayed = false;
    Update();
    // OnHide has then nulled currentExerciseSet, which UpdateSetInfo dereferences, and the screen
    // must not be kept awake for a hidden panel.
    if (!lifecycle_.Shown()) return; // the break ended inside that first step
    UpdateSetInfo();
    const Exercise* next = currentExerciseSet->GetExerciseAtContinuousId(store, nextContinuousId);
    w.nextExerciseLabel->text = next ? next->name : std::string{};
    services.screenWake.SetScreenSleep(ScreenSleep::KeepAwake);
}

void BreakInterface::OnHide() {
    services.screenWake.SetScreenSleep(ScreenSleep::SystemSetting);
    currentExerciseSet = nullptr;
    currentSavedExerciseSet = nullptr;
    currentRoutine = nullptr;
    currentSavedExerciseSetId = -1;
    currentRoutineRef.reset();
    nextContinuousId = -1;
    endCuePlayed = false;
}

float BreakInterface::RemainingSeconds() const {
    return static_cast<float>((breakEndTime - DateTime::Now(services.clock)).TotalSeconds());
}

void BreakInterface::Update() {
    if (nextContinuousId == -1) return;
    // A break opened while away missed the pause call, so it is made here. It sets notifiedEnd,
    // which keeps the next frames from scheduling again.
    if (away && !endCuePlayed && breakEndTime != notifiedEnd) OnApplicationPaused();
    if (!endCuePlayed) services.soundManager.ExpectEnd(SoundManager::End::Break, breakEndTime);
    const float remaining = RemainingSeconds();
    if (remaining < 0) {
        TimerEnded();
        return;
    }
    w.counterLabel->text =
        StringTools::GetStopwatchLabelWithNegative(remaining, StringTools::Padding::Spaces);
    UpdateWorkoutInfo();
}

FrameDue BreakInterface::NextFrameDue() const {
    if (!lifecycle_.Shown() || nextContinuousId == -1) return FrameDue::None();
    // The time is negative before the end: with 3.4 seconds left it is -3.4, and the next whole
    // step is -3.
    return FrameDue::AtNextStep((DateTime::Now(services.clock) - breakEndTime).TotalSeconds(), 1);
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
    services.navigation.OpenExerciseAfterBreak(continuousId, currentSavedExerciseSetId, currentRoutineRef,
                                               startExercise);
}

// Serves both the run-out and the skip button, so skipping sounds the end too.
void BreakInterface::TimerEnded() {
    if (nextContinuousId == -1) return;
    if (!endCuePlayed) services.soundManager.PlayBreakEnd();
    OpenExercise(nextContinuousId, true);
}

void BreakInterface::OnPreviousExercisePressed() {
    if (nextContinuousId == -1) return;
    OpenExercise(nextContinuousId - 1, false);
}

void BreakInterface::OnApplicationPaused() {
    // Set even when no break is shown, so that Update can notify one opened later.
    away = true;
    if (!lifecycle_.Shown() || nextContinuousId == -1) return;
    services.notificationManager.ScheduleBreakEnd(breakEndTime);
    notifiedEnd = breakEndTime;
}

void BreakInterface::OnApplicationResumed() {
    away = false;
    notifiedEnd = DateTime();
    if (!lifecycle_.Shown() || nextContinuousId == -1) return;
    // True while the end has not passed, the exact end included.
    services.notificationManager.CancelBreakEnd(!(DateTime::Now(services.clock) > breakEndTime));
}

// Opens nothing itself: the next Update finds the time negative and moves on without a second
// sound.
void BreakInterface::UpdateInBackground() {
    if (!lifecycle_.Shown() || nextContinuousId == -1 || endCuePlayed || !(RemainingSeconds() < 0)) return;
    // The app still runs: the end sounds now, as the notification does, and not again on return.
    services.soundManager.PlayBreakEnd();
    endCuePlayed = true;
}
