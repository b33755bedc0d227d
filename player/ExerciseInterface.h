#pragma once

// The exercise screen: one exercise with its stopwatch or count-down, lead-in, counter and
// amount, turned into a stored session when the user saves. It also plays saved sets and
// routines position by position (with the automatic continuation after a count-down and the
// hand-over to the break screen), asks whether to save or discard a performance before the
// screen is left or the window closed (and keeps it when the app ends without asking), and
// repeats a held modify button.
//
// What it is handed over are ids: it resolves them each time it shows, and holds the records
// themselves only while shown. A record deleted meanwhile sends the user to the main screen.
//
// Every timer is measured against the wall clock; only the held-button repeat reads the frame
// clock. It does not draw anything or own its widgets: the screen layout builds them and hands
// them over, and binds the buttons to the handlers below.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DateTime.h"
#include "input/HeldButtonRepeat.h"
#include "platform/FrameDue.h"
#include "platform/ui/PanelLifecycle.h"
#include "player/ExerciseTimerState.h"
#include "screens/RoutineRef.h"

class Button;
class CalculatedExerciseSet;
class Exercise;
class ExerciseSetBase;
class Label;
class Routine;
class SavedExerciseSet;
class ScrollView;
class Session;
class SessionListView;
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

class DebugLog;
class ExerciseManager;
class FrameClock;
class MobileVibrate;
class Navigation;
class NotificationManager;
class ScreenWake;
class SoundManager;
class UndoLine;
class WallClock;

// What the exercise screen uses; the App owns all of it for the whole run.
struct ExerciseInterfaceServices {
    ExerciseManager& store;
    SoundManager& soundManager;
    NotificationManager& notificationManager;
    ScreenWake& screenWake;
    MobileVibrate& mobileVibrate;
    Navigation& navigation;
    const WallClock& clock;
    const FrameClock& frameClock;
    DebugLog& log;
    // The line that offers to take back a delete or a discard; none where nothing offers it.
    UndoLine* undoLine = nullptr;
};

class ExerciseInterface {
  public:
    enum class ModifyType { None, Time, Count, Amount };

    // Listens to the panel's showing and hiding. What `services` names and `sessionList` must
    // outlive it.
    ExerciseInterface(const ExerciseInterfaceWidgets& widgets, const ExerciseInterfaceServices& services,
                      SessionListView& sessionList);
    ~ExerciseInterface();
    ExerciseInterface(const ExerciseInterface&) = delete;
    ExerciseInterface& operator=(const ExerciseInterface&) = delete;

    // ---- Hand-over, before the screen is opened (through the navigation) ---------------------
    void SetExercise(int exerciseId) { currentExerciseId = exerciseId; }
    void SetRoutine(RoutineRef r, int openedListPosition);
    void SetSavedExerciseSet(int savedExerciseSetId, int openedListPosition);
    // -1 = no saved set.
    void SetExerciseAfterBreak(int continuousId, int savedExerciseSetId, std::optional<RoutineRef> routine,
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
    // The window is being closed while the screen is shown: asks the save-or-discard question
    // where Back would, and returns true; the answers then call `quit` (Save after saving). A
    // close while that question is open already keeps the performance and returns false, as
    // does a close with nothing performed: the app may end at once.
    bool VerifyQuit(std::function<void()> quit);
    // The app ends without asking: a running timer is stopped and the performance saved, as
    // Stop and Save would have.
    void KeepPerformanceOnQuit();
    bool QuitQuestionOpen() const;
    // The back gesture while the close question is open: the question goes and the app stays.
    // False when that question is not open.
    bool CancelQuit();

    // ---- Frame loop and app lifecycle ---------------------------------------------------------
    // Every frame while the panel is shown.
    void Update();
    // While shown: the next moment Update changes what the screen shows or ends a count-down.
    FrameDue NextFrameDue() const;
    // The app goes to the background / comes back; they act only while the panel is shown.
    void OnApplicationPaused();
    void OnApplicationResumed();
    // Every frame while the app is in the background on a platform that keeps it running.
    void UpdateInBackground();

    // ---- What the screen holds, for the automation driver and tests -----------------------------
    // The records the held ids name now; none for an id whose record has gone.
    Exercise* CurrentExercise() const;
    ExerciseSetBase* CurrentExerciseSet() const;
    SavedExerciseSet* CurrentSavedExerciseSet() const;
    Routine* CurrentRoutine() const;
    int CurrentContinuousId() const { return currentContinuousId; }
    bool TimerRunning() const { return timer.running; }
    DateTime StartTime() const { return timer.startTime; }
    DateTime StopTime() const { return timer.stopTime; }
    float DisplayTime() const { return timer.displayTime; }
    int Count() const { return timer.count; }
    int Amount() const { return timer.amount; }
    bool IsShown() const { return lifecycle_.Shown(); }

  private:
    enum class Played { None, Routine, SavedExerciseSet };

    void SetExerciseSet(Played played, int openedListPosition);
    Exercise* ExerciseAt(const ExerciseSetBase& esb, int continuousId) const;
    void OnShow();
    void OnHide();
    // The held ids to records; false (and a log line) when one of them has gone.
    bool ResolveHandOver();
    void ForgetResolvedRecords();
    void MoveToPosition(int continuousId);
    void ShowCurrentExercise();
    void ShowExercise();
    void EnableAllowedModificationButtons();
    void UpdateCounterLabel();
    void UpdateCounterInfo();
    void UpdateWorkoutInfo();
    // Where the break the workout line counts began: the timer's stop, else the end of its
    // shown time, else the workout's last session; none when there is none of them.
    std::optional<DateTime> LastEnd(const CalculatedExerciseSet* workout) const;
    void UpdateSetInfo();
    void TimerEnded();
    void EnableActionButtons(bool start, bool stop, bool save, bool reset);
    bool ShouldAutoContinue() const;
    void AutoContinue();

    void OnModifyButtonDown(ModifyType t, float modification);
    void ModifyCounter(float modification);

    // Where the save/discard question leads once answered.
    enum class Leaving { ToMainScreen, ToEditor, Quit };
    // The save/discard question: Save answers with a save first, then leaves as Discard does.
    void AskSaveOrDiscard(Leaving leaving);
    void CloseQuestion();
    void RemoveQuestionBindings();
    void SaveAndBackToMainInterface();
    void DiscardAndBackToMainInterface();
    void SaveAndEditExercise();
    void DiscardAndEditExercise();
    // The performance as SaveSession stores it (without an id); none when there is nothing to save.
    std::shared_ptr<Session> PerformedSession() const;
    // The discard answer of the question: the performance can be taken back for a few seconds.
    void OfferUndoOfDiscard();

    DateTime Now() const;
    bool IsReady() const { return timer.IsReady(); }

    ExerciseInterfaceWidgets w;
    const ExerciseInterfaceServices services;
    ExerciseManager& store;
    SessionListView& sessionList;
    int saveAnswer = 0;
    int discardAnswer = 0;
    Leaving asked = Leaving::ToMainScreen;
    std::function<void()> quit;

    // What is open, by id; it survives while the screen is hidden, until ClearStatics.
    int currentExerciseId = -1;
    Played played = Played::None;
    std::optional<RoutineRef> currentRoutineRef;
    int currentSavedExerciseSetId = -1;
    int currentContinuousId = -1;
    bool autoStart = false;

    // The records those ids name, resolved when the screen shows and forgotten when it hides.
    Exercise* currentExercise = nullptr;
    ExerciseSetBase* currentExerciseSet = nullptr;
    SavedExerciseSet* currentSavedExerciseSet = nullptr;
    Routine* currentRoutine = nullptr;

    // The performance on the screen.
    ExerciseTimerState timer;
    ModifyType modifyType = ModifyType::None;
    HeldButtonRepeat modifyRepeat;
    // The app is away; a page that plays on there starts count-downs by itself (a set that
    // continues), each of which notifies as one running when the app went away does. The start
    // of the performance last notified.
    bool away = false;
    DateTime notifiedStart;
    // Last, so that it lets go of the panel before the members its handlers use.
    PanelLifecycle lifecycle_;
};
