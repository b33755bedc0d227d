// The progress chart on the long generated history (100,000 sessions): building the series of
// the busiest exercise from the derived history, and drawing one frame of its chart over all
// time, from the widget to Dear ImGui's draw lists (no GPU: the geometry is the frame's work).
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <map>
#include <stdexcept>

#include "BenchRecords.h"
#include "HistoryGenerator.h"
#include "analysis/HistoryQueries.h"
#include "analysis/ProgressSeries.h"
#include "analysis/SessionGrouping.h"
#include "data/RecordLookup.h"
#include "platform/Culture.h"
#include "platform/headless/ManualClock.h"
#include "platform/sdl/WidgetRenderer.h"
#include "platform/ui/Chart.h"

namespace {

// Member order is construction order: records is filled from history, and queries is built on
// derived while that is still empty. The constructor then assigns to derived in place, so the two
// belong together and the struct should not be reordered.
struct History {
    GeneratedHistory history = GenerateHistory(BenchmarkShape(100'000), ManualClock::DefaultStart());
    HashedRecords records{history};
    ByteOrderCulture culture;
    ManualClock clock;
    DerivedHistory derived;
    HistoryQueries queries{derived, history.sessions.data, records, clock};
    const Exercise* busiest = nullptr;

    History() {
        derived = SessionGrouping::Recalculate(GroupingInput{history.exercises.data, history.sessions.data,
                                                             history.routines.data, history.savedSets.data,
                                                             records, culture, DateTime::Now(clock)});
        // The map runs through the ids in rising order and the comparison below is strict, so a
        // tie goes to the lowest id: with 40 sessions each for ids 3 and 7, exercise 3 wins. Ids
        // without an exercise record are passed over.
        std::map<int, int> counts;
        for (const auto& s : history.sessions.data)
            ++counts[s->exerciseId];
        int most = 0;
        for (const auto& [id, count] : counts)
            if (count > most && records.GetExercise(id)) {
                most = count;
                busiest = records.GetExercise(id);
            }
        if (!busiest) throw std::runtime_error("the history has no sessions");
    }
    ProgressSeries Series() const {
        return ProgressSeries::Build(queries.GetSessionSets(busiest->id), *busiest);
    }
};

// Built on first use and then shared by both benchmarks, which call it ahead of their timed loops,
// so generating and grouping the history is not in their figures.
History& TheHistory() {
    static History history;
    return history;
}

// The timed part covers the query for the session sets, the building of the series and its
// destruction at the end of each pass.
void BM_ChartSeries(benchmark::State& state) {
    History& h = TheHistory();
    size_t points = 0;
    for (auto _ : state) {
        ProgressSeries series = h.Series();
        points = series.Points().size();
        benchmark::DoNotOptimize(series.Points().data());
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["sessions"] = static_cast<double>(h.history.sessions.data.size());
}

// A chart filled as the history screen fills it for "All": both series, every point.
void FillChart(Chart& chart, const std::vector<ProgressPoint>& points) {
    // The division is done on integers, so fractions of a second are dropped before the conversion
    // to double.
    auto seconds = [](int64_t ticks) {
        return static_cast<double>((ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond);
    };
    ChartSeries best{"Best", {1.0f, 0.65f, 0.0f, 1}, {}}, total{"Total", {0.44f, 0.73f, 0.44f, 1}, {}};
    // Starting at 1 keeps the y axis from collapsing to zero height when the values are all 0.
    double high = 1;
    for (const ProgressPoint& p : points) {
        best.points.push_back({seconds(p.endUtcTicks), p.best});
        total.points.push_back({seconds(p.endUtcTicks), p.total});
        high = std::max(high, std::max(p.best, p.total));
    }
    // The points have moved into the chart, so the axis must read them there and not from best.
    // There must be at least one point, and they must come oldest first, for front and back to be
    // the ends of the time range.
    chart.series = {std::move(best), std::move(total)};
    chart.xAxis = {chart.series[0].points.front().x, chart.series[0].points.back().x, {}, {}};
    for (int i = 0; i <= 5; ++i)
        chart.xAxis.ticks.push_back({chart.xAxis.min + (chart.xAxis.max - chart.xAxis.min) * i / 5, "2026"});
    // With a high of 50 the ticks lie at 0, 12.5, 25, 37.5 and 50, and their labels are cut to 0,
    // 12, 25, 37 and 50.
    chart.yAxis = {0, high, "reps", {}};
    for (int i = 0; i <= 4; ++i)
        chart.yAxis.ticks.push_back({high * i / 4, std::to_string(static_cast<int>(high * i / 4))});
}

// A series with a point for every session of the history, far more points than pixels.
std::vector<ProgressPoint> EverySession(const History& h) {
    // The sessions lie newest first, so they are walked from the back to get rising times. One of
    // 10 repetitions gives a best of 10 and a total of 30.
    std::vector<ProgressPoint> points;
    for (auto it = h.history.sessions.data.rbegin(); it != h.history.sessions.data.rend(); ++it)
        points.push_back({(*it)->endTime().InstantTicks(), static_cast<double>((*it)->repetitions),
                          static_cast<double>((*it)->repetitions) * 3});
    return points;
}

// Arg 0: the busiest exercise's own series; 1: a point for every one of the 100,000 sessions.
void BM_ChartFrame(benchmark::State& state) {
    History& h = TheHistory();
    const ProgressSeries series = h.Series();
    const std::vector<ProgressPoint> points = state.range(0) == 0 ? series.Points() : EverySession(h);
    auto root = Widget::Create("Scene");
    Chart& chart = root->Add<Widget>("LogPanel").Add<Chart>("ProgressChart");
    chart.preferredSize = {0, 1500};
    FillChart(chart, points);

    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {540, 960};
    io.DeltaTime = 1.0f / 60;
    // Without a file name Dear ImGui neither reads nor writes its settings file, so no saved state
    // reaches the figures.
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Called for its side effect of building the font atlas, which has to be there before the
    // first NewFrame; the pixels themselves go unused.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    WidgetRenderer renderer;
    int vertices = 0;
    for (auto _ : state) {
        ImGui::NewFrame();
        renderer.Draw(*root, 0.25f, 540, 960);
        ImGui::Render();
        renderer.DiscardEvents();
        // The draw data belongs to the context and is complete only after Render, so the count is
        // taken here and kept past DestroyContext.
        vertices = ImGui::GetDrawData()->TotalVtxCount;
    }
    ImGui::DestroyContext(context);
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["vertices"] = vertices;
}

} // namespace

BENCHMARK(BM_ChartSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
