#include "analysis/ProgressSeries.h"

#include <gtest/gtest.h>

#include "support/AnalysisRecords.h"
#include "support/HeldSessions.h"

namespace {

using Type = Exercise::ExerciseType;
const int A = 1, B = 2;

struct Done {
    int exerciseId;
    double seconds;
    int repetitions = 1;
    int amount = 0;
};

class ProgressSeriesTest : public ::testing::Test {
  protected:
    ScopedLocalZone zone;
    HeldSessions held;
    std::vector<std::shared_ptr<SessionSet>> sets; // newest first, as the queries give them

    // A set of sessions done one after the other on `day` of June 2026 from 9:00; add sets
    // oldest first.
    void AddSet(int day, const std::vector<Done>& done) {
        auto set = std::make_shared<SessionSet>();
        DateTime at = LocalTime(2026, 6, day, 9, 0);
        std::vector<std::shared_ptr<Session>> sessions;
        for (const Done& d : done) {
            auto s = std::make_shared<Session>();
            s->exerciseId = d.exerciseId;
            s->setStartTime(at);
            at = at.AddSeconds(d.seconds);
            s->setEndTime(at);
            s->repetitions = d.repetitions;
            s->amount = d.amount;
            sessions.push_back(s);
            at = at.AddSeconds(60);
        }
        for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)
            set->AddSession(held.Hold(*it));
        sets.insert(sets.begin(), set);
    }
    static Exercise Of(Type type, int id = A) {
        Exercise e;
        e.id = id;
        e.type = type;
        return e;
    }
};

// Each kind's measure over the same two sets: what counts as the best session and the total.
TEST_F(ProgressSeriesTest, EachKindChartsItsOwnMeasure) {
    AddSet(1, {{A, 30, 10, 20}, {A, 45, 8, 25}, {B, 500, 99, 99}});
    AddSet(3, {{A, 60, 12, 20}});
    struct Case {
        Type type;
        ProgressMeasure measure;
        bool best, total;
        std::vector<std::pair<double, double>> points; // best, total
    };
    const Case cases[] = {
        {Type::EnduranceTime, ProgressMeasure::Time, true, true, {{45, 75}, {60, 60}}},
        {Type::ConsistencyTime, ProgressMeasure::Time, true, true, {{45, 75}, {60, 60}}},
        {Type::PracticeTime, ProgressMeasure::Time, false, true, {{45, 75}, {60, 60}}},
        {Type::EnduranceCount, ProgressMeasure::Repetitions, true, true, {{10, 18}, {12, 12}}},
        {Type::StretchCount, ProgressMeasure::Repetitions, true, true, {{10, 18}, {12, 12}}},
        {Type::EnduranceAmount, ProgressMeasure::Amount, true, true, {{200, 400}, {240, 240}}},
    };
    for (const Case& c : cases) {
        const ProgressSeries series = ProgressSeries::Build(sets, Of(c.type));
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(series.Measure(), c.measure);
        EXPECT_EQ(series.HasBest(), c.best);
        EXPECT_EQ(series.HasTotal(), c.total);
        ASSERT_EQ(series.Points().size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(series.Points()[i].best, c.points[i].first, 1e-6) << i;
            EXPECT_NEAR(series.Points()[i].total, c.points[i].second, 1e-6) << i;
        }
        // Oldest first, each at the end of the exercise's newest session in its set: B's long
        // session after A's on the 1st does not move A's point.
        EXPECT_EQ(series.Points()[0].endUtcTicks, LocalTime(2026, 6, 1, 9, 2, 15).InstantTicks());
        EXPECT_EQ(series.Points()[1].endUtcTicks, LocalTime(2026, 6, 3, 9, 1).InstantTicks());
    }
}

TEST_F(ProgressSeriesTest, NothingToChartGivesNoPoints) {
    EXPECT_TRUE(ProgressSeries::Build(sets, Of(Type::EnduranceCount)).Points().empty());
    // Sets without the exercise (a saved set's other member) give no point, not a zero.
    AddSet(1, {{B, 30, 10}});
    EXPECT_TRUE(ProgressSeries::Build(sets, Of(Type::EnduranceCount)).Points().empty());
    // A kind this version does not know charts nothing rather than guessing.
    AddSet(2, {{A, 30, 10}});
    const ProgressSeries unknown = ProgressSeries::Build(sets, Of(static_cast<Type>(9)));
    EXPECT_TRUE(unknown.Points().empty());
    EXPECT_FALSE(unknown.HasBest() || unknown.HasTotal());
}

// A corrected session that ends before it starts still counts its length; one moved before
// an older set keeps the points in time order.
TEST_F(ProgressSeriesTest, CorrectedTimesKeepTheSeriesInTimeOrder) {
    AddSet(2, {{A, 30}});
    AddSet(4, {{A, 40}});
    sets[0]->sessions[0]->setEndTime(LocalTime(2026, 6, 1, 8, 59));
    const ProgressSeries series = ProgressSeries::Build(sets, Of(Type::EnduranceTime));
    ASSERT_EQ(series.Points().size(), 2u);
    // The moved one first: from the 4th at 9:00 back to the 1st at 8:59.
    EXPECT_NEAR(series.Points()[0].best, 3 * 24 * 3600 + 60, 1e-3);
    EXPECT_EQ(series.Points()[0].endUtcTicks, LocalTime(2026, 6, 1, 8, 59).InstantTicks());
    EXPECT_NEAR(series.Points()[1].best, 30, 1e-6);
}

TEST_F(ProgressSeriesTest, RangesCountBackInCalendarMonthsAndCutTheSeries) {
    struct Case {
        DateTime now;
        ProgressRange range;
        DateTime start;
    };
    const Case cases[] = {
        {LocalTime(2026, 6, 15, 12, 0), ProgressRange::ThreeMonths, LocalTime(2026, 3, 15, 12, 0)},
        {LocalTime(2026, 5, 31, 8, 30), ProgressRange::ThreeMonths, LocalTime(2026, 2, 28, 8, 30)},
        {LocalTime(2026, 2, 10, 8, 0), ProgressRange::ThreeMonths, LocalTime(2025, 11, 10, 8, 0)},
        {LocalTime(2024, 2, 29, 7, 0), ProgressRange::OneYear, LocalTime(2023, 2, 28, 7, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressSeries::RangeStartUtcTicks(c.range, c.now), c.start.InstantTicks())
            << c.now.Fields().month << "/" << c.now.Fields().day;
    EXPECT_EQ(ProgressSeries::RangeStartUtcTicks(ProgressRange::All, LocalTime(2026, 6, 15, 12, 0)), 0);

    AddSet(1, {{A, 30}});
    AddSet(2, {{A, 40}});
    AddSet(3, {{A, 50}});
    const ProgressSeries series = ProgressSeries::Build(sets, Of(Type::EnduranceTime));
    // From the very end of a point's session on: that point is in.
    EXPECT_EQ(series.Since(series.Points()[1].endUtcTicks).size(), 2u);
    EXPECT_EQ(series.Since(series.Points()[1].endUtcTicks + 1).size(), 1u);
    EXPECT_EQ(series.Since(0).size(), 3u);
    EXPECT_TRUE(series.Since(LocalTime(2026, 7, 1, 0, 0).InstantTicks()).empty());
}

} // namespace
