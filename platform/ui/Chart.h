#pragma once

// A line chart: series of points over two axes. The x axis's range (min to max) is the part
// drawn; points outside it are kept but not shown. Axis ticks carry their own texts, so the
// chart knows nothing of what its numbers mean (dates, times, weights): whoever fills it chooses
// the ticks and writes their labels.
//
// Points of a series are in ascending x; Visible relies on it.
#include <span>
#include <string>
#include <vector>

#include "platform/ui/Widget.h"

struct ChartPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ChartPoint&) const = default;
};

struct ChartSeries {
    std::string name;
    Color color = Color::White();
    std::vector<ChartPoint> points;
};

struct ChartTick {
    double at = 0;
    std::string label;
};

struct ChartAxis {
    double min = 0;
    double max = 1;
    // A caption for the axis as a whole, such as the unit of its numbers.
    std::string title;
    std::vector<ChartTick> ticks;
};

class Chart : public Widget {
  public:
    explicit Chart(std::string name) : Widget(std::move(name), WidgetKind::Chart) {}

    std::vector<ChartSeries> series;
    ChartAxis xAxis;
    ChartAxis yAxis;
    // Shown in place of the lines when no series has a point inside the x range.
    std::string emptyText;
    Color gridColor{0.22f, 0.24f, 0.28f, 1};
    Color labelColor{0.63f, 0.63f, 0.63f, 1};

    // The points of `s` from xAxis.min to xAxis.max, both included.
    std::span<const ChartPoint> Visible(const ChartSeries& s) const;
    bool HasVisiblePoints() const;

  protected:
    Chart(const Chart&) = default;
    std::shared_ptr<Widget> CloneSelf() const override { return std::shared_ptr<Widget>(new Chart(*this)); }
};
