#pragma once

// The exercise and break screens as the app wires them: a started store on a temporary folder,
// the manual clock, recording sound, notifications, vibrator and screen wake, the seven panels
// with the real layouts and bindings, the app's navigation, and a fake history list. Frame() plays one frame
// the way the frame loop does: the sound service's step, then the shown screen's.
#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ScreenMounts.h"
#include "app/ScreenNavigator.h"
#include "app/layout/BreakScreenLayout.h"
#include "app/layout/ExerciseScreenLayout.h"
#include "navigation/InterfaceManager.h"
#include "platform/AppPresence.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "player/BreakInterface.h"
#include "player/ExerciseInterface.h"
#include "screens/SessionListView.h"
#include "support/ScreenServicesBed.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"

class FakeSessionList final : public SessionListView {
  public:
    void GenerateListForExercise(int exerciseId) override { generatedFor.push_back(exerciseId); }
    void SetActiveEditButtons(bool active) override { editButtonsActive = active; }
    void ClearList() override { ++clears; }

    std::vector<int> generatedFor;
    bool editButtonsActive = true;
    int clears = 0;
};

class PlayerTestBed {
  public:
    using Type = Exercise::ExerciseType;

    static InterfacePanels SevenPanels(Widget& root) {
        InterfacePanels panels;
        for (Widget** slot :
             {&panels.mainPanel, &panels.editExercisePanel, &panels.editExerciseSetPanel,
              &panels.exercisePanel, &panels.breakPanel, &panels.toolsPanel, &panels.logPanel})
            *slot = &root.Add<Widget>("Panel");
        return panels;
    }

    PlayerTestBed() {
        store.Start();
        exerciseWidgets = ExerciseScreenLayout::Build(*panels.exercisePanel);
        breakWidgets = BreakScreenLayout::Build(*panels.breakPanel);
        exercise = std::make_unique<ExerciseInterface>(exerciseWidgets, ExerciseInterfaceServicesOf(services),
                                                       sessionList);
        breakScreen = std::make_unique<BreakInterface>(breakWidgets, BreakInterfaceServicesOf(services));
        navigator.Attach(exercise.get());
        navigator.Attach(breakScreen.get());
        ExerciseScreenLayout::Bind(exerciseWidgets, *exercise);
        BreakScreenLayout::Bind(*panels.breakPanel, *breakScreen);
        navigator.OpenMainInterface();
        clock.StepFrame(1.0 / 60); // a frame has passed before anything is opened
    }

    Exercise& AddExercise(Type type, const std::string& name = "Plank") {
        return SaveExercise(store, {.name = name, .type = type});
    }
    SavedExerciseSet& AddSet(std::vector<int> members, int rounds, bool autoContinue, int breakTime) {
        return SaveSavedSet(store, {.exerciseIds = std::move(members),
                                    .defaultReps = rounds,
                                    .autoContinue = autoContinue,
                                    .breakTime = breakTime});
    }
    Routine& AddRoutine(std::vector<int> items) {
        return SaveRoutine(store, {.exerciseIds = std::move(items)});
    }
    // A finished session of `seconds` that ended `endedAgo` seconds ago.
    void AddSession(int exerciseId, double endedAgo, double seconds = 30) {
        const DateTime end = DateTime::Now(clock).AddSeconds(-endedAgo);
        SaveSession(store, {.exerciseId = exerciseId, .start = end.AddSeconds(-seconds), .end = end});
    }

    // As a list entry opens them: a fresh play.
    void Open(Exercise& e) { navigator.OpenExercise(e.id); }
    void OpenSet(SavedExerciseSet& s, int listPosition) {
        navigator.OpenSavedExerciseSet(s.id, listPosition);
    }
    void OpenRoutine(Routine& r, int listPosition) { navigator.OpenRoutine(RoutineRef::Of(r), listPosition); }

    void Frame(double seconds) {
        clock.StepFrame(seconds);
        frameTicks.push_back(clock.UtcNowTicks());
        sound.Update();
        if (exercise->IsShown()) exercise->Update();
        if (breakScreen->IsShown()) breakScreen->Update();
    }
    // Frames of 5 to 50 ms, the same sequence in every run.
    double UnevenFrame() {
        const double seconds = std::uniform_real_distribution<double>(0.005, 0.050)(random);
        Frame(seconds);
        return seconds;
    }
    // As the window plays them with no input: the next frame a millisecond after the earliest
    // moment the sound service and the shown screens report, with a frame a 60 fps frame ahead
    // of it, no sooner than a 60 fps frame and no later than a second.
    void SleepingFrame() {
        constexpr double frame = 1.0 / 60;
        const FrameDue due =
            sound.NextFrameDue().Earliest(exercise->NextFrameDue()).Earliest(breakScreen->NextFrameDue());
        const double wait = std::clamp(due.Seconds() + 0.001, frame, 1.0);
        Frame(due.Seconds() <= 1.0 && wait - frame > frame ? wait - frame : wait);
    }
    void FramesFor(double seconds, double frame = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += frame)
            Frame(frame);
    }
    // A phone suspends the app while it is away; a desktop keeps its slow background beat.
    void GoToBackgroundFor(double seconds, BackgroundRun run = BackgroundRun::Suspended) {
        exercise->OnApplicationPaused();
        breakScreen->OnApplicationPaused();
        if (run == BackgroundRun::Suspended) {
            clock.AdvanceSeconds(seconds);
        } else {
            for (double t = 0; t < seconds - 1e-9; t += backgroundFrame) {
                clock.StepFrame(backgroundFrame);
                frameTicks.push_back(clock.UtcNowTicks());
                if (exercise->IsShown()) exercise->UpdateInBackground();
                if (breakScreen->IsShown()) breakScreen->UpdateInBackground();
            }
        }
        exercise->OnApplicationResumed();
        breakScreen->OnApplicationResumed();
    }
    static constexpr double backgroundFrame = 0.25;

    // The wall-clock moment of the first frame at or after `moment`; 0 when none ran then.
    int64_t FirstFrameFrom(DateTime moment) const {
        for (int64_t t : frameTicks)
            if (t >= moment.InstantTicks()) return t;
        return 0;
    }
    // Moments at which `clip` was started.
    std::vector<int64_t> PlayedAt(const std::string& clip) const {
        std::vector<int64_t> out;
        for (const auto& p : audio.played)
            if (p.clip == clip) out.push_back(p.utcTicks);
        return out;
    }

    Button& ExerciseButton(const std::string& path) {
        Button* b = panels.exercisePanel->FindAs<Button>(path);
        if (!b) throw std::runtime_error("no button " + path);
        return *b;
    }
    // A user can only tap what is on the screen.
    void Tap(const std::string& path) {
        Button& b = ExerciseButton(path);
        if (!b.IsShownInHierarchy()) throw std::runtime_error("tapped hidden button " + path);
        b.Click();
    }
    void TapBreak(const std::string& path) {
        Button* b = panels.breakPanel->FindAs<Button>(path);
        if (!b || !b->IsShownInHierarchy()) throw std::runtime_error("no visible break button " + path);
        b->Click();
    }
    std::string BreakText(const std::string& path) const {
        const Label* label = panels.breakPanel->FindAs<Label>(path);
        return label ? label->text : "<missing " + path + ">";
    }
    std::string Text(const std::string& path) const {
        const Label* label = panels.exercisePanel->FindAs<Label>(path);
        return label ? label->text : "<missing " + path + ">";
    }
    bool Visible(const std::string& path) const {
        const Widget* found = panels.exercisePanel->Find(path);
        return found && found->IsShownInHierarchy();
    }
    Screen Shown() const {
        for (Screen s : {Screen::Main, Screen::EditExercise, Screen::Exercise, Screen::ExerciseBreak,
                         Screen::EditExerciseSet, Screen::Tools, Screen::Log})
            if (interfaceManager->PanelOf(s)->IsShown()) return s;
        return Screen::Tools;
    }
    std::vector<std::shared_ptr<Session>> Sessions() const { return store.GetAllSessions(); }
    double SecondsSince(DateTime origin) const { return (DateTime::Now(clock) - origin).TotalSeconds(); }
    DateTime Now() const { return DateTime::Now(clock); }

    StoreTestBed bed;
    ExerciseManager& store = bed.store();
    ManualClock& clock = bed.clock;
    RecordingVibrator vibrator;
    MobileVibrate vibrate{&vibrator};
    FakeSessionList sessionList;
    SafeArea safeArea;
    std::shared_ptr<Widget> root = Widget::Create("Root");
    InterfacePanels panels = SevenPanels(*root);
    ExerciseInterfaceWidgets exerciseWidgets;
    BreakInterfaceWidgets breakWidgets;
    std::unique_ptr<InterfaceManager> interfaceManager = std::make_unique<InterfaceManager>(panels, safeArea);
    ScreenNavigator navigator{*interfaceManager, bed.log};
    ScreenServicesBed screens{bed, vibrate, navigator};
    const AppServices& services = screens.services;
    RecordingAudio& audio = screens.audio;
    SoundManager& sound = screens.sound;
    RecordingNotifications& notificationService = screens.notificationService;
    NotificationManager& notifications = screens.notifications;
    RecordingScreenWake& wake = screens.wake;
    std::unique_ptr<ExerciseInterface> exercise;
    std::unique_ptr<BreakInterface> breakScreen;
    std::mt19937 random{20260615};
    std::vector<int64_t> frameTicks; // wall-clock moment of every frame played
};
