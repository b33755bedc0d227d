// The grouping on generated histories of growing length, and the literal grouping it replaces.

#include <benchmark/benchmark.h>

#include <map>
#include <unordered_map>

#include "HistoryGenerator.h"
#include "analysis/SessionGrouping.h"
#include "data/RecordLookup.h"
#include "oracle/LiteralSessionGrouping.h"
#include "platform/Culture.h"
#include "platform/headless/ManualClock.h"

namespace {

// Hashed, so that neither grouping is measured on the cost of classifying ids.
class HashedRecords final : public RecordLookup {
  public:
    explicit HashedRecords(const GeneratedHistory& history) {
        for (const auto& e : history.exercises.data)
            exercises_.try_emplace(e->id, e.get());
        for (const auto& s : history.savedSets.data)
            savedSets_.try_emplace(s->id, s.get());
    }
    bool IdIsExercise(int exerciseId) const override { return exercises_.count(exerciseId) != 0; }
    Exercise* GetExercise(int exerciseId) const override {
        auto it = exercises_.find(exerciseId);
        return it == exercises_.end() ? nullptr : it->second;
    }
    SavedExerciseSet* GetSavedExerciseSet(int savedExerciseSetId) const override {
        auto it = savedSets_.find(savedExerciseSetId);
        return it == savedSets_.end() ? nullptr : it->second;
    }

  private:
    std::unordered_map<int, Exercise*> exercises_;
    std::unordered_map<int, SavedExerciseSet*> savedSets_;
};

// Byte order: tag names are few, so the collation does not matter to the figures.
class ByteOrderCulture final : public Culture {
  public:
    int Compare(std::string_view a, std::string_view b) const override { return a.compare(b); }
    int CompareIgnoreCase(std::string_view a, std::string_view b) const override { return a.compare(b); }
    std::string ToUpper(std::string_view text) const override { return std::string(text); }
};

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
