/*
 * Turns session sets into the lines, axes and labels of the chart widget, for one member exercise
 * at a time. Show stores the sets and the members that still exist, BuildSeries computes the
 * series of the current member, and Fill cuts it to the chosen range and writes it to the widget.
 * Stepping to another member starts again at BuildSeries, while a new range needs only Fill. Clear
 * drops everything except the range, and also runs when the screen hides.
 */
#include "history/ProgressChart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/Exercise.h"
#include "platform/WallClock.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

namespace {

using DateStep = StringTools::ChartDateStep;

// The chart's time axis: whole seconds since 1970, which read the same in any dump.
double UnixSeconds(int64_t utcTicks) {
    const int64_t ticks = utcTicks - DateTime::UnixEpochTicks;
    // Division truncates towards zero, so a negative remainder takes one more off to round down:
    // one tick before 1970 gives 0 - 1 = -1, not 0.
    const int64_t seconds = ticks / DateTime::TicksPerSecond - (ticks % DateTime::TicksPerSecond < 0 ? 1 : 0);
    return static_cast<double>(seconds);
}

// About four intervals up to `max`, on steps a reader counts in: seconds and minutes for times,
// 1-2-5 for numbers, never below one (there are no half repetitions).
double ValueStep(double max, ProgressMeasure measure) {
    // For a maximum of 130 raw is 32.5: a time steps by 60, a number by 50, since 10 and 20 are
    // too small. Times whose raw step exceeds 86400 drop through to the 1-2-5 rule.
    const double raw = max / 4;
    if (measure == ProgressMeasure::Time) {
        static constexpr double steps[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,
                                           600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
        for (double step : steps)
            if (step >= raw) return step;
    }
    // Past this line raw is above 1, so the logarithm is positive and power is at least 1.
    if (raw <= 1) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    // Reached when even five times the power is too small: raw 70 has power 10, and 50 < 70, so
    // the step is 100.
    return 10 * power;
}

// Both ends are rounded outwards to whole steps, which keeps zero on a tick. For numbers from -30
// to 130 the step is 50 and the axis runs from -50 to 150 with five ticks.
ChartAxis ValueAxis(double low, double high, ProgressMeasure measure, std::string unit) {
    // With nothing but zeros the axis still needs a height: 60 gives time steps of 15, and 4 gives
    // number steps of 1.
    if (high <= 0 && low >= 0) high = measure == ProgressMeasure::Time ? 60 : 4;
    const double step = ValueStep(std::max(high, -low), measure);
    ChartAxis axis;
    axis.min = low < 0 ? -std::ceil(-low / step) * step : 0;
    axis.max = std::max(step, std::ceil(high / step) * step);
    axis.title = std::move(unit);
    // The extra half step keeps the last tick when repeated addition lands a hair above the
    // maximum.
    for (double at = axis.min; at <= axis.max + step / 2; at += step)
        axis.ticks.push_back({at, StringTools::GetChartValueLabel(measure, at)});
    return axis;
}

struct DateSpacing {
    DateStep unit;
    int count;
    double days; // roughly
};

// Drops the time of day and counts whole days, so calendar steps can be done as plain integer
// arithmetic.
int64_t DayNumber(const DateTimeFields& f) {
    return CivilTime::TicksFromFields({f.year, f.month, f.day, 0, 0, 0, 0}) / DateTime::TicksPerDay;
}

// Going through the day number carries over month and year ends: one day after 31 January is 1
// February.
DateTimeFields DayAfter(const DateTimeFields& f, int days) {
    const DateTimeFields next = CivilTime::FieldsFromTicks((DayNumber(f) + days) * DateTime::TicksPerDay);
    return {next.year, next.month, next.day, 0, 0, 0, 0};
}

// Local midnights from `from` to `to` on calendar steps that give at most five labels: days,
// Mondays, first days of months, first days of years.
std::vector<ChartTick> DateTicks(int64_t fromUtc, int64_t toUtc) {
    static constexpr DateSpacing spacings[] = {
        {DateStep::Day, 1, 1},         {DateStep::Day, 2, 2},       {DateStep::Day, 7, 7},
        {DateStep::Day, 14, 14},       {DateStep::Month, 1, 30.4},  {DateStep::Month, 2, 60.9},
        {DateStep::Month, 3, 91.3},    {DateStep::Month, 6, 182.6}, {DateStep::Year, 1, 365.2},
        {DateStep::Year, 2, 730.5},    {DateStep::Year, 5, 1826},   {DateStep::Year, 10, 3652},
        {DateStep::Year, 20, 7305},    {DateStep::Year, 50, 18262}, {DateStep::Year, 100, 36525},
        {DateStep::Year, 1000, 365250}};
    // The table runs from fine to coarse and the first fit wins: 7 days take the 2-day step (3.5
    // intervals), 90 days the monthly one (2.96), 365 days the quarterly one (4.0). A span too
    // long for every entry keeps the last.
    const double spanDays = static_cast<double>(toUtc - fromUtc) / DateTime::TicksPerDay;
    const DateSpacing* spacing = std::end(spacings) - 1;
    for (const DateSpacing& s : spacings)
        if (spanDays / s.days <= 5) {
            spacing = &s;
            break;
        }

    const DateTime from = DateTime::FromLocalInstantTicks(fromUtc);
    DateTimeFields day = from.Fields();
    day = {day.year, day.month, day.day, 0, 0, 0, 0};
    // The first candidate on the step's grid at or before `from`; those before it are skipped.
    switch (spacing->unit) {
    case DateStep::Day:
        // Steps of one or two days simply start at the first day. Longer ones go back to a Monday:
        // a Thursday has n % 7 = 3 and moves back three days. The second modulo keeps the shift
        // non-negative even for a negative n.
        if (spacing->count >= 7) {
            // 0001-01-01 was a Monday, so day numbers count weekdays from Monday.
            const int64_t n = DayNumber(day);
            const int64_t grid = spacing->count;
            day = DayAfter(day, -static_cast<int>(((n % grid) + grid) % grid));
        }
        break;
    case DateStep::Month:
        day.day = 1;
        // Aligns to months counted from January: with a step of 3, November gives 10 % 3 = 1 and
        // moves back to October.
        day.month -= (day.month - 1) % spacing->count;
        break;
    case DateStep::Year:
        day.day = 1;
        // The year is then rounded down to a multiple of the step, so 1987 with a step of 5 starts
        // at 1985.
        day.month = 1;
        // There is no year 0: a history reaching back to the first years starts at the step.
        day.year = std::max(spacing->count, day.year - day.year % spacing->count);
        break;
    }
    std::vector<ChartTick> ticks;
    // The guard bounds the loop whatever the dates are; normally it ends at the first tick past
    // `to`.
    for (int guard = 0; guard < 64; ++guard) {
        if (day.year < 1 || day.year > 9999) break;
        // Each midnight is converted from its own local date. Adding a fixed 24 hours instead
        // would drift off midnight when the clocks change.
        const int64_t at = DateTime::Local(day).InstantTicks();
        if (at > toUtc) break;
        if (at >= fromUtc)
            ticks.push_back({UnixSeconds(at), StringTools::GetChartDateLabel(
                                                  DateTime::FromLocalInstantTicks(at), spacing->unit)});
        switch (spacing->unit) {
        case DateStep::Day:
            day = DayAfter(day, spacing->count);
            break;
        case DateStep::Month:
            day.month += spacing->count;
            while (day.month > 12) {
                day.month -= 12;
                ++day.year;
            }
            break;
        case DateStep::Year:
            day.year += spacing->count;
            break;
        }
    }
    return ticks;
}

const char* EmptyText(ProgressRange range) {
    switch (range) {
    case ProgressRange::ThreeMonths:
        return "Nothing done in the last 3 months.";
    case ProgressRange::OneYear:
        return "Nothing done in the last year.";
    case ProgressRange::All:
        break;
    }
    return "Nothing done yet.";
}

} // namespace

ProgressChart::ProgressChart(Widget& screen, const ProgressChartServices& services)
    : services_(services), panel_(screen.FindDescendantHandle(panelName)),
      chart_(screen.FindDescendantHandle(chartName)), memberBar_(screen.FindDescendantHandle(memberBarName)),
      memberLabel_(screen.FindDescendantHandle(memberLabelName)) {
    // Remembers the colour of the first range button found, before ShowRange paints over it; it is
    // what unselected buttons go back to.
    for (size_t i = 0; i < std::size(rangeButtonNames); ++i) {
        rangeButtons_[i] = screen.FindDescendantHandle(rangeButtonNames[i]);
        if (!rangeButtonColor_)
            if (auto* button = LockedAs<Button>(rangeButtons_[i])) rangeButtonColor_ = button->color;
    }
    // Only the hide handler is given; filling is left to whoever calls Show.
    lifecycle_.Hook(&screen, {}, [this] { Clear(); });
}

ProgressChart::~ProgressChart() = default;

// Keeps the order of the ids and takes a repeated one once, so {4, 9, 4} becomes {4, 9}. The first
// survivor is charted because Clear has put member_ back to 0. The step bar shows only for two or
// more members.
void ProgressChart::Show(std::vector<std::shared_ptr<SessionSet>> sets, const std::vector<int>& exerciseIds) {
    Clear();
    for (int id : exerciseIds)
        if (services_.store.GetExercise(id) &&
            std::find(members_.begin(), members_.end(), id) == members_.end())
            members_.push_back(id);
    if (Widget* panel = panel_.lock().get()) panel->SetShown(!members_.empty());
    if (members_.empty()) return;
    sets_ = std::move(sets);
    if (Widget* bar = memberBar_.lock().get()) bar->SetShown(members_.size() > 1);
    BuildSeries();
}

void ProgressChart::Clear() {
    sets_.clear();
    members_.clear();
    member_ = 0;
    series_.reset();
    if (Chart* c = chart()) {
        c->series.clear();
        c->xAxis = {};
        c->yAxis = {};
    }
}

// Also works with nothing charted: the choice is kept and the buttons repainted, and the next Show
// uses it.
void ProgressChart::SetRange(ProgressRange range) {
    range_ = range;
    ShowRange();
    if (series_) Fill();
}

int ProgressChart::MemberExerciseId() const {
    return member_ < members_.size() ? members_[member_] : -1;
}

void ProgressChart::StepMember(int by) {
    if (members_.size() < 2) return;
    const auto count = static_cast<int>(members_.size());
    // The remainder keeps the sign of its left side, so count is added before the second modulo:
    // from member 0 of 3, a step of -1 gives (-1 + 3) % 3 = 2.
    member_ = static_cast<size_t>(((static_cast<int>(member_) + by) % count + count) % count);
    BuildSeries();
}

// Looks the exercise up again instead of keeping a pointer, as it may have been removed since
// Show; without it the series is dropped and Fill does not run.
void ProgressChart::BuildSeries() {
    ShowRange();
    const Exercise* exercise = services_.store.GetExercise(MemberExerciseId());
    if (!exercise) {
        series_.reset();
        return;
    }
    if (auto* label = LockedAs<Label>(memberLabel_)) label->text = exercise->name;
    series_ = ProgressSeries::Build(sets_, *exercise);
    Fill();
}

// Button i stands for the range whose enum value is i, so rangeButtonNames must stay in the order
// of ProgressRange.
void ProgressChart::ShowRange() {
    for (size_t i = 0; i < std::size(rangeButtons_); ++i)
        if (auto* button = LockedAs<Button>(rangeButtons_[i]); button && rangeButtonColor_)
            button->color = static_cast<size_t>(range_) == i ? selectedRangeColor : *rangeButtonColor_;
}

void ProgressChart::Fill() {
    Chart* c = chart();
    const Exercise* exercise = services_.store.GetExercise(MemberExerciseId());
    if (!c || !series_ || !exercise) return;
    const DateTime now = DateTime::Now(services_.clock);
    const int64_t nowTicks = now.InstantTicks();
    int64_t from = ProgressSeries::RangeStartUtcTicks(range_, now);
    const std::span<const ProgressPoint> shown = series_->Since(from);

    int64_t to = nowTicks;
    // If the latest session ends after the clock's present, the axis stretches to include it.
    if (!shown.empty()) to = std::max(to, shown.back().endUtcTicks);
    // The whole history starts at its oldest point, not at a computed date; with no points the
    // axis covers the seven days up to `to`.
    if (range_ == ProgressRange::All) {
        from = shown.empty() ? to : shown.front().endUtcTicks;
        // A history of a few days still spans a week, so one point is not a line's width.
        from = std::min(from, to - 7 * DateTime::TicksPerDay);
    }

    // Starting both at 0 keeps zero within the axis. Both lines widen the same pair, since they
    // share one value axis.
    double low = 0, high = 0;
    c->series.clear();
    auto add = [&](const char* name, Color color, double ProgressPoint::*value) {
        ChartSeries s{name, color, {}};
        s.points.reserve(shown.size());
        for (const ProgressPoint& p : shown) {
            s.points.push_back({UnixSeconds(p.endUtcTicks), p.*value});
            low = std::min(low, p.*value);
            high = std::max(high, p.*value);
        }
        c->series.push_back(std::move(s));
    };
    // A line is added only if the series has that value, so an exercise may show one line or two.
    if (series_->HasBest()) add(bestSeriesName, bestColor, &ProgressPoint::best);
    if (series_->HasTotal()) add(totalSeriesName, totalColor, &ProgressPoint::total);

    c->xAxis = {UnixSeconds(from), UnixSeconds(to), {}, DateTicks(from, to)};
    c->yAxis =
        ValueAxis(low, high, series_->Measure(), StringTools::GetChartUnit(series_->Measure(), *exercise));
    c->emptyText = EmptyText(range_);
}
