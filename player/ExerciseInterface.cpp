/*
 * Runs the screen on which one exercise is performed, alone or as a position in a routine or saved
 * set. A hand-over stores ids first; showing the panel resolves them into record pointers, which
 * are dropped again on hiding, so the ids carry the state between showings. From there the timer
 * goes from ready to running to stopped, and the visible action buttons mirror that state and are
 * themselves asked when leaving or moving on. A stopped performance becomes a session when saved,
 * after which the screen resets, moves to the next position, hands over to the break screen or
 * leaves. The frame step drives the clock, the automatic continuation and the texts, while the
 * pause and resume calls move the end signal to notifications and back.
 */
#include "player/ExerciseInterface.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>

#include "input/MobileVibrate.h"
#include "platform/DebugLog.h"
#include "platform/FrameClock.h"
#include "platform/ScreenWake.h"
#include "platform/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "player/NotificationManager.h"
#include "player/SetPosition.h"
#include "player/SoundManager.h"
#include "screens/Navigation.h"
#include "screens/SessionListView.h"
#include "screens/UndoLine.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

namespace {

using Type = Exercise::ExerciseType;

constexpr Color nextButtonGrey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr Color nextButtonGreen{111.0f / 255.0f, 186.0f / 255.0f, 111.0f / 255.0f, 1.0f};
constexpr int maximumCount = 10000;

// Accepts null, so the modify button lists, which the constructor does not check, can be passed
// entry by entry.
void Show(Widget* widget, bool shown) {
    if (widget) widget->SetShown(shown);
}

// Null counts as hidden. Leaving and moving decide by this: a visible stop button means a running
// performance, a visible save button one that is stopped and not yet saved.
bool Visible(const Widget* widget) {
    return widget && widget->IsShown();
}

// Negative when `to` lies before `from`; callers that cannot use a negative span must clamp it.
float SecondsBetween(const DateTime& from, const DateTime& to) {
    return static_cast<float>((to - from).TotalSeconds());
}

} // namespace

// The repeat helper and the lifecycle hooks hold callbacks that capture this object, so it must
// stay at its address for as long as they can fire.
ExerciseInterface::ExerciseInterface(const ExerciseInterfaceWidgets& widgets,
                                     const ExerciseInterfaceServices& services_,
                                     SessionListView& sessionList_)
    : w(widgets), services(services_), store(services_.store), sessionList(sessionList_),
      modifyRepeat(services_.frameClock, widgets.panel, [this] { OnModifyButtonUp(); }) {
    // Later code dereferences the labels and the next button without a check, so a layout lacking
    // one must fail here. The check disappears in builds with NDEBUG.
    assert(w.panel && w.panelBackNameEdit && w.panelSaveDiscard && w.buttonSaveSession &&
           w.buttonDiscardSession && w.backButton && w.editButton && w.exerciseLabel && w.noteLabel &&
           w.counterLabel && w.descriptionLabel && w.infoLabel && w.sessionListScroll &&
           w.modificationButtons && w.startButton && w.stopButton && w.saveButton && w.resetButton &&
           w.exerciseSetPanel && w.setInfoLabel && w.exerciseSetButtonPrev && w.exerciseSetButtonNext &&
           w.exerciseSetButtonNextLabel && "the exercise screen layout must make every widget");
    lifecycle_.Hook(
        w.panel, [this] { OnShow(); }, [this] { OnHide(); });
}

ExerciseInterface::~ExerciseInterface() = default;

DateTime ExerciseInterface::Now() const {
    return DateTime::Now(services.clock);
}

void ExerciseInterface::ButtonVibrate() {
    services.mobileVibrate.Tap();
}

// ---- Hand-over ------------------------------------------------------------------------------

void ExerciseInterface::SetRoutine(RoutineRef r, int openedListPosition) {
    currentRoutineRef = r;
    SetExerciseSet(Played::Routine, openedListPosition);
}

void ExerciseInterface::SetSavedExerciseSet(int savedExerciseSetId, int openedListPosition) {
    currentSavedExerciseSetId = savedExerciseSetId;
    SetExerciseSet(Played::SavedExerciseSet, openedListPosition);
}

// Two numberings meet here. The opened position indexes the record's own entries, whereas a
// continuous id counts single exercises, with a saved set inside a routine spread over its
// members. With entries A, a set of three, and B, entry 1 covers continuous ids 1 to 3 and B is 4.
void ExerciseInterface::SetExerciseSet(Played playedSet, int openedListPosition) {
    played = playedSet;
    // The record is there at the hand-over (the caller just found it); the position is chosen
    // now, from the progress as it stands when the user opens it.
    ExerciseSetBase* esb = CurrentExerciseSet();
    // Cleared before the checks, so each early return leaves no exercise selected, and showing the
    // screen then leads to the main one.
    currentExerciseId = -1;
    currentContinuousId = -1;
    if (!esb) return;
    // An entry the record does not hold opens nothing, for a routine as for a saved set: the
    // routine's own answer (its last exercise) would start the user somewhere they did not tap.
    if (openedListPosition < 0 || openedListPosition >= static_cast<int>(esb->exerciseIds.size())) {
        services.log.Log("The exercise screen was handed entry " + std::to_string(openedListPosition) +
                         " of " + esb->name + ", which has " + std::to_string(esb->exerciseIds.size()) +
                         " entries; back to the main screen.");
        return;
    }
    // Progress is resumed only if the next position lies inside the entry that was opened and
    // within the record. If progress points into entry 1 and the user opens entry 2, play begins
    // at entry 2's own position.
    int next = store.Queries().GetContinuousNext(*esb);
    if (esb->GetListIdFromContinuousId(store, next) != openedListPosition ||
        next >= esb->ExerciseCount(store))
        next = esb->GetContinuousIdFromListId(store, openedListPosition);
    currentContinuousId = next;
    const Exercise* e = ExerciseAt(*esb, next);
    currentExerciseId = e ? e->id : -1;
}

Exercise* ExerciseInterface::ExerciseAt(const ExerciseSetBase& esb, int continuousId) const {
    // A saved set answers any position by wrapping round its members, so the range is ours to
    // check: outside it there is no exercise, and the screen then goes back to the main one.
    if (continuousId < 0 || continuousId >= esb.ExerciseCount(store)) return nullptr;
    return esb.GetExerciseAtContinuousId(store, continuousId);
}

// Takes the play back after a break. When both a routine and a saved set are given, the routine is
// the one being walked through, but the set's id is kept because its autoContinue and breakTime
// still steer the continuation. The start itself waits until ShowExercise reads autoStart.
void ExerciseInterface::SetExerciseAfterBreak(int continuousId, int savedExerciseSetId,
                                              std::optional<RoutineRef> routine, bool startExercise) {
    currentRoutineRef = routine;
    currentSavedExerciseSetId = savedExerciseSetId;
    played = routine ? Played::Routine : savedExerciseSetId != -1 ? Played::SavedExerciseSet : Played::None;
    currentContinuousId = continuousId;
    const ExerciseSetBase* esb = CurrentExerciseSet();
    const Exercise* e = esb ? ExerciseAt(*esb, continuousId) : nullptr;
    currentExerciseId = e ? e->id : -1;
    autoStart = startExercise;
}

// Forgets both ids and resolved pointers, after which the frame step does nothing. The timer is
// left alone; ShowExercise resets it for the next exercise. Callers that still need an id must
// copy it first, as AutoContinue does.
void ExerciseInterface::ClearStatics() {
    currentExerciseId = -1;
    played = Played::None;
    currentRoutineRef.reset();
    currentSavedExerciseSetId = -1;
    currentContinuousId = -1;
    autoStart = false;
    ForgetResolvedRecords();
}

// An id of -1 stands for none. The record is looked up on each call, so a change in the store is
// seen at the next resolve.
Exercise* ExerciseInterface::CurrentExercise() const {
    return currentExerciseId == -1 ? nullptr : store.GetExercise(currentExerciseId);
}

Routine* ExerciseInterface::CurrentRoutine() const {
    return currentRoutineRef ? currentRoutineRef->Resolve(store) : nullptr;
}

SavedExerciseSet* ExerciseInterface::CurrentSavedExerciseSet() const {
    return currentSavedExerciseSetId == -1 ? nullptr : store.GetSavedExerciseSet(currentSavedExerciseSetId);
}

// A routine and a saved set may both be known at once; `played` decides which of them the
// continuous position refers to.
ExerciseSetBase* ExerciseInterface::CurrentExerciseSet() const {
    switch (played) {
    case Played::Routine:
        return CurrentRoutine();
    case Played::SavedExerciseSet:
        return CurrentSavedExerciseSet();
    case Played::None:
        break;
    }
    return nullptr;
}

// ---- Showing ----------------------------------------------------------------------------------

bool ExerciseInterface::ResolveHandOver() {
    // The message is built by the caller before ClearStatics wipes the ids, so the log can still
    // name the record that is gone.
    auto gone = [this](const std::string& what) {
        services.log.Log("The exercise screen was handed " + what +
                         ", which no longer exists; back to the main screen.");
        ClearStatics();
        return false;
    };
    // Each check tells "nothing was handed over" from "the id no longer resolves". Only the second
    // fails here, so a true result does not promise an exercise; ShowCurrentExercise deals with a
    // null one.
    currentRoutine = CurrentRoutine();
    if (currentRoutineRef && !currentRoutine)
        return gone("the routine " + std::to_string(currentRoutineRef->Id()));
    currentSavedExerciseSet = CurrentSavedExerciseSet();
    if (currentSavedExerciseSetId != -1 && !currentSavedExerciseSet)
        return gone("the saved set " + std::to_string(currentSavedExerciseSetId));
    currentExerciseSet = CurrentExerciseSet();
    currentExercise = CurrentExercise();
    if (currentExerciseId != -1 && !currentExercise)
        return gone("the exercise " + std::to_string(currentExerciseId));
    // A set changed meanwhile (a member removed) may hold another exercise at the position.
    if (currentExercise && currentExerciseSet &&
        ExerciseAt(*currentExerciseSet, currentContinuousId) != currentExercise)
        return gone("position " + std::to_string(currentContinuousId) + " of a set that has changed");
    return true;
}

// Pointers are kept only while the screen is shown, since records may be changed or removed
// elsewhere in the meantime. The ids stay, so coming back, for instance from the editor, resolves
// them afresh.
void ExerciseInterface::ForgetResolvedRecords() {
    currentExercise = nullptr;
    currentExerciseSet = nullptr;
    currentSavedExerciseSet = nullptr;
    currentRoutine = nullptr;
}

// A failed hand-over has already been cleared by ResolveHandOver, so only the change of screen is
// left to do.
void ExerciseInterface::OnShow() {
    if (!ResolveHandOver()) {
        services.navigation.OpenMainInterface();
        return;
    }
    ShowCurrentExercise();
}

void ExerciseInterface::OnHide() {
    ForgetResolvedRecords();
}

void ExerciseInterface::ShowCurrentExercise() {
    if (!currentExercise) {
        services.navigation.OpenMainInterface();
        return;
    }
    ShowExercise();
}

// Needs a resolved currentExerciseSet; both callers check it. A position out of range gives a null
// exercise, and ShowCurrentExercise then opens the main screen.
void ExerciseInterface::MoveToPosition(int continuousId) {
    currentContinuousId = continuousId;
    currentExercise = ExerciseAt(*currentExerciseSet, continuousId);
    currentExerciseId = currentExercise ? currentExercise->id : -1;
    ShowCurrentExercise();
}

// Fills the screen for the current exercise and puts the timer back to ready. The reset has to
// come before the automatic start, because OnPressedStart ignores a timer that is already running
// and a later reset would wipe the new start.
void ExerciseInterface::ShowExercise() {
    const Exercise& e = *currentExercise;
    w.exerciseLabel->text = e.name;
    w.noteLabel->text = e.notes;
    Show(w.noteLabel, !e.notes.empty());

    sessionList.GenerateListForExercise(e.id);
    w.sessionListScroll->SetVerticalNormalizedPosition(1.0f);

    EnableAllowedModificationButtons();
    ResetCounterToDefault();

    if (!currentExerciseSet) {
        Show(w.exerciseSetPanel, false);
    } else {
        Show(w.exerciseSetPanel, true);
        Show(w.exerciseSetButtonPrev, currentContinuousId > 0);
        UpdateSetInfo();
    }

    // Works once: the flag is cleared after the start, so showing the screen again does not start
    // the exercise by itself.
    if (autoStart) {
        OnPressedStart();
        autoStart = false;
    }
    // The frame step keeps it current; on showing it must not wait for that frame, or the line
    // would show the previous performance for one frame.
    UpdateWorkoutInfo();
}

// Inside a routine, the position may belong to a saved set. That set then becomes the current one,
// which is how ShouldAutoContinue and AutoContinue get its settings although the routine is what
// is being played.
void ExerciseInterface::UpdateSetInfo() {
    const SetPosition position =
        DescribeSetPosition(store, *currentExerciseSet, currentRoutine, currentContinuousId);
    w.setInfoLabel->text = position.line;
    if (position.savedSetInRoutine) {
        currentSavedExerciseSet = position.savedSetInRoutine;
        currentSavedExerciseSetId = position.savedSetInRoutine->id;
    }
}

void ExerciseInterface::EnableAllowedModificationButtons() {
    const Exercise& e = *currentExercise;
    for (Button* b : w.modifyTimeButtons)
        Show(b, e.hasTime());
    for (Button* b : w.modifyCountButtons)
        Show(b, e.hasCount());
    for (Button* b : w.modifyAmountButtons) {
        Show(b, e.hasAmount());
        if (e.hasAmount() && b) {
            // The sign stays; the unit follows the exercise ("+kg", "-lb").
            const std::string sign = b->caption.empty() ? std::string{} : b->caption.substr(0, 1);
            // Keeps exactly one byte of the old caption, so the sign must be a single-byte
            // character. "+kg" with the suffix "lb" becomes "+lb", and repeating the step changes
            // nothing more.
            b->caption = sign + e.amountSuffix;
        }
    }
}

// ---- The three states -------------------------------------------------------------------------

void ExerciseInterface::ResetCounterToDefault() {
    if (!currentExercise) return;
    timer.Reset(*currentExercise);
    // This is the ready state: with neither stop nor save visible, leaving the screen asks no
    // question.
    EnableActionButtons(true, false, false, true);
    UpdateCounterLabel();
}

// Starts the timer and lines up the sounds against timer.startTime rather than the moment of the
// press, so cue, metronome and reminder share one origin. A second press while running is ignored.
void ExerciseInterface::OnPressedStart() {
    if (!currentExercise || timer.running) return;
    const Exercise& e = *currentExercise;
    timer.Start(e, Now(), services.frameClock.DeltaTime());
    if (e.type == Type::ConsistencyTime) UpdateCounterLabel();
    // A count-down gets a start cue in any case. The endurance types get one only when a lead-in
    // precedes the start, which shows as a display time below zero.
    if (e.type == Type::ConsistencyTime ||
        ((e.type == Type::EnduranceTime || e.type == Type::EnduranceCount) && timer.displayTime < 0))
        services.soundManager.PlayTimerStart(timer.startTime);
    if (e.metronome) services.soundManager.StartMetronome(e.metronomeTime, timer.startTime);
    if (e.type == Type::EnduranceTime && e.reminderSound)
        services.soundManager.PlayReminderSound(
            timer.startTime.AddSeconds(static_cast<double>(e.reminderSoundTime)));
    // While running, only stop is offered; back, edit and the moves within a set are hidden, so a
    // performance cannot be left by accident.
    EnableActionButtons(false, true, false, false);
    services.screenWake.SetScreenSleep(ScreenSleep::KeepAwake);
    // A start from the break screen's frame is drawn before this screen's next step.
    UpdateCounterLabel();
}

// Ends the running performance. The timer's answer decides the next state: true leaves something
// to save, false (such as a stop during the lead-in) returns to a state that can be started again.
// Sounds and the screen's sleep setting are restored in both cases.
void ExerciseInterface::OnPressedStop() {
    if (!currentExercise || !timer.running) return;
    const Exercise& e = *currentExercise;
    if (timer.Stop(e, Now())) {
        EnableActionButtons(false, false, true, true);
        UpdateCounterLabel();
    } else {
        EnableActionButtons(true, false, false, true);
        // A count-down's display has been running down, so an unsaved stop sets it back to its
        // full length; the other types keep what they show.
        if (e.type == Type::ConsistencyTime)
            ResetCounterToDefault();
        else
            UpdateCounterLabel();
    }
    if (e.metronome) services.soundManager.StopMetronome();
    services.soundManager.StopScheduledSounds();
    services.screenWake.SetScreenSleep(ScreenSleep::SystemSetting);
}

void ExerciseInterface::TimerEnded() {
    services.soundManager.PlayTimerEnd();
    services.mobileVibrate.HardVibrate();
    // The count-down lasted exactly its length, however late the frame noticed it.
    timer.avoidIncorrectStopTime = true;
    // The flag above must be set before this call, because the stop is what records the end. A
    // 30-second count-down noticed after 30.4 seconds is then recorded as 30.
    OnPressedStop();
}

// Builds the session from the timer without storing it or giving it an id; the caller does both.
// Returns null for an exercise that was not started or is still running, so SaveSession may be
// called with nothing to save.
std::shared_ptr<Session> ExerciseInterface::PerformedSession() const {
    if (!currentExercise || timer.startTime.IsMinValue() || timer.running) return nullptr;
    const Exercise& e = *currentExercise;
    auto session = std::make_shared<Session>();
    session->exerciseId = e.id;
    session->setStartTime(timer.startTime);
    session->setEndTime(timer.stopTime);
    // An exercise that is not counted is recorded as one repetition.
    session->repetitions = e.hasCount() ? timer.count : 1;
    if (e.hasAmount()) session->amount = timer.amount;
    return session;
}

// Stores the stopped performance and returns to the ready state. The session is built first
// because the reset clears the timer it is read from, and the list is generated last so that it
// includes the new session.
void ExerciseInterface::SaveSession() {
    std::shared_ptr<Session> session = PerformedSession();
    if (!session) return;
    const Exercise& e = *currentExercise;
    session->id = store.GetNewUniqueSessionId();
    store.SaveNewSession(std::move(session));
    // The routine is marked as done with each saved exercise, not only at its end. This stamp is
    // taken in UTC, while the session's times come from Now().
    if (currentRoutine) {
        currentRoutine->setLastDone(DateTime::UtcNow(services.clock));
        store.SaveRoutineData();
    }
    if (currentSavedExerciseSet) store.SortSavedExerciseSets();
    ResetCounterToDefault();
    sessionList.GenerateListForExercise(e.id);
}

// Sets the screen to one of its states: start and reset when ready, stop alone when running, save
// and reset when there is something to save. It also puts away an open save-or-discard panel, so a
// question has to be shown after this call, not before.
void ExerciseInterface::EnableActionButtons(bool start, bool stop, bool save, bool reset) {
    Show(w.panelBackNameEdit, true);
    Show(w.panelSaveDiscard, false);
    Show(w.startButton, start);
    Show(w.stopButton, stop);
    Show(w.saveButton, save);
    Show(w.resetButton, reset);
    // Only exercises with a time lose their modification buttons while running; a plain count can
    // still be adjusted during the performance.
    if (currentExercise && currentExercise->hasTime()) Show(w.modificationButtons, !stop);
    Show(w.backButton, !stop);
    Show(w.editButton, !stop);
    sessionList.SetActiveEditButtons(!stop);
    if (!currentExerciseSet) return;
    Show(w.exerciseSetButtonPrev, !stop && currentContinuousId > 0);
    Show(w.exerciseSetButtonNext, !stop);
    // Positions count from zero: in a set of five, position 4 is the last, as 4 + 1 equals 5.
    const bool last = currentContinuousId + 1 == currentExerciseSet->ExerciseCount(store);
    std::string caption = !last ? "Next Exercise" : currentRoutine ? "Finish Routine" : "Finish Set";
    // The caption announces what NextExerciseInSet does: it saves first whenever the save button
    // is visible.
    if (save) caption = "Save & " + caption;
    const Color color = save ? nextButtonGreen : nextButtonGrey;
    w.exerciseSetButtonNextLabel->text = caption;
    w.exerciseSetButtonNextLabel->color = color;
    w.exerciseSetButtonNext->caption = caption;
    // The drawn caption is never grey: on a button, grey reads as disabled, and this one works.
    w.exerciseSetButtonNext->captionColor = save ? nextButtonGreen : Color::White();
}

// ---- Texts ------------------------------------------------------------------------------------

void ExerciseInterface::UpdateCounterLabel() {
    // Needs a current exercise; callers check for one before they come here.
    const Exercise& e = *currentExercise;
    // The first match wins, so time goes before amount and amount before count. The amount form
    // includes the count: 8 repetitions at 40 with the suffix "kg" read "8x40kg".
    if (e.hasTime())
        w.counterLabel->text =
            StringTools::GetStopwatchLabelWithNegative(timer.displayTime, StringTools::Padding::Spaces);
    else if (e.hasAmount())
        w.counterLabel->text =
            std::to_string(timer.count) + "x" + std::to_string(timer.amount) + e.amountSuffix;
    else if (e.hasCount())
        w.counterLabel->text = std::to_string(timer.count);
    else
        w.counterLabel->text.clear();
    UpdateCounterInfo();
}

void ExerciseInterface::UpdateCounterInfo() {
    const Exercise& e = *currentExercise;
    std::string& text = w.descriptionLabel->text;
    text.clear();
    // Running and not yet started each have their own text; after a stop the line stays empty.
    if (timer.running) {
        if (e.type == Type::ConsistencyTime) {
            // The display time of a count-down is what remains, so this gives the elapsed time
            // plus one: with a length of 30 and 25 remaining, the label shows 6, and it begins at
            // 1 rather than 0.
            text = StringTools::GetStopwatchLabel(e.defaultTime - timer.displayTime + 1.0f);
        } else if (e.hasCount()) {
            text = StringTools::GetStopwatchLabelWithNegative(timer.displayTime, StringTools::Padding::None);
            // An average is shown only when the exercise has no default count, and only past the
            // lead-in, where the time is positive. Sixty seconds over 12 repetitions give 5
            // seconds each.
            if (e.defaultReps == 0 && timer.count > 1 && timer.displayTime > 0)
                text += " (average of " +
                        StringTools::GetStopwatchLabel(timer.displayTime / static_cast<float>(timer.count)) +
                        " per rep)";
        }
    } else if (timer.startTime.IsMinValue()) {
        if (e.type == Type::EnduranceCount && e.defaultSetupTime > 0)
            text = StringTools::GetStopwatchLabel(e.defaultSetupTime) + " seconds before timer starts";
        else if (e.type == Type::EnduranceTime && e.reminderSound)
            text = "reminder at " + StringTools::GetStopwatchLabel(e.reminderSoundTime);
    }
}

void ExerciseInterface::UpdateWorkoutInfo() {
    const DateTime now = Now();
    const std::shared_ptr<CalculatedExerciseSet> workout = store.exerciseSetCurrentWorkout();
    // The stored workout still counts as current while its end lies no more than thresholdWorkout
    // minutes back; an older one is treated like none.
    const bool current = workout && !((now - workout->endTime).TotalMinutes() >
                                      static_cast<double>(ExerciseManager::thresholdWorkout));
    DateTime start;
    // Without a current workout, a performance already started here opens a new one, so the line
    // counts from its start; if nothing was started, there is nothing to count.
    if (!current) {
        if (IsReady()) {
            w.infoLabel->text = "You haven't started working out yet.";
            return;
        }
        start = timer.startTime;
    } else {
        start = workout->startTime;
    }
    // Past the early return, a break without a timed exercise lies in the current workout.
    const DateTime end = LastEnd(workout.get()).value_or(DateTime());
    std::string text = StringTools::GetWorkoutTime(start, end, "workout", StringTools::TotalTime::Omit,
                                                   StringTools::SoFar::Include);
    if (timer.running) {
        w.infoLabel->text = text + ".";
        return;
    }
    // A break never runs backwards, even after a session whose end lies ahead of the clock.
    const float b = std::max(SecondsBetween(end, now), 0.0f);
    text += ", " + StringTools::GetStopwatchLabel(b);
    // The unit follows the length: 90 seconds take " minute", 45 take " seconds" and half a second
    // takes " second". Exactly 60 still counts as seconds.
    text += b > 60 ? " minute" : b > 1 ? " seconds" : " second";
    w.infoLabel->text = text + " break.";
}

// ---- The frame step ---------------------------------------------------------------------------

void ExerciseInterface::Update() {
    // The pointer is null while the screen is hidden or after ClearStatics, which is what keeps
    // this step idle then.
    if (!currentExercise) return;
    const Exercise& e = *currentExercise;
    // An exercise that starts by itself while the app is away is not covered by the notification
    // scheduled at the pause. The start time differs from notifiedStart, so the scheduling runs
    // once more for the new start and not again on later frames.
    if (away && timer.running && timer.startTime != notifiedStart) OnApplicationPaused();
    if (timer.running) {
        if (e.type == Type::ConsistencyTime)
            services.soundManager.ExpectEnd(SoundManager::End::Timer,
                                            timer.startTime.AddSeconds(static_cast<double>(e.defaultTime)));
        if (timer.Advance(e, Now())) {
            // Set on return to an app whose count-down ended while it was away; the end sound and
            // the vibration of TimerEnded are then left out.
            if (timer.avoidDoubleNotification) {
                // The user was told by the notification; the stop records the real end.
                timer.avoidIncorrectStopTime = true;
                OnPressedStop();
                timer.avoidDoubleNotification = false;
            } else {
                TimerEnded();
            }
            // Asked only after the stop, since AutoContinue saves the session and PerformedSession
            // gives nothing while the timer runs.
            if (ShouldAutoContinue()) {
                AutoContinue();
                // After continuing, the current exercise may be another one or none at all, so
                // neither `e` nor the label update below may be used in this frame.
                return;
            }
        }
        UpdateCounterLabel();
    }

    // Asked first so that the usual frame, with nothing held, makes no call.
    if (modifyRepeat.IsHeld())
        if (const std::optional<float> step = modifyRepeat.DueStep()) ModifyCounter(*step);

    UpdateWorkoutInfo();
}

// Tells how long the screen can go without a frame: the earliest moment at which one of its texts
// or a held button needs a new step. A text added to Update that changes with time needs its own
// step here, or it will lag.
FrameDue ExerciseInterface::NextFrameDue() const {
    if (!lifecycle_.Shown() || !currentExercise) return FrameDue::None();
    const Exercise& e = *currentExercise;
    const DateTime now = Now();
    const std::shared_ptr<CalculatedExerciseSet> workout = store.exerciseSetCurrentWorkout();
    FrameDue due = modifyRepeat.NextFrameDue();
    if (timer.running) {
        // The counter shows whole seconds from the start, a count-down's remaining time whole
        // seconds to its end (which need not be a whole number of seconds after the start), and
        // the workout line the minutes begun since the workout started.
        const double elapsed = (now - timer.startTime).TotalSeconds();
        due = due.Earliest(FrameDue::AtNextStep(elapsed, 1));
        // The second step matters for lengths that are not whole seconds. With 30.5 seconds and
        // 12.3 elapsed, the elapsed time changes in 0.7 seconds, but the remaining 18.2 reaches 18
        // in 0.2.
        if (e.type == Type::ConsistencyTime)
            due = due.Earliest(FrameDue::AtNextStep(elapsed - static_cast<double>(e.defaultTime), 1));
        if (workout) due = due.Earliest(FrameDue::AtNextStep((now - workout->startTime).TotalSeconds(), 60));
        return due;
    }
    // Stopped or not started yet, the workout line counts the break in whole seconds from where
    // the last exercise ended.
    const std::optional<DateTime> end = LastEnd(workout.get());
    // With no exercise and no workout to count from, the workout line is a fixed text, and only a
    // held button can need a frame.
    if (!end) return due;
    return due.Earliest(FrameDue::AtNextStep((now - *end).TotalSeconds(), 1));
}

// Finds where the last exercise ended, nearest source first: the stop on this screen, then the
// start plus the displayed time, then the end of the workout. Empty means nothing has been done
// yet.
std::optional<DateTime> ExerciseInterface::LastEnd(const CalculatedExerciseSet* workout) const {
    if (!timer.stopTime.IsMinValue()) return timer.stopTime;
    if (!timer.startTime.IsMinValue())
        return timer.startTime.AddSeconds(static_cast<double>(timer.displayTime));
    if (workout) return workout->endTime;
    return std::nullopt;
}

// ---- Background -------------------------------------------------------------------------------

void ExerciseInterface::OnApplicationPaused() {
    // Set before the check below, so that it holds even when this screen is not the one shown;
    // Update relies on it.
    away = true;
    if (!lifecycle_.Shown() || !currentExercise) return;
    const Exercise& e = *currentExercise;
    if (timer.running) notifiedStart = timer.startTime;
    if (e.type == Type::ConsistencyTime && timer.running) {
        using FollowUp = NotificationManager::TimerEndFollowUp;
        // The notification says what will follow the end. The set's breakTime may be read without
        // a check because ShouldAutoContinue is true only when there is a current saved set.
        const FollowUp followUp = !ShouldAutoContinue()                    ? FollowUp::SaveByHand
                                  : currentSavedExerciseSet->breakTime > 0 ? FollowUp::BreakBegins
                                                                           : FollowUp::NextExerciseBegins;
        services.notificationManager.ScheduleTimerEnd(
            timer.startTime.AddSeconds(static_cast<double>(e.defaultTime)),
            StringTools::GetStopwatchLabel(e.defaultTime), e.name, followUp);
    }
    // A stopped or unstarted hold has no reminder to come.
    if (e.type == Type::EnduranceTime && e.reminderSound && timer.running) {
        const double elapsed = (Now() - timer.startTime).TotalSeconds();
        // A reminder already passed is not scheduled again: one set at 60 seconds is still due
        // after 45 but not after 70.
        if (static_cast<double>(e.reminderSoundTime) > elapsed)
            services.notificationManager.ScheduleReminderSound(
                timer.startTime.AddSeconds(static_cast<double>(e.reminderSoundTime)),
                StringTools::GetStopwatchLabel(e.reminderSoundTime), e.name);
    }
}

// Sounds the end of a count-down while the app is away, once per absence thanks to the flag. The
// timer itself is not stopped here; that is left to the frame step.
void ExerciseInterface::UpdateInBackground() {
    if (!lifecycle_.Shown() || !currentExercise || !timer.running || timer.endCuePlayedInBackground) return;
    const Exercise& e = *currentExercise;
    if (e.type != Type::ConsistencyTime || !(timer.SecondsSinceStart(Now()) > e.defaultTime)) return;
    // The app still runs, so it sounds the end as the notification does; the return then ends
    // the count-down quietly, as for any end the user was told of.
    services.soundManager.PlayTimerEnd();
    timer.endCuePlayedInBackground = true;
}

void ExerciseInterface::OnApplicationResumed() {
    // These three are cleared even when the screen is hidden, so nothing from this absence carries
    // over into the next one.
    away = false;
    notifiedStart = DateTime();
    timer.endCuePlayedInBackground = false;
    if (!lifecycle_.Shown() || !currentExercise) return;
    const Exercise& e = *currentExercise;
    const float elapsed = timer.SecondsSinceStart(Now());
    if (e.type == Type::ConsistencyTime && timer.running) {
        // The count-down ran out while away, as with a length of 30 and 42 seconds elapsed. The
        // flags only prepare the end: the next Update sees the timer run out, stops it without a
        // signal and records the proper length.
        if (e.defaultTime < elapsed) {
            timer.avoidDoubleNotification = true;
            timer.avoidIncorrectStopTime = true;
            services.notificationManager.CancelTimerEnd(false);
            // The user already had the notification: nothing may sound late on return, not even
            // a metronome tick or a start cue the frame loop reaches before this screen's step.
            services.soundManager.StopMetronome();
            services.soundManager.StopScheduledSounds();
        } else {
            services.notificationManager.CancelTimerEnd(true);
        }
    }
    if (e.type == Type::EnduranceTime && e.reminderSound) {
        // The reminder's moment went by while the app was away, so a sound still waiting for it is
        // dropped rather than played late.
        if (e.reminderSoundTime < elapsed) services.soundManager.StopScheduledSounds();
        services.notificationManager.CancelReminderSound(false);
    }
}

// ---- Modify buttons ---------------------------------------------------------------------------

void ExerciseInterface::OnModifyButtonDown(ModifyType t, float modification) {
    if (!currentExercise) return;
    // Must be set before ModifyCounter, which reads it, and it stays set for the repeated steps
    // that Update applies while the button is held.
    modifyType = t;
    ModifyCounter(modification);
    modifyRepeat.Press(modification);
}

// Applies one step to the time, count or amount, for the first press and for each repeat. Before
// the start, a change also goes into the exercise record in memory; writing it to the store waits
// for OnModifyButtonUp.
void ExerciseInterface::ModifyCounter(float modification) {
    if (!currentExercise) return;
    Exercise& e = *currentExercise;
    // Adjusting a value puts an open save-or-discard question away. Its click actions stay bound
    // for now, which is why QuitQuestionOpen also looks at the panel.
    Show(w.panelBackNameEdit, true);
    Show(w.panelSaveDiscard, false);
    switch (modifyType) {
    case ModifyType::Time: {
        // Read before the time is modified, so the decision rests on the state in which the button
        // was pressed. Once the exercise has started, this method leaves its default length alone.
        const bool beforeStart = timer.startTime.IsMinValue();
        timer.ModifyTime(e, modification, Now());
        // A count-down's length is the exercise's own, changed where it is set.
        if (beforeStart && e.type == Type::ConsistencyTime) e.defaultTime = timer.displayTime;
        break;
    }
    case ModifyType::Count:
    case ModifyType::Amount: {
        int& field = modifyType == ModifyType::Count ? timer.count : timer.amount;
        const long step = std::lrint(modification);
        // The result stays between 0 and maximumCount: 9998 plus 5 gives 10000, and 2 minus 5
        // gives 0.
        field = static_cast<int>(
            std::clamp(static_cast<long>(field) + step, 0L, static_cast<long>(maximumCount)));
        // In the ready state the new value becomes the exercise's default; later it belongs to
        // this performance only.
        if (IsReady()) {
            if (modifyType == ModifyType::Count)
                e.defaultReps = field;
            else
                e.defaultAmount = field;
        }
        break;
    }
    case ModifyType::None:
        break;
    }
    UpdateCounterLabel();
    services.mobileVibrate.Tap();
}

// Writes once when the button is let go, instead of at each repeated step. After a start there is
// no default to write, so it returns early.
void ExerciseInterface::OnModifyButtonUp() {
    modifyRepeat.Release();
    if (!currentExercise || !IsReady() || timer.running) return;
    const Type t = currentExercise->type;
    if (t == Type::EnduranceCount || t == Type::StretchCount || t == Type::ConsistencyTime ||
        t == Type::EnduranceAmount)
        store.SaveExerciseData();
}

// ---- Automatic continuation and moves in a set ------------------------------------------------

bool ExerciseInterface::ShouldAutoContinue() const {
    // Being true here also guarantees the caller a current saved set, on which AutoContinue and
    // the pause notification depend.
    if (!currentSavedExerciseSet || !currentSavedExerciseSet->autoContinue || !currentExerciseSet)
        return false;
    if (currentRoutine) {
        if (currentContinuousId >= currentRoutine->ExerciseCount(store) - 1) return false;
        // Only a member of the set that asks for it continues: the set kept from earlier in the
        // routine says nothing about a lone exercise after it.
        const int progress = currentRoutine->GetProgressInSetInRoutine(store, currentContinuousId);
        if (progress == -1) return false;
        // Within the set there is always a next member: in a set of three, progress 0 and 1
        // continue. At progress 2 the set is done and the routine's next entry decides.
        if (progress < currentSavedExerciseSet->ExerciseCount() - 1) return true;
        const int nextListId = currentRoutine->GetListIdFromContinuousId(store, currentContinuousId + 1);
        if (nextListId < 0 || nextListId >= static_cast<int>(currentRoutine->exerciseIds.size()))
            return false;
        const int nextId = currentRoutine->exerciseIds[static_cast<size_t>(nextListId)];
        const SavedExerciseSet* next = store.GetSavedExerciseSet(nextId);
        // Play runs on from one set into the next only if that entry is itself a saved set with
        // autoContinue; a lone exercise waits for the user.
        return next && next->autoContinue;
    }
    // Outside a routine the position counts the set's own members: with four of them, positions 0
    // to 2 continue and 3 does not.
    return currentContinuousId < currentSavedExerciseSet->ExerciseCount() - 1;
}

// Call only after ShouldAutoContinue returned true and the timer has stopped. Saving here also
// hides the save button, so NextExerciseInSet does not save a second time.
void ExerciseInterface::AutoContinue() {
    SaveSession();
    if (currentSavedExerciseSet->breakTime <= 0) {
        // Set before the move, because ShowExercise, reached through MoveToPosition, reads it to
        // start the next exercise.
        autoStart = true;
        NextExerciseInSet();
        if (currentExercise) UpdateCounterLabel();
        return;
    }
    // The break screen holds the play from here on.
    const int savedExerciseSetId = currentSavedExerciseSetId;
    const std::optional<RoutineRef> routine = currentRoutineRef;
    // Set id, routine and next position are copied before ClearStatics resets them; they are the
    // values SetExerciseAfterBreak takes when play resumes.
    const int next = currentContinuousId + 1;
    ClearStatics();
    services.navigation.OpenBreak(savedExerciseSetId, routine, next);
}

void ExerciseInterface::NextExerciseInSet() {
    // The button is hidden while the timer runs; a move then would lose the running performance.
    if (!currentExerciseSet || timer.running) return;
    if (Visible(w.saveButton)) SaveSession();
    if (currentContinuousId + 1 >= currentExerciseSet->ExerciseCount(store)) {
        // There is no next exercise to start, and a flag left set would start whatever is opened
        // later.
        autoStart = false;
        VerifyBackToMainInterface();
        return;
    }
    MoveToPosition(currentContinuousId + 1);
}

// At the first position this does nothing and saves nothing. Otherwise a stopped performance is
// saved before the move, just as when moving forward.
void ExerciseInterface::PreviousExcerciseInSet() {
    if (!currentExerciseSet || timer.running || currentContinuousId <= 0) return;
    if (Visible(w.saveButton)) SaveSession();
    MoveToPosition(currentContinuousId - 1);
}

// ---- Leaving ----------------------------------------------------------------------------------

void ExerciseInterface::VerifyBackToMainInterface() {
    // Nothing is running and nothing waits to be saved, so no question is needed.
    if (!Visible(w.stopButton) && !Visible(w.saveButton)) {
        DiscardAndBackToMainInterface();
        return;
    }
    AskSaveOrDiscard(Leaving::ToMainScreen);
}

void ExerciseInterface::VerifyEditExercise() {
    if (!Visible(w.stopButton) && !Visible(w.saveButton)) {
        DiscardAndEditExercise();
        return;
    }
    AskSaveOrDiscard(Leaving::ToEditor);
}

// True means the quit is held back by a question, and quitApp will be called once it is answered;
// false means there is nothing to wait for. Asking again while the question is open keeps the
// performance and returns false.
bool ExerciseInterface::VerifyQuit(std::function<void()> quitApp) {
    if (!lifecycle_.Shown() || !currentExercise) return false;
    if (QuitQuestionOpen()) {
        // Closed again rather than answered: the user wants out, and did not choose to discard.
        KeepPerformanceOnQuit();
        return false;
    }
    if (!Visible(w.stopButton) && !Visible(w.saveButton)) return false;
    quit = std::move(quitApp);
    AskSaveOrDiscard(Leaving::Quit);
    // Stopping during the lead-in leaves nothing to save, so no question opened and the quit need
    // not wait.
    return QuitQuestionOpen();
}

// Takes back only the question. The timer was stopped when it was asked and stays stopped, so the
// performance can still be saved or discarded on the screen.
bool ExerciseInterface::CancelQuit() {
    if (!QuitQuestionOpen()) return false;
    CloseQuestion();
    return true;
}

// `asked` keeps its last value after a question closes, so it proves nothing alone; a bound answer
// and a visible panel are needed too.
bool ExerciseInterface::QuitQuestionOpen() const {
    return asked == Leaving::Quit && (saveAnswer || discardAnswer) && Visible(w.panelSaveDiscard);
}

void ExerciseInterface::KeepPerformanceOnQuit() {
    if (!currentExercise) return;
    if (timer.running) {
        // A count-down past its end lasted its length, however late the end is noticed.
        if (currentExercise->type == Type::ConsistencyTime &&
            timer.SecondsSinceStart(Now()) > currentExercise->defaultTime)
            timer.avoidIncorrectStopTime = true;
        OnPressedStop();
    }
    // If the stop came during the lead-in, the save button is hidden and nothing is stored.
    if (Visible(w.saveButton)) SaveSession();
    CloseQuestion();
}

// Stops a running performance, then asks whether to keep it and binds both answers to the way of
// leaving. The stop must come first: it gives the session its end and decides whether there is
// anything to ask, and it would hide the panel if it came later.
void ExerciseInterface::AskSaveOrDiscard(Leaving leaving) {
    const auto leave = [this](Leaving where) {
        switch (where) {
        case Leaving::ToMainScreen:
            DiscardAndBackToMainInterface();
            break;
        case Leaving::ToEditor:
            DiscardAndEditExercise();
            break;
        case Leaving::Quit:
            CloseQuestion();
            if (quit) quit();
            break;
        }
    };
    if (Visible(w.stopButton)) OnPressedStop();
    // A stop during the lead-in leaves nothing to save: leave at once.
    if (!Visible(w.saveButton)) {
        // For a quit nothing is done here: VerifyQuit finds no open question and returns false to
        // its caller.
        if (leaving != Leaving::Quit) leave(leaving);
        return;
    }
    Show(w.panelBackNameEdit, false);
    Show(w.panelSaveDiscard, true);
    // Actions left from an earlier question would otherwise run along with the new ones on a
    // single click.
    RemoveQuestionBindings();
    asked = leaving;
    switch (leaving) {
    case Leaving::ToMainScreen:
        saveAnswer = w.buttonSaveSession->AddClickAction([this] { SaveAndBackToMainInterface(); });
        discardAnswer = w.buttonDiscardSession->AddClickAction([this] {
            // The undo has to be prepared before leaving, while the exercise and the timer still
            // hold the performance.
            OfferUndoOfDiscard();
            DiscardAndBackToMainInterface();
        });
        break;
    case Leaving::ToEditor:
        saveAnswer = w.buttonSaveSession->AddClickAction([this] { SaveAndEditExercise(); });
        discardAnswer = w.buttonDiscardSession->AddClickAction([this] {
            OfferUndoOfDiscard();
            DiscardAndEditExercise();
        });
        break;
    case Leaving::Quit:
        // The answers run long after this method has returned, so they hold their own copy of
        // `leave`.
        saveAnswer = w.buttonSaveSession->AddClickAction([this, leave] {
            SaveSession();
            leave(Leaving::Quit);
        });
        discardAnswer = w.buttonDiscardSession->AddClickAction([leave] { leave(Leaving::Quit); });
        break;
    }
}

// The actions are removed even if the panel is already hidden, as it is after a value was
// adjusted.
void ExerciseInterface::CloseQuestion() {
    RemoveQuestionBindings();
    if (!Visible(w.panelSaveDiscard)) return;
    Show(w.panelSaveDiscard, false);
    Show(w.panelBackNameEdit, true);
}

// Zero stands for no binding, so calling this repeatedly, or before a question was asked, does
// nothing.
void ExerciseInterface::RemoveQuestionBindings() {
    if (saveAnswer) w.buttonSaveSession->RemoveClickAction(saveAnswer);
    if (discardAnswer) w.buttonDiscardSession->RemoveClickAction(discardAnswer);
    saveAnswer = 0;
    discardAnswer = 0;
}

void ExerciseInterface::SaveAndBackToMainInterface() {
    SaveSession();
    DiscardAndBackToMainInterface();
}

// Also the last step after saving, when nothing is left to discard. The ids are cleared as well,
// so the screen needs a new hand-over before it can show an exercise again.
void ExerciseInterface::DiscardAndBackToMainInterface() {
    RemoveQuestionBindings();
    services.navigation.OpenMainInterface();
    ClearStatics();
}

// Offers to bring back a performance about to be discarded. The closure owns the session and
// refers to the store and the clock instead of this screen, so both of those must outlive the
// offer.
void ExerciseInterface::OfferUndoOfDiscard() {
    std::shared_ptr<Session> session = PerformedSession();
    if (!session || !services.undoLine) return;
    const std::string name = currentExercise->name.empty() ? "an unnamed exercise" : currentExercise->name;
    // Stored as Save would have stored it, in the routine it was played in too; the screen has
    // let go of the performance by then.
    const int routineId = currentRoutine ? currentRoutine->id : -1;
    ExerciseManager& storeRef = store;
    const WallClock& clock = services.clock;
    services.undoLine->Offer("Discarded a performance of " + name + ".",
                             [&storeRef, &clock, session, routineId] {
                                 // The exercise may have been deleted between the discard and the
                                 // undo; a session for it would then belong to nothing.
                                 if (!storeRef.IdIsExercise(session->exerciseId)) return;
                                 // The id is drawn at the undo, not at the discard, because other
                                 // sessions may have been saved in between.
                                 session->id = storeRef.GetNewUniqueSessionId();
                                 storeRef.SaveNewSession(session);
                                 // Looked up by id at this point, so a routine removed meanwhile
                                 // is skipped and the session is still restored.
                                 if (Routine* routine = storeRef.GetRoutine(routineId)) {
                                     routine->setLastDone(DateTime::UtcNow(clock));
                                     storeRef.SaveRoutineData();
                                 }
                             });
}

void ExerciseInterface::SaveAndEditExercise() {
    SaveSession();
    DiscardAndEditExercise();
}

void ExerciseInterface::DiscardAndEditExercise() {
    // Clears the performance but, unlike the way to the main screen, keeps the ids, so that OnShow
    // can resolve the same exercise after editing.
    if (currentExercise) ResetCounterToDefault();
    RemoveQuestionBindings();
    // The screen keeps what it holds: the editor comes back here.
    if (currentExercise)
        services.navigation.OpenExerciseEditor(currentExercise->id);
    else
        services.navigation.OpenInterface(Screen::EditExercise);
}
