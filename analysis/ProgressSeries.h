#pragma once

// What an exercise's results look like over time: one point per session set, taken from the
// derived history (the exercise's own session sets, or those recognised for a saved set or
// routine, of which only the exercise's sessions count). Each point has the set's best single
// session and its total, in the measure the exercise's kind records:
//
//   timed endurance, consistency   seconds held / counted down: best and total
//   practice                       seconds spent: total only (a long session is no record)
//   counted endurance, mobility    repetitions: best and total
//   endurance with an amount       repetitions x amount (the work done): best and total
//
// Built once when a chart is shown, never per frame; it does not know about drawing.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/DateTime.h"
#include "data/Exercise.h"
#include "data/SessionSet.h"

enum class ProgressMeasure { Time, Repetitions, Amount };

// How far back a chart looks from now.
enum class ProgressRange { ThreeMonths, OneYear, All };

struct ProgressPoint {
    int64_t endUtcTicks = 0; // the end of the exercise's newest session in the set
    double best = 0;
    double total = 0;
    bool operator==(const ProgressPoint&) const = default;
};

class ProgressSeries {
  public:
    // `sets` newest first, as the history queries give them. An exercise of an unknown kind has
    // no measure and gives an empty series.
    static ProgressSeries Build(std::span<const std::shared_ptr<SessionSet>> sets, const Exercise& exercise);

    ProgressMeasure Measure() const { return measure_; }
    bool HasBest() const { return hasBest_; }
    bool HasTotal() const { return hasTotal_; }
    // Oldest first.
    const std::vector<ProgressPoint>& Points() const { return points_; }
    // The points that end at or after `fromUtcTicks`.
    std::span<const ProgressPoint> Since(int64_t fromUtcTicks) const;

    // The first instant a range shows, counted back from `now` in local calendar months (so "3
    // months" on 31 May starts on the last day of February); 0 for everything.
    static int64_t RangeStartUtcTicks(ProgressRange range, const DateTime& now);

  private:
    ProgressMeasure measure_ = ProgressMeasure::Time;
    bool hasBest_ = false;
    bool hasTotal_ = false;
    std::vector<ProgressPoint> points_;
};
