#include "analysis/ProgressSeries.h"

#include <algorithm>
#include <cmath>

namespace {

using Type = Exercise::ExerciseType;

struct KindMeasure {
    ProgressMeasure measure;
    bool best;
    bool total;
};

bool MeasureOf(Type type, KindMeasure& out) {
    switch (type) {
    case Type::EnduranceTime:
    case Type::ConsistencyTime:
        out = {ProgressMeasure::Time, true, true};
        return true;
    case Type::PracticeTime:
        out = {ProgressMeasure::Time, false, true};
        return true;
    case Type::EnduranceCount:
    case Type::StretchCount:
        out = {ProgressMeasure::Repetitions, true, true};
        return true;
    case Type::EnduranceAmount:
        out = {ProgressMeasure::Amount, true, true};
        return true;
    }
    return false;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

ProgressSeries ProgressSeries::Build(std::span<const std::shared_ptr<SessionSet>> sets,
                                     const Exercise& exercise) {
    ProgressSeries series;
    KindMeasure kind{};
    if (!MeasureOf(exercise.type, kind)) return series;
    series.measure_ = kind.measure;
    series.hasBest_ = kind.best;
    series.hasTotal_ = kind.total;
    series.points_.reserve(sets.size());
    // Oldest set first, so the points come out in time order without a sort.
    for (auto it = sets.rbegin(); it != sets.rend(); ++it) {
        if (!*it) continue;
        ProgressPoint point;
        bool any = false;
        for (const auto& session : (*it)->sessions) {
            if (session->exerciseId != exercise.id) continue;
            double best = 0;
            double total = 0;
            switch (kind.measure) {
            case ProgressMeasure::Time:
                // A corrected session can end before it starts; its length still counts.
                best = total = std::fabs(static_cast<double>(session->time()));
                break;
            case ProgressMeasure::Repetitions:
                best = total = session->repetitions;
                break;
            case ProgressMeasure::Amount:
                best = total = static_cast<double>(session->repetitions) * session->amount;
                break;
            }
            // Sessions run newest first: the first one met ends the set for this exercise.
            if (!any) point.endUtcTicks = session->endTime().InstantTicks();
            point.best = any ? std::max(point.best, best) : best;
            point.total += total;
            any = true;
        }
        if (any) series.points_.push_back(point);
    }
    // Sets are newest first by their newest session; a corrected time can still put a point
    // before its predecessor, and the chart needs time order.
    if (!std::is_sorted(
            series.points_.begin(), series.points_.end(),
            [](const ProgressPoint& a, const ProgressPoint& b) { return a.endUtcTicks < b.endUtcTicks; }))
        std::stable_sort(
            series.points_.begin(), series.points_.end(),
            [](const ProgressPoint& a, const ProgressPoint& b) { return a.endUtcTicks < b.endUtcTicks; });
    return series;
}

std::span<const ProgressPoint> ProgressSeries::Since(int64_t fromUtcTicks) const {
    const auto first = std::lower_bound(points_.begin(), points_.end(), fromUtcTicks,
                                        [](const ProgressPoint& p, int64_t t) { return p.endUtcTicks < t; });
    // From a pointer and a length: the browser build's standard library has no iterator pair form.
    return {points_.data() + (first - points_.begin()), static_cast<size_t>(points_.end() - first)};
}

int64_t ProgressSeries::RangeStartUtcTicks(ProgressRange range, const DateTime& now) {
    if (range == ProgressRange::All) return 0;
    const int months = range == ProgressRange::ThreeMonths ? 3 : 12;
    DateTimeFields fields = now.ToLocalTime().Fields();
    int month = fields.month - months;
    while (month < 1) {
        month += 12;
        --fields.year;
    }
    if (fields.year < 1) return 0;
    fields.month = month;
    fields.day = std::min(fields.day, DaysInMonth(fields.year, month));
    return DateTime::Local(fields).InstantTicks();
}
