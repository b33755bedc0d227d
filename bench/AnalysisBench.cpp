// The grouping on generated histories of growing length, and the literal grouping it replaces.

#include <benchmark/benchmark.h>

#include <map>
#include <unordered_map>

#include "BenchRecords.h"
#include "HistoryGenerator.h"
#include "analysis/SessionGrouping.h"
#include "data/RecordLookup.h"
#include "oracle/LiteralSessionGrouping.h"
#include "platform/Culture.h"
#include "platform/headless/ManualClock.h"

namespace {

struct Bench {
    GeneratedHistory history;
    HashedRecords records;
    ByteOrderCulture culture;
    DateTime now;

    explicit Bench(int sessions)
        : history(GenerateHistory(BenchmarkShape(sessions), ManualClock::DefaultStart())), records(history),
          now(DateTime::FromLocalInstantTicks(ManualClock::DefaultStart())) {}

    GroupingInput Input() {
        return GroupingInput{history.exercises.data,
                             history.sessions.data,
                             history.routines.data,
                             history.savedSets.data,
                             records,
                             culture,
                             now};
    }
};

Bench& BenchFor(int sessions) {
    static std::map<int, std::unique_ptr<Bench>> benches;
    auto& bench = benches[sessions];
    if (!bench) bench = std::make_unique<Bench>(sessions);
    return *bench;
}

template <DerivedHistory (*Recalculate)(const GroupingInput&)> void RunGrouping(benchmark::State& state) {
    Bench& bench = BenchFor(static_cast<int>(state.range(0)));
    const GroupingInput input = bench.Input();
    for (auto _ : state) {
        // Dropping the previous result is part of every run, as in the store.
        DerivedHistory derived = Recalculate(input);
        benchmark::DoNotOptimize(derived.sessionSets.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RecalculateSets(benchmark::State& state) {
    RunGrouping<SessionGrouping::Recalculate>(state);
}
void BM_RecalculateSetsLiteral(benchmark::State& state) {
    RunGrouping<LiteralSessionGrouping::Recalculate>(state);
}

} // namespace

BENCHMARK(BM_RecalculateSets)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// At 100,000 one run of the literal grouping outlasts the minimum time, so it runs once.
BENCHMARK(BM_RecalculateSetsLiteral)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
