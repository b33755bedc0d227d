// Building the main screen's whole list (rows, texts, collapse state) in one sorting, on a store
// loaded from the long generated history, with the real layout's templates and bindings.
#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

#include "BenchFolder.h"
#include "BenchRecords.h"
#include "HistoryGenerator.h"
#include "SavedHistory.h"
#include "app/layout/MainScreenLayout.h"
#include "data/SavedData.h"
#include "input/MobileVibrate.h"
#include "platform/CloudProvider.h"
#include "platform/Culture.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/MemoryPreferenceStore.h"
#include "platform/headless/RecordingLog.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/ExerciseManager.h"
#include "support/RecordingNavigation.h"
#include "text/StringTools.h"

namespace {

// The three registered benchmarks share one fixture, built on first use: it writes a generated
// history to the bench folder, starts a store on it and lays the main screen over that store. Each
// benchmark then sets its own sorting on the shared list, builds the list once untimed and times
// the rebuilds. The members stand in order of dependence, as later ones are constructed from
// earlier ones and are destroyed before them.
struct MainScreen {
    BenchFolder folder{"brisklantern-main-list-bench"};
    PosixFileSystem fs;
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    MemoryPreferenceStore preferences;
    ByteOrderCulture culture;
    SavedData saved{fs, folder.path, cloud, log, clock};
    // Empty until the constructor has written the history: the store must start on finished files,
    // and the texts and the screen are built on the store.
    std::unique_ptr<ExerciseManager> store;
    std::unique_ptr<StringTools> texts;
    RecordingVibrator vibrator;
    MobileVibrate vibrate{&vibrator};
    // Nothing is tapped: the list is only built.
    RecordingNavigation navigation;
    std::shared_ptr<Widget> panel = Widget::Create("MainPanel");
    std::unique_ptr<MainInterface> screen;

    explicit MainScreen(int sessions) {
        // The history ends shortly before the manual clock's default start, which is what lets its
        // newest workout count as today's in the check below.
        GeneratedHistory history = GenerateHistory(BenchmarkShape(sessions), ManualClock::DefaultStart());
        if (!SaveHistory(saved, history)) throw std::runtime_error("could not write the history");
        store = std::make_unique<ExerciseManager>(saved, preferences, log, clock, culture);
        store->Start();
        if (!store->exerciseSetTodaysLastWorkout()) throw std::runtime_error("the history must end today");
        // Something queued, so the routine sorting shows the queue too.
        store->QueueRoutineAdd(store->GetExercises().front()->id);
        texts = std::make_unique<StringTools>(clock, culture, *store, store->Queries());
        const ExerciseListServices services{*store, *texts, preferences, vibrate, clock, culture, log};
        screen = MainScreenLayout::Create(*panel, services, navigation);
    }
};

// The first call pays for the whole fixture, outside the timed loop. Later calls return the same
// object, so the queued exercise and the last sorting carry over from one benchmark to the next.
MainScreen& Screen() {
    static MainScreen screen(100'000);
    return screen;
}

void BM_MainListBuild(benchmark::State& state, ExerciseList::Sorting sorting) {
    MainScreen& main = Screen();
    ExerciseList& list = main.screen->exerciseList();
    list.sorting = sorting;
    // This build takes the change of sorting, so the loop times only rebuilds of a list already in
    // that order.
    list.UpdateList();
    for (auto _ : state) {
        list.UpdateList();
        benchmark::DoNotOptimize(list.items().data());
    }
    // Items plus headers of the last build, to read the time against the number of rows.
    state.counters["rows"] = static_cast<double>(list.items().size() + list.headers().size());
}

} // namespace

// The second argument only names the case, the third is passed as `sorting`: this one is reported
// as BM_MainListBuild/LastDone.
BENCHMARK_CAPTURE(BM_MainListBuild, LastDone, ExerciseList::Sorting::LastDone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainListBuild, Tag, ExerciseList::Sorting::Tag)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainListBuild, Routine, ExerciseList::Sorting::Routine)->Unit(benchmark::kMillisecond);
