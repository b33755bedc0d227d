#include "platform/ui/Chart.h"

#include <algorithm>

std::span<const ChartPoint> Chart::Visible(const ChartSeries& s) const {
    const auto first = std::lower_bound(s.points.begin(), s.points.end(), xAxis.min,
                                        [](const ChartPoint& p, double x) { return p.x < x; });
    const auto last = std::upper_bound(first, s.points.end(), xAxis.max,
                                       [](double x, const ChartPoint& p) { return x < p.x; });
    // From a pointer and a length: the browser build's standard library has no iterator pair form.
    return {s.points.data() + (first - s.points.begin()), static_cast<size_t>(last - first)};
}

bool Chart::HasVisiblePoints() const {
    return std::any_of(series.begin(), series.end(),
                       [this](const ChartSeries& s) { return !Visible(s).empty(); });
}
