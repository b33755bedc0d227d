#pragma once

// The app's navigation: the one object that knows every screen. It gives each screen what is
// handed over (ids only) and switches the panels through the InterfaceManager.
//
// A request made while a switch runs (a screen's on-show or on-hide handling asking for another
// screen) waits in a queue and is done after the running switch, in the order asked; so every
// switch sees the panels as the previous one left them, whatever the order screens are mounted
// or their panels are set. A screen not mounted (yet) receives nothing; its panel still opens.
#include <deque>
#include <functional>

#include "screens/Navigation.h"

class BreakInterface;
class DebugLog;
class EditExerciseInterface;
class EditExerciseSetInterface;
class ExerciseInterface;
class InterfaceManager;
class LogInterface;

class ScreenNavigator final : public Navigation {
  public:
    ScreenNavigator(InterfaceManager& interfaceManager, DebugLog& log);
    ScreenNavigator(const ScreenNavigator&) = delete;
    ScreenNavigator& operator=(const ScreenNavigator&) = delete;

    // The screens that take a hand-over, as they are mounted. Each must outlive its use here or
    // be detached with a null.
    void Attach(ExerciseInterface* screen) { exercise_ = screen; }
    void Attach(BreakInterface* screen) { break_ = screen; }
    void Attach(LogInterface* screen) { log_ = screen; }
    void Attach(EditExerciseInterface* screen) { exerciseEditor_ = screen; }
    void Attach(EditExerciseSetInterface* screen) { setEditor_ = screen; }

    void OpenMainInterface() override;
    void OpenInterface(Screen screen) override;
    void OpenExercise(int exerciseId) override;
    void OpenRoutine(RoutineRef routine, int openedListPosition) override;
    void OpenSavedExerciseSet(int savedExerciseSetId, int openedListPosition) override;
    void OpenBreak(int savedExerciseSetId, std::optional<RoutineRef> routine, int nextContinuousId) override;
    void OpenExerciseAfterBreak(int continuousId, int savedExerciseSetId, std::optional<RoutineRef> routine,
                                bool startExercise) override;
    void OpenRoutineHistory(RoutineRef routine) override;
    void OpenSavedExerciseSetHistory(int savedExerciseSetId) override;
    void OpenExerciseHistory(int exerciseId) override;
    void OpenExerciseEditor(int exerciseId) override;
    void OpenExerciseEditorFromMain(int exerciseId, EditedRecord record) override;
    void CloseExerciseEditor() override;
    void ClearExerciseScreen() override;
    void OpenRoutineEditor(RoutineRef routine, EditedRecord record) override;
    void OpenSavedExerciseSetEditor(int savedExerciseSetId, EditedRecord record) override;

    // The exercise the editor was last opened on; -1 when none.
    int ExerciseForEditor() const { return exerciseForEditor_; }
    bool IsSwitching() const { return switching_; }

  private:
    // Runs `handOver` and then opens `screen`, now or, during a switch, after it.
    void Request(Screen screen, std::function<void()> handOver = {});
    // A fresh play on the exercise screen: nothing of what was open before stays.
    void OpenFreshExercise(const std::function<void(ExerciseInterface&)>& handOver);
    void OpenExerciseEditorReturningTo(Screen returnTo, int exerciseId, EditedRecord record);

    InterfaceManager& interfaceManager_;
    DebugLog& debugLog_;
    ExerciseInterface* exercise_ = nullptr;
    BreakInterface* break_ = nullptr;
    LogInterface* log_ = nullptr;
    EditExerciseInterface* exerciseEditor_ = nullptr;
    EditExerciseSetInterface* setEditor_ = nullptr;
    // Where the exercise editor goes back to: the screen it was opened from.
    Screen exerciseEditorReturn_ = Screen::Main;
    int exerciseForEditor_ = -1;

    struct Pending {
        Screen screen;
        std::function<void()> handOver;
    };
    std::deque<Pending> pending_;
    bool switching_ = false;
};
