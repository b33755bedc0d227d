#pragma once

// The exercise screen: one exercise with its stopwatch or count-down, lead-in, counter and
// amount, turned into a stored session when the user saves. It also plays saved sets and
// routines position by position (with the automatic continuation after a count-down and the
// hand-over to the break screen), asks whether to save or discard a performance before the
// screen is left, and repeats a held modify button.
//
// Every timer is measured against the wall clock; only the held-button repeat reads the frame
// clock. It does not draw anything or own its widgets: the screen layout builds them and hands
// them over, and binds the buttons to the handlers below.
#include <functional>
#include <string>
#include <vector>

#include "data/DateTime.h"

class BreakInterface;
class Button;
class Exercise;
class ExerciseManager;
class ExerciseSetBase;
class FrameClock;
class InterfaceManager;
class Label;
class MobileVibrate;
class NotificationManager;
class Routine;
class SavedExerciseSet;
class ScreenWake;
class ScrollView;
class SessionListView;
class SoundManager;
class WallClock;
class Widget;

// The widgets of the screen, made by the screen layout; all of them must outlive the controller.
struct ExerciseInterfaceWidgets {
    Widget* panel = nullptr; // the full-screen panel whose showing opens the screen
    Widget* panelBackNameEdit = nullptr;
    Widget* panelSaveDiscard = nullptr;
    Button* buttonSaveSession = nullptr;
    Button* buttonDiscardSession = nullptr;
    Button* backButton = nullptr;
    Button* editButton = nullptr;
    Label* exerciseLabel = nullptr;
    Label* noteLabel = nullptr;
    Label* counterLabel = nullptr;
    Label* descriptionLabel = nullptr;
    Label* infoLabel = nullptr;
    ScrollView* sessionListScroll = nullptr;
    Widget* modificationButtons = nullptr;
    std::vector<Button*> modifyTimeButtons;
    std::vector<Button*> modifyCountButtons;
    std::vector<Button*> modifyAmountButtons;
    Button* startButton = nullptr;
    Button* stopButton = nullptr;
    Button* saveButton = nullptr;
    Button* resetButton = nullptr;
    Widget* exerciseSetPanel = nullptr;
    Label* setInfoLabel = nullptr;
    Button* exerciseSetButtonPrev = nullptr;
    Button* exerciseSetButtonNext = nullptr;
    Label* exerciseSetButtonNextLabel = nullptr;
};

// What the screen works with besides its widgets; all references must outlive it.
struct ExerciseInterfaceServices {
    ExerciseManager& store;
    SoundManager& sound;
    NotificationManager& notifications;
    MobileVibrate& vibrate;
    ScreenWake& screenWake;
    InterfaceManager& interfaceManager;
    const WallClock& wallClock;
    const FrameClock& frameClock;
    SessionListView& sessionList;
};

class ExerciseInterface {
  public:
    enum class ModifyType { None, Time, Count, Amount };

    // Listens to the panel's showing; the break screen is attached afterwards (it needs this
    // screen too), see SetBreakInterface.
    ExerciseInterface(const ExerciseInterfaceWidgets& widgets, const ExerciseInterfaceServices& services);
    ~ExerciseInterface();
    ExerciseInterface(const ExerciseInterface&) = delete;
    ExerciseInterface& operator=(const ExerciseInterface&) = delete;

    void SetBreakInterface(BreakInterface* breakScreen) { breakInterface = breakScreen; }
    // Hands the exercise to the editor before its panel opens. Until the editor exists the
    // panel is opened with nothing handed over.
    std::function<void(Exercise&)> setEditingExercise;

    // ---- Hand-over, before the screen is opened -------------------------------------------
    void SetExercise(Exercise* e) { currentExercise = e; }
    void SetRoutine(Routine* r, int openedListPosition);
    void SetSavedExerciseSet(SavedExerciseSet* s, int openedListPosition);
    void SetExerciseAfterBreak(int continuousId, SavedExerciseSet* savedExerciseSet, Routine* routine,
                               bool startExercise);
    void ClearStatics();

    // ---- Buttons ------------------------------------------------------------------------------
    void OnPressedStart();
    void OnPressedStop();
    void OnPressedReset() { ResetCounterToDefault(); }
    void ResetCounterToDefault();
    void SaveSession();
    void ButtonVibrate();

    void OnModifyTimeButtonDown(float modification) { OnModifyButtonDown(ModifyType::Time, modification); }
    void OnModifyCountButtonDown(float modification) { OnModifyButtonDown(ModifyType::Count, modification); }
    void OnModifyAmountButtonDown(float modification) {
        OnModifyButtonDown(ModifyType::Amount, modification);
    }
    void OnModifyButtonUp();

    void NextExerciseInSet();
    void PreviousExcerciseInSet();
    void VerifyBackToMainInterface();
    void VerifyEditExercise();

    // ---- Frame loop and app lifecycle ---------------------------------------------------------
    // Every frame while the panel is shown.
    void Update();
    // The app goes to the background / comes back; they act only while the panel is shown.
    void OnApplicationPaused();
    void OnApplicationResumed();

    // ---- What the screen holds, for the automation driver and tests -----------------------------
    Exercise* CurrentExercise() const { return currentExercise; }
    ExerciseSetBase* CurrentExerciseSet() const { return currentExerciseSet; }
    SavedExerciseSet* CurrentSavedExerciseSet() const { return currentSavedExerciseSet; }
    Routine* CurrentRoutine() const { return currentRoutine; }
    int CurrentContinuousId() const { return currentContinuousId; }
    bool TimerRunning() const { return timerRunning; }
    DateTime StartTime() const { return startTime; }
    DateTime StopTime() const { return stopTime; }
    float DisplayTime() const { return displayTime; }
    int Count() const { return count; }
    int Amount() const { return amount; }
    bool IsShown() const { return shown; }

  private:
    void SetExerciseSet(ExerciseSetBase* esb, int openedListPosition);
    Exercise* ExerciseAt(const ExerciseSetBase& esb, int continuousId) const;
    void OnShow();
    void ShowExercise();
    void EnableAllowedModificationButtons();
    void UpdateCounterLabel();
    void UpdateCounterInfo();
    void UpdateWorkoutInfo();
    void UpdateSetInfo();
    void TimerEnded();
    void EnableActionButtons(bool start, bool stop, bool save, bool reset);
    bool ShouldAutoContinue() const;
    void AutoContinue();

    void OnModifyButtonDown(ModifyType t, float modification);
    void ModifyCounter(float modification);

    // The save/discard question: `save` answers with a save first, then `leave`.
    void AskSaveOrDiscard(void (ExerciseInterface::*leave)());
    void RemoveQuestionBindings();
    void SaveAndBackToMainInterface();
    void DiscardAndBackToMainInterface();
    void SaveAndEditExercise();
    void DiscardAndEditExercise();

    DateTime Now() const;
    bool IsReady() const { return startTime.IsMinValue() && stopTime.IsMinValue(); }

    ExerciseInterfaceWidgets w;
    ExerciseManager& store;
    SoundManager& sound;
    NotificationManager& notifications;
    MobileVibrate& vibrate;
    ScreenWake& screenWake;
    InterfaceManager& interfaceManager;
    const WallClock& wallClock;
    const FrameClock& frameClock;
    SessionListView& sessionList;
    BreakInterface* breakInterface = nullptr;
    int shownListener = 0;
    int saveAnswer = 0;
    int discardAnswer = 0;
    int hiddenListener = 0;
    bool shown = false;

    // What is open; it survives while the screen is hidden, until ClearStatics.
    Exercise* currentExercise = nullptr;
    ExerciseSetBase* currentExerciseSet = nullptr;
    SavedExerciseSet* currentSavedExerciseSet = nullptr;
    Routine* currentRoutine = nullptr;
    int currentContinuousId = -1;
    bool autoStart = false;

    // The performance on the screen.
    DateTime startTime;
    DateTime stopTime;
    float displayTime = 0;
    bool timerRunning = false;
    int count = 0;
    int amount = 0;
    ModifyType modifyType = ModifyType::None;
    // Frame-clock seconds; 0 = no button held. Doubles so a long run keeps tenths exact enough.
    double modifyRepeatTime = 0;
    double modifyRepeatQuickTime = 0;
    float modifyAmount = 0;
    // What the counter showed when Start was pressed, for a stop during the lead-in.
    float displayTimeAtStart = 0;
    bool avoidDoubleNotification = false;
    bool avoidIncorrectStopTime = false;
};
