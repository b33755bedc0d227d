// What the frame that saves a session pays on a long history: the whole store operation
// (BM_SaveFrame), the regrouping of the appended session alone (BM_RegroupAppend), and the
// frame in which a correction made in the history is written (BM_CorrectionFrame). And what a
// saved session costs the disk: the bytes written for it through the file system, over saves
// enough for the file to be written whole once (BM_SaveBytes), and the time until one saved
// session is durable on disk (BM_DurableSave); and what a long journal adds to a load
// (BM_LoadWithJournal).
//
// The store works on a fresh folder under $TMPDIR (default /tmp), as the app works on its data
// folder. Both benchmarks take the session out again between iterations, untimed, so the
// history keeps its length.
#include <algorithm>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include "BenchFolder.h"
#include "BenchRecords.h"
#include "CountingFileSystem.h"
#include "HistoryGenerator.h"
#include "SavedHistory.h"
#include "analysis/SessionGrouping.h"
#include "analysis/SessionRegrouping.h"
#include "data/RecordLookup.h"
#include "data/SavedData.h"
#include "platform/CloudProvider.h"
#include "platform/Culture.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/MemoryPreferenceStore.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/ExerciseManager.h"

namespace {

// Discards everything: a long run would otherwise keep every line.
class NoLog final : public DebugLog {
  public:
    void Write(LogLevel, std::string_view) override {}
};

// A session of the newest workout's first exercise, `gapSeconds` after the newest session.
std::shared_ptr<Session> NextSession(const Session& newest, int id, int64_t gapSeconds = 60) {
    auto session = std::make_shared<Session>();
    session->id = id;
    session->exerciseId = newest.exerciseId;
    session->startTimeSerializable = newest.endTimeSerializable + gapSeconds * 10'000'000LL;
    session->endTimeSerializable = session->startTimeSerializable + 90 * 10'000'000LL;
    session->repetitions = 10;
    return session;
}

struct StoreBench {
    BenchFolder folder{"brisklantern-saveframe"};
    CountingFileSystem fs;
    AbsentCloudProvider cloud;
    NoLog log;
    ManualClock clock;
    MemoryPreferenceStore preferences;
    ByteOrderCulture culture;
    std::unique_ptr<SavedData> saved;
    std::unique_ptr<ExerciseManager> store;
    int nextId = 0;

    explicit StoreBench(int sessions, CountingFileSystem::Syncs syncs = CountingFileSystem::Syncs::Real)
        : fs(syncs) {
        GeneratedHistory history = GenerateHistory(BenchmarkShape(sessions), ManualClock::DefaultStart());
        // As in the app's window: the frame hands saves to the writer thread.
        saved =
            std::make_unique<SavedData>(fs, folder.path, cloud, log, clock, SavedData::Writes::WriterThread);
        SaveHistory(*saved, history);
        store = std::make_unique<ExerciseManager>(*saved, preferences, log, clock, culture);
        store->Start();
        nextId = store->GetNewUniqueSessionId();
    }
};

void BM_SaveFrame(benchmark::State& state) {
    StoreBench bench(static_cast<int>(state.range(0)));
    ExerciseManager& store = *bench.store;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = NextSession(*store.sessionData()->data.front(), bench.nextId++);
        const int id = session->id;
        state.ResumeTiming();
        store.SaveNewSession(std::move(session));
        state.PauseTiming();
        store.RemoveSession(id);
        state.ResumeTiming();
    }
    store.SaveAllPending();
}

// A history row's correction of a session in the newest workout, as its panel closes: ten
// seconds more, then ten less, so the history stays as it was.
void BM_CorrectionFrame(benchmark::State& state) {
    StoreBench bench(static_cast<int>(state.range(0)));
    ExerciseManager& store = *bench.store;
    Session& corrected = *store.sessionData()->data.at(2);
    int64_t step = 10 * 10'000'000LL;
    for (auto _ : state) {
        corrected.endTimeSerializable += step;
        step = -step;
        store.NoteSessionCorrected(corrected);
        store.SaveSessionCorrections();
    }
    store.SaveAllPending();
}

// One iteration saves sessions until the sessions file has been written whole once after the
// first save (with a journal, the fold; without one, at once), so the figure holds both the
// small writes and the whole one they spare, in their proportion. The syncs are left out: they
// change the time, not the bytes.
void BM_SaveBytes(benchmark::State& state) {
    StoreBench bench(static_cast<int>(state.range(0)), CountingFileSystem::Syncs::Skipped);
    ExerciseManager& store = *bench.store;
    bench.fs.CountWholeSavesOf(ExerciseManager::sessionFile);
    uint64_t saves = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        const uint64_t wholeBefore = bench.fs.WholeBytes();
        const uint64_t before = bench.fs.BytesWritten();
        do {
            // A workout of its own each, so the newest workout does not grow with the saves.
            store.SaveNewSession(NextSession(*store.sessionData()->data.front(), bench.nextId++, 3600));
            bench.saved->WaitForSaves();
            store.CollectFinishedSaves();
            ++saves;
        } while (bench.fs.WholeBytes() == wholeBefore);
        bytes += bench.fs.BytesWritten() - before;
    }
    state.counters["saves"] = static_cast<double>(saves);
    state.counters["bytes_per_session"] = static_cast<double>(bytes) / static_cast<double>(saves);
}

// From the save to the disk holding it: the frame's part and the writer's, syncs included.
void BM_DurableSave(benchmark::State& state) {
    StoreBench bench(static_cast<int>(state.range(0)));
    ExerciseManager& store = *bench.store;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = NextSession(*store.sessionData()->data.front(), bench.nextId++);
        const int id = session->id;
        state.ResumeTiming();
        store.SaveNewSession(std::move(session));
        bench.saved->WaitForSaves();
        state.PauseTiming();
        store.CollectFinishedSaves();
        store.RemoveSession(id);
        bench.saved->WaitForSaves();
        store.CollectFinishedSaves();
        state.ResumeTiming();
    }
}

// What a journal grown to just below its fold bound adds to loading the sessions file: the
// file and the journal read, and the journal laid over the records.
void BM_LoadWithJournal(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BenchFolder folder{"brisklantern-journal"};
    CountingFileSystem fs(CountingFileSystem::Syncs::Skipped);
    AbsentCloudProvider cloud;
    NoLog log;
    ManualClock clock;
    const DataContainer<Session> sessions =
        GenerateHistory(BenchmarkShape(n), ManualClock::DefaultStart()).sessions;
    size_t entries = 0;
    {
        SavedData saved(fs, folder.path, cloud, log, clock);
        const uint64_t before = fs.BytesWritten();
        saved.Save(sessions, ExerciseManager::sessionFile);
        const size_t bound = SavedData::FoldBound(fs.BytesWritten() - before);
        saved.Load<Session>(ExerciseManager::sessionFile);
        int id = 0;
        for (const auto& session : sessions.data)
            id = std::max(id, session->id + 1);
        std::shared_ptr<Session> newest = sessions.data.front();
        const uint64_t start = fs.BytesWritten();
        // The records passed along are only written whole past the bound, which is not reached.
        while (fs.BytesWritten() - start < bound * 15 / 16) {
            newest = NextSession(*newest, id++, 3600);
            saved.SaveChangeInBackground(sessions, 1, ExerciseManager::sessionFile, {newest.get()}, {});
            ++entries;
        }
    }
    for (auto _ : state) {
        SavedData saved(fs, folder.path, cloud, log, clock);
        auto loaded = saved.Load<Session>(ExerciseManager::sessionFile);
        if (!loaded.local || loaded.local->data.size() != sessions.data.size() + entries) {
            state.SkipWithError("the journal was not laid over the file");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["journal_entries"] = static_cast<double>(entries);
}

void BM_RegroupAppend(benchmark::State& state) {
    GeneratedHistory history =
        GenerateHistory(BenchmarkShape(static_cast<int>(state.range(0))), ManualClock::DefaultStart());
    HashedRecords records(history);
    ByteOrderCulture culture;
    const DateTime now = DateTime::FromLocalInstantTicks(ManualClock::DefaultStart());
    auto& sessions = history.sessions.data;
    const GroupingInput input{history.exercises.data,
                              sessions,
                              history.routines.data,
                              history.savedSets.data,
                              records,
                              culture,
                              now};
    SessionGrouping::GroupingMemo memo;
    DerivedHistory derived = SessionGrouping::RecalculateWithMemo(input, memo);
    int nextId = static_cast<int>(sessions.size()) + 1;
    for (auto _ : state) {
        state.PauseTiming();
        sessions.insert(sessions.begin(), NextSession(*sessions.front(), nextId++));
        state.ResumeTiming();
        // As in the store: the regrouping of the change, the full one only when it gives up.
        if (!SessionGrouping::Regroup(input, {0, 0, 1}, memo, derived)) {
            state.SkipWithError("the append was regrouped in full");
            break;
        }
        state.PauseTiming();
        sessions.erase(sessions.begin());
        if (!SessionGrouping::Regroup(input, {0, 1, 0}, memo, derived))
            derived = SessionGrouping::RecalculateWithMemo(input, memo);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(derived.sessionSets.data());
}

} // namespace

// Compare BM_SaveFrame by real time: the frame waits for whatever the save waits on.
BENCHMARK(BM_SaveFrame)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBytes)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DurableSave)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWithJournal)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorrectionFrame)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegroupAppend)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
