// The exercise screen's per-frame step: a running timer, its counter and the workout line, on a
// store loaded from a long generated history, with the real layout's widgets.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "BenchFolder.h"
#include "BenchRecords.h"
#include "HistoryGenerator.h"
#include "SavedHistory.h"
#include "app/AppServices.h"
#include "app/ScreenMounts.h"
#include "app/ScreenNavigator.h"
#include "app/layout/ExerciseScreenLayout.h"
#include "data/SavedData.h"
#include "input/MobileVibrate.h"
#include "navigation/InterfaceManager.h"
#include "platform/CloudProvider.h"
#include "platform/Culture.h"
#include "platform/FrameTimedWaits.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/MemoryPreferenceStore.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/headless/RecordingClipboard.h"
#include "platform/headless/RecordingLog.h"
#include "platform/headless/RecordingNotifications.h"
#include "platform/headless/RecordingScreenWake.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/headless/ScriptedTouch.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/SafeArea.h"
#include "player/ExerciseInterface.h"
#include "player/NotificationManager.h"
#include "player/SoundManager.h"
#include "screens/SessionListView.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

namespace {

// The history list is rebuilt only on showing and saving, never in the frame step.
class NoSessionList final : public SessionListView {
  public:
    void GenerateListForExercise(int) override {}
    void SetActiveEditButtons(bool) override {}
    void ClearList() override {}
};

// Everything the exercise screen is built from, over headless platform services. Construction goes
// the whole way from a written history to a running timer, so Frame() can be called at once and
// any number of times. The order of the members matters: `saved` takes the file system, folder,
// log and clock declared above it, and the screen, built last, is destroyed before what it was
// built from.
struct ExerciseScreen {
    BenchFolder folder{"brisklantern-player-bench"};
    PosixFileSystem fs;
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    MemoryPreferenceStore preferences;
    ByteOrderCulture culture;
    SavedData saved{fs, folder.path, cloud, log, clock};
    std::unique_ptr<ExerciseManager> store;
    RecordingAudio audio;
    SoundManager sound{audio, clock, {}, {}, {}};
    RecordingNotifications notificationService;
    NotificationManager notifications{notificationService};
    RecordingVibrator vibrator;
    MobileVibrate vibrate{&vibrator};
    RecordingScreenWake wake;
    RecordingClipboard clipboard;
    FrameTimedWaits timedWaits{clock};
    ScriptedTouch touch;
    NoSessionList sessionList;
    SafeArea safeArea;
    std::shared_ptr<Widget> root = Widget::Create("Root");
    InterfacePanels panels;
    // Filled by the layout's Build, handed to the screen, then wired to it by Bind; the benchmark
    // also reads its labels from here.
    ExerciseInterfaceWidgets widgets;
    std::unique_ptr<InterfaceManager> interfaceManager;
    std::unique_ptr<ScreenNavigator> navigator;
    std::unique_ptr<StringTools> texts;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<ExerciseInterface> screen;
    // The clock's reading when the timer was started, in ticks of 100 ns. Frame() measures the run
    // from here and sets the clock back to it.
    int64_t startTicks = 0;

    explicit ExerciseScreen(int sessions) {
        // Ending the history at the clock's default start keeps its newest workout recent enough
        // to be the current one, which the check after Start() insists on.
        GeneratedHistory history = GenerateHistory(BenchmarkShape(sessions), ManualClock::DefaultStart());
        if (!SaveHistory(saved, history)) throw std::runtime_error("could not write the history");
        store = std::make_unique<ExerciseManager>(saved, preferences, log, clock, culture);
        store->Start();
        if (!store->exerciseSetCurrentWorkout())
            throw std::runtime_error("the history must end in a workout");

        // Each slot gets a plain widget under the root, so the interface manager has all seven
        // panels to work with. Only the exercise panel is given its real layout. This has to come
        // before `panels` is passed on.
        for (Widget** slot :
             {&panels.mainPanel, &panels.editExercisePanel, &panels.editExerciseSetPanel,
              &panels.exercisePanel, &panels.breakPanel, &panels.toolsPanel, &panels.logPanel})
            *slot = &root->Add<Widget>("Panel");
        widgets = ExerciseScreenLayout::Build(*panels.exercisePanel);
        interfaceManager = std::make_unique<InterfaceManager>(panels, safeArea);
        navigator = std::make_unique<ScreenNavigator>(*interfaceManager, log);
        texts = std::make_unique<StringTools>(clock, culture, *store, store->Queries());
        // The same manual clock fills two of the services, so a step of it moves the time for
        // users of either.
        services = std::make_unique<AppServices>(
            AppServices{*store, *texts, sound, notifications, vibrate, *navigator, preferences, wake,
                        clipboard, timedWaits, clock, clock, touch, culture, log, fs, ""});
        screen =
            std::make_unique<ExerciseInterface>(widgets, ExerciseInterfaceServicesOf(*services), sessionList);
        // The screen's services contain the navigator, so the navigator has to exist first and
        // learns of the screen only here. Bind has to wait for the screen as well, which is why
        // the layout is built and bound in two steps.
        navigator->Attach(screen.get());
        ExerciseScreenLayout::Bind(widgets, *screen);

        // A held exercise: its stopwatch runs until stopped, so every frame takes the same path.
        Exercise* held = nullptr;
        // There is no break, so the last exercise of this type is taken. The pointer is only
        // borrowed from the store's record.
        for (const auto& e : store->exerciseData()->data)
            if (e->type == Exercise::ExerciseType::EnduranceTime) held = e.get();
        if (!held) throw std::runtime_error("the history has no held exercise");
        navigator->OpenMainInterface(); // as at start-up: the exercise panel then shows for real
        navigator->OpenExercise(held->id);
        // One frame passes between opening the exercise and pressing start. The clock then stands
        // still until `startTicks` is read, so that value is the very time of the press.
        clock.StepFrame(1.0 / 60);
        screen->OnPressedStart();
        startTicks = clock.UtcNowTicks();
    }

    // Moves the clock first, so the sound and the screen both update at the new time. At 1/60 s a
    // step, the limit of 600,000,000 ticks is passed after about 3,600 frames; the clock then
    // returns to `startTicks` and the same minute is run again.
    void Frame() {
        clock.StepFrame(1.0 / 60);
        // Stay within the first minute of the run, so the workout stays the current one.
        if (clock.UtcNowTicks() - startTicks > 60 * 10'000'000LL) clock.SetUtcTicks(startTicks);
        sound.Update();
        screen->Update();
    }
};

// The library may call this function several times while it settles the number of iterations. The
// static fixture is built once for all those calls, and its timer runs on from one to the next.
void BM_ExerciseScreenFrame(benchmark::State& state) {
    static ExerciseScreen screen(100'000);
    for (auto _ : state) {
        screen.Frame();
        benchmark::DoNotOptimize(screen.widgets.infoLabel->text.data());
    }
    // With the timer stopped, the frames would have taken another path and the figure would not be
    // that of a running exercise, so the run is reported as an error.
    if (!screen.screen->TimerRunning()) state.SkipWithError("the timer stopped");
    // Shows the last frame's counter and workout line beside the figure, so a reader can see that
    // both held text.
    state.SetLabel(screen.widgets.counterLabel->text + " | " + screen.widgets.infoLabel->text);
}

} // namespace

// For scale, a frame at 60 per second lasts about 16,667 microseconds.
BENCHMARK(BM_ExerciseScreenFrame)->Unit(benchmark::kMicrosecond);
