#pragma once

// The history screen: the session sets recognised for one routine or one saved set, or the
// session sets of one exercise, newest set first and each set's sessions in the order they were
// done, below a chart of the results (for a routine or saved set, one member at a time).
// Whoever opens it sets `routine` (which wins), `savedExerciseSetId` or `exerciseId` first,
// through the navigation; opened with none it sends the user back to the main screen, and so it
// does, with a log line, when the record has gone by the time it shows. Leaving through the back
// button forgets all three.
//
// It fills itself each time its panel is shown; the list empties itself when the panel hides.
#include <memory>
#include <optional>

#include "history/ProgressChart.h"
#include "history/SessionList.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanelLifecycle.h"
#include "platform/ui/ScrollView.h"
#include "screens/RoutineRef.h"

class DebugLog;
class ExerciseManager;
class MobileVibrate;
class Navigation;
class WallClock;

// What the history screen uses, its chart included; the App owns all of it for the whole run.
struct LogInterfaceServices {
    ExerciseManager& store;
    MobileVibrate& mobileVibrate;
    Navigation& navigation;
    const WallClock& clock;
    DebugLog& log;
};

class LogInterface {
  public:
    static constexpr const char* nameLabelName = "NameLabel";
    static constexpr const char* descriptionLabelName = "DescriptionLabel";
    static constexpr const char* noSessionsPanelName = "NoSessionsPanel";
    static constexpr const char* scrollName = "SessionListScroll";

    // Finds its labels, the no-sessions panel and the scroll view by name below `panel`.
    // `sessionList` and what `services` names must outlive it.
    LogInterface(Widget& panel, SessionList& sessionList, const LogInterfaceServices& services);
    ~LogInterface();
    LogInterface(const LogInterface&) = delete;
    LogInterface& operator=(const LogInterface&) = delete;

    void OnShow();
    void OnBack();
    void ButtonVibrate();
    void EnableNoSessionsPanel(bool enable);

    std::optional<RoutineRef> routine;
    int savedExerciseSetId = -1; // -1 = none
    int exerciseId = -1;         // -1 = none

    Label* nameLabel() const { return dynamic_cast<Label*>(nameLabel_.lock().get()); }
    Label* descriptionLabel() const { return dynamic_cast<Label*>(descriptionLabel_.lock().get()); }
    Widget* noSessionsPanel() const { return noSessionsPanel_.lock().get(); }
    ScrollView* scroll() const { return dynamic_cast<ScrollView*>(scroll_.lock().get()); }
    SessionList& sessionList() { return sessionList_; }
    ProgressChart& progressChart() { return chart_; }

  private:
    SessionList& sessionList_;
    const LogInterfaceServices services_;
    std::weak_ptr<Widget> nameLabel_;
    std::weak_ptr<Widget> descriptionLabel_;
    std::weak_ptr<Widget> noSessionsPanel_;
    std::weak_ptr<Widget> scroll_;
    ProgressChart chart_;
    // Last, so that it lets go of the panel before the members its handlers use.
    PanelLifecycle lifecycle_;
};
