#pragma once

// The history screen: the session sets recognised for one routine or one saved set, newest set
// first and each set's sessions in the order they were done. Whoever opens it sets `routine`
// (which wins) or `savedExerciseSet` first; opened with neither it sends the user back to the
// main screen. Leaving through the back button forgets both.
//
// It fills itself each time its panel is shown; the list empties itself when the panel hides.
#include <memory>

#include "history/SessionList.h"
#include "navigation/InterfaceManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

class ExerciseManager;
class MobileVibrate;
class Routine;
class SavedExerciseSet;

class LogInterface {
  public:
    static constexpr const char* nameLabelName = "NameLabel";
    static constexpr const char* descriptionLabelName = "DescriptionLabel";
    static constexpr const char* noSessionsPanelName = "NoSessionsPanel";
    static constexpr const char* scrollName = "SessionListScroll";

    // Finds its labels, the no-sessions panel and the scroll view by name below `panel`.
    LogInterface(Widget& panel, SessionList& sessionList, ExerciseManager& store,
                 InterfaceManager& interfaceManager, MobileVibrate& mobileVibrate);
    ~LogInterface();
    LogInterface(const LogInterface&) = delete;
    LogInterface& operator=(const LogInterface&) = delete;

    void OnShow();
    void OnBack();
    void ButtonVibrate();
    void EnableNoSessionsPanel(bool enable);

    Routine* routine = nullptr;
    SavedExerciseSet* savedExerciseSet = nullptr;

    Label* nameLabel() const { return dynamic_cast<Label*>(nameLabel_.lock().get()); }
    Label* descriptionLabel() const { return dynamic_cast<Label*>(descriptionLabel_.lock().get()); }
    Widget* noSessionsPanel() const { return noSessionsPanel_.lock().get(); }
    ScrollView* scroll() const { return dynamic_cast<ScrollView*>(scroll_.lock().get()); }
    SessionList& sessionList() { return sessionList_; }

  private:
    std::weak_ptr<Widget> panel_;
    Signal<>::ListenerId shownListener_ = 0;
    SessionList& sessionList_;
    ExerciseManager& store_;
    InterfaceManager& interfaceManager_;
    MobileVibrate& mobileVibrate_;
    std::weak_ptr<Widget> nameLabel_;
    std::weak_ptr<Widget> descriptionLabel_;
    std::weak_ptr<Widget> noSessionsPanel_;
    std::weak_ptr<Widget> scroll_;
};
