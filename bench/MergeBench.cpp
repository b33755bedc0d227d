// Merging two devices' histories by record: the same long history on both, each with a day of
// its own on top (the usual meeting after a time apart), and the memory's note of a session
// save, which runs on the frame while the data is kept in step: over the whole list, and as the
// one change the store knows it to be.
#include <benchmark/benchmark.h>

#include "HistoryGenerator.h"
#include "data/DateTime.h"
#include "store/ChangeMemory.h"
#include "store/RecordMerge.h"

namespace {

constexpr int64_t kEnd = 638'800'000'000'000'000;

struct TwoDevices {
    GeneratedHistory mine;
    GeneratedHistory theirs;
    ChangeMemory memory;
};

TwoDevices Diverged(int sessions) {
    TwoDevices d{
        GenerateHistory(BenchmarkShape(sessions), kEnd), GenerateHistory(BenchmarkShape(sessions), kEnd), {}};
    // Each side's own latest sessions, made apart: ten each, under the same new ids.
    const int next = static_cast<int>(d.mine.sessions.data.size()) + 10;
    for (int i = 0; i < 10; ++i) {
        for (auto* side : {&d.mine, &d.theirs}) {
            auto s = std::make_shared<Session>(*side->sessions.data.front());
            s->id = next + i;
            s->startTimeSerializable += (side == &d.mine ? 1 : 2) * (i + 1) * 60 * DateTime::TicksPerSecond;
            s->endTimeSerializable = s->startTimeSerializable + 60 * DateTime::TicksPerSecond;
            side->sessions.data.insert(side->sessions.data.begin(), s);
        }
    }
    d.memory.NoteKnown(DataFile::Exercises, d.mine.exercises.data);
    return d;
}

void BM_MergeHistories(benchmark::State& state) {
    const TwoDevices d = Diverged(static_cast<int>(state.range(0)));
    const RecordMerge::Side mine{&d.mine.routines, &d.mine.exercises, &d.mine.savedSets, &d.mine.sessions,
                                 &d.memory};
    const RecordMerge::Side theirs{&d.theirs.routines, &d.theirs.exercises, &d.theirs.savedSets,
                                   &d.theirs.sessions, nullptr};
    for (auto _ : state) {
        RecordMerge::Result merged = RecordMerge::Merge(mine, theirs);
        benchmark::DoNotOptimize(merged.sessions.data.data());
    }
}

void BM_NoteSessionsSaved(benchmark::State& state) {
    GeneratedHistory history = GenerateHistory(BenchmarkShape(static_cast<int>(state.range(0))), kEnd);
    ChangeMemory memory;
    memory.NoteSessionsKnown(history.sessions.data);
    for (auto _ : state)
        benchmark::DoNotOptimize(memory.NoteSessionsSaved(history.sessions.data, 1));
}

// The same save's note when the store knows the change: one session recorded, then taken away
// again (an undo), so the list stays as long.
void BM_NoteSessionChange(benchmark::State& state) {
    GeneratedHistory history = GenerateHistory(BenchmarkShape(static_cast<int>(state.range(0))), kEnd);
    ChangeMemory memory;
    memory.NoteSessionsKnown(history.sessions.data);
    Session recorded = *history.sessions.data.front();
    recorded.startTimeSerializable += 60 * DateTime::TicksPerSecond;
    recorded.endTimeSerializable += 120 * DateTime::TicksPerSecond;
    const ChangeMemory::SessionFact fact = ChangeMemory::FactOf(recorded);
    const size_t held = history.sessions.data.size();
    bool added = false;
    for (auto _ : state) {
        ChangeMemory::SessionChange change;
        if (added)
            change = {{}, {fact}, held};
        else
            change = {{fact}, {}, held + 1};
        bool changed = false;
        if (!memory.NoteSessionChange(change, 1, changed)) state.SkipWithError("the change was refused");
        benchmark::DoNotOptimize(changed);
        added = !added;
    }
}

} // namespace

BENCHMARK(BM_MergeHistories)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteSessionsSaved)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteSessionChange)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
