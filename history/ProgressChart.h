#pragma once

// The progress chart of the history screen: how the results of one exercise went over time,
// one point per session set, the best session and the set's total as two lines where the
// exercise's kind makes both meaningful. A saved set or routine charts its members one at a
// time, with a bar to step through them; the range buttons choose how far back it looks.
//
// The series is built from the session sets the screen shows, once per member and shown screen;
// switching the range only cuts it again. The chart widget then only draws what it was given.
#include <memory>
#include <optional>
#include <vector>

#include "analysis/ProgressSeries.h"
#include "data/SessionSet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Chart.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanelLifecycle.h"

class ExerciseManager;
class WallClock;

// What the chart reads: the store's history and the clock of today's date.
struct ProgressChartServices {
    ExerciseManager& store;
    const WallClock& clock;
};

class ProgressChart {
  public:
    static constexpr const char* panelName = "ChartPanel";
    static constexpr const char* chartName = "ProgressChart";
    static constexpr const char* memberBarName = "MemberBar";
    static constexpr const char* memberLabelName = "MemberName";
    static constexpr const char* previousMemberButtonName = "ButtonPreviousMember";
    static constexpr const char* nextMemberButtonName = "ButtonNextMember";
    static constexpr const char* rangeButtonNames[] = {"ButtonRange3Months", "ButtonRange1Year",
                                                       "ButtonRangeAll"};
    static constexpr const char* bestSeriesName = "Best";
    static constexpr const char* totalSeriesName = "Total";
    static constexpr Color bestColor{1.0f, 0.65f, 0.0f, 1.0f};
    static constexpr Color totalColor{111.0f / 255.0f, 186.0f / 255.0f, 111.0f / 255.0f, 1.0f};
    static constexpr Color selectedRangeColor{0.30f, 0.42f, 0.62f, 1};

    // Finds its parts by name below `screen`; a part the layout lacks is left out. Empties
    // itself when `screen` hides. What `services` names must outlive it.
    ProgressChart(Widget& screen, const ProgressChartServices& services);
    ~ProgressChart();
    ProgressChart(const ProgressChart&) = delete;
    ProgressChart& operator=(const ProgressChart&) = delete;

    // Charts the first of `exerciseIds` that still exists in `sets` (newest first); ids whose
    // exercise is gone are left out. With no exercise left the panel hides.
    void Show(std::vector<std::shared_ptr<SessionSet>> sets, const std::vector<int>& exerciseIds);
    void Clear();

    // The range stays chosen for the rest of the run, on every history screen.
    void SetRange(ProgressRange range);
    ProgressRange Range() const { return range_; }
    // Through the members in a circle.
    void NextMember() { StepMember(1); }
    void PreviousMember() { StepMember(-1); }
    // -1 while nothing is charted.
    int MemberExerciseId() const;

    Chart* chart() const { return LockedAs<Chart>(chart_); }

  private:
    void StepMember(int by);
    void BuildSeries();
    void Fill();
    void ShowRange();

    const ProgressChartServices services_;
    std::weak_ptr<Widget> panel_;
    std::weak_ptr<Widget> chart_;
    std::weak_ptr<Widget> memberBar_;
    std::weak_ptr<Widget> memberLabel_;
    std::weak_ptr<Widget> rangeButtons_[3];
    std::optional<Color> rangeButtonColor_;

    ProgressRange range_ = ProgressRange::ThreeMonths;
    std::vector<std::shared_ptr<SessionSet>> sets_;
    std::vector<int> members_;
    size_t member_ = 0;
    std::optional<ProgressSeries> series_;
    // Last, so that it lets go of the panel before the members its handlers use.
    PanelLifecycle lifecycle_;
};
