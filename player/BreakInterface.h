#pragma once

// The break screen between two exercises of a saved set: counts the break down against the wall
// clock, shows what comes next and how the workout stands, and when the break is over plays a
// single note and opens the next exercise with its timer already running. The user may skip the
// rest of the break or go back to the exercise just done.
//
// It does not choose when a break happens: the exercise screen asks the navigation for it, which
// prepares it and switches here. The set and routine are held by id and resolved on showing.
#include <optional>

#include "data/DateTime.h"
#include "platform/FrameDue.h"
#include "platform/ui/PanelLifecycle.h"
#include "screens/RoutineRef.h"

class ExerciseSetBase;
class Label;
class Routine;
class SavedExerciseSet;
class Widget;

struct BreakInterfaceWidgets {
    Widget* panel = nullptr; // the full-screen panel whose showing starts the break
    Label* counterLabel = nullptr;
    Label* nextExerciseLabel = nullptr;
    Label* workoutInfoLabel = nullptr;
    Label* setInfoLabel = nullptr;
};

class DebugLog;
class ExerciseManager;
class MobileVibrate;
class Navigation;
class NotificationManager;
class ScreenWake;
class SoundManager;
class WallClock;

// What the break screen uses; the App owns all of it for the whole run.
struct BreakInterfaceServices {
    ExerciseManager& store;
    SoundManager& soundManager;
    NotificationManager& notificationManager;
    ScreenWake& screenWake;
    MobileVibrate& mobileVibrate;
    Navigation& navigation;
    const WallClock& clock;
    DebugLog& log;
};

class BreakInterface {
  public:
    // What `services` names must outlive it.
    BreakInterface(const BreakInterfaceWidgets& widgets, const BreakInterfaceServices& services);
    ~BreakInterface();
    BreakInterface(const BreakInterface&) = delete;
    BreakInterface& operator=(const BreakInterface&) = delete;

    // Just before the switch here.
    void Prepare(int savedExerciseSetId, std::optional<RoutineRef> routine, int nextContinuousId);

    void OnNextExercisePressed() { TimerEnded(); }
    void OnPreviousExercisePressed();
    void ButtonVibrate();

    // Every frame while the panel is shown.
    void Update();
    // While shown: the next whole second of the count, the last one being the break's end.
    FrameDue NextFrameDue() const;
    // The app goes to the background / comes back; they act only while the panel is shown.
    void OnApplicationPaused();
    void OnApplicationResumed();
    // Every frame while the app is in the background on a platform that keeps it running.
    void UpdateInBackground();

    int NextContinuousId() const { return nextContinuousId; }
    DateTime BreakEndTime() const { return breakEndTime; }
    bool IsShown() const { return lifecycle_.Shown(); }

  private:
    void OnShow();
    void OnHide();
    // The prepared ids to records; false (and a log line) when one of them has gone.
    bool ResolvePrepared();
    float RemainingSeconds() const;
    void TimerEnded();
    void UpdateWorkoutInfo();
    void UpdateSetInfo();
    // Hands the position to the exercise screen and switches there.
    void OpenExercise(int continuousId, bool startExercise);

    BreakInterfaceWidgets w;
    const BreakInterfaceServices services;
    ExerciseManager& store;

    // What is prepared, by id.
    int currentSavedExerciseSetId = -1;
    std::optional<RoutineRef> currentRoutineRef;
    int nextContinuousId = -1;
    // The records they name, while shown.
    ExerciseSetBase* currentExerciseSet = nullptr;
    SavedExerciseSet* currentSavedExerciseSet = nullptr;
    Routine* currentRoutine = nullptr;
    DateTime breakEndTime;
    // The end sounded while the app ran in the background; the return must not sound it again.
    bool endCuePlayed = false;
    // The app is away; a page that plays on there opens breaks, each of which notifies its end
    // as a break shown when the app went away does. The break end last notified.
    bool away = false;
    DateTime notifiedEnd;
    // Last, so that it lets go of the panel before the members its handlers use.
    PanelLifecycle lifecycle_;
};
