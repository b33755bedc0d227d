#pragma once

// The break screen between two exercises of a saved set: counts the break down against the wall
// clock, shows what comes next and how the workout stands, and when the break is over plays a
// single note and opens the next exercise with its timer already running. The user may skip the
// rest of the break or go back to the exercise just done.
//
// It does not choose when a break happens: the exercise screen prepares it and switches here.
#include "data/DateTime.h"

class ExerciseInterface;
class ExerciseManager;
class ExerciseSetBase;
class InterfaceManager;
class Label;
class MobileVibrate;
class NotificationManager;
class Routine;
class SavedExerciseSet;
class ScreenWake;
class SoundManager;
class WallClock;
class Widget;

struct BreakInterfaceWidgets {
    Widget* panel = nullptr; // the full-screen panel whose showing starts the break
    Label* counterLabel = nullptr;
    Label* nextExerciseLabel = nullptr;
    Label* workoutInfoLabel = nullptr;
    Label* setInfoLabel = nullptr;
};

struct BreakInterfaceServices {
    ExerciseManager& store;
    SoundManager& sound;
    NotificationManager& notifications;
    MobileVibrate& vibrate;
    ScreenWake& screenWake;
    InterfaceManager& interfaceManager;
    const WallClock& wallClock;
    ExerciseInterface& exerciseInterface;
};

class BreakInterface {
  public:
    BreakInterface(const BreakInterfaceWidgets& widgets, const BreakInterfaceServices& services);
    ~BreakInterface();
    BreakInterface(const BreakInterface&) = delete;
    BreakInterface& operator=(const BreakInterface&) = delete;

    // Called by the exercise screen just before it switches here.
    void Prepare(SavedExerciseSet* savedExerciseSet, Routine* routine, int nextContinuousId);

    void OnNextExercisePressed() { TimerEnded(); }
    void OnPreviousExercisePressed();
    void ButtonVibrate();

    // Every frame while the panel is shown.
    void Update();
    // The app goes to the background / comes back; they act only while the panel is shown.
    void OnApplicationPaused();
    void OnApplicationResumed();

    int NextContinuousId() const { return nextContinuousId; }
    DateTime BreakEndTime() const { return breakEndTime; }
    bool IsShown() const { return shown; }

  private:
    void OnShow();
    void OnHide();
    void TimerEnded();
    void UpdateWorkoutInfo();
    void UpdateSetInfo();
    // Hands the position to the exercise screen and switches there.
    void OpenExercise(int continuousId, bool startExercise);

    BreakInterfaceWidgets w;
    ExerciseManager& store;
    SoundManager& sound;
    NotificationManager& notifications;
    MobileVibrate& vibrate;
    ScreenWake& screenWake;
    InterfaceManager& interfaceManager;
    const WallClock& wallClock;
    ExerciseInterface& exerciseInterface;
    int shownListener = 0;
    int hiddenListener = 0;
    bool shown = false;

    ExerciseSetBase* currentExerciseSet = nullptr;
    SavedExerciseSet* currentSavedExerciseSet = nullptr;
    Routine* currentRoutine = nullptr;
    int nextContinuousId = -1;
    DateTime breakEndTime;
};
