#pragma once

// The header row of one session-set block: when the set was done and what it amounted to. The
// rows of its sessions live in its own container below the texts.
//
// It holds its widgets weakly, so a header whose block was destroyed by a rebuild does nothing.
#include <memory>

#include "history/SessionListServices.h"
#include "platform/ui/Container.h"
#include "platform/ui/Label.h"

class ExerciseSetBase;
class Routine;
class SavedExerciseSet;
class SessionSet;

class SessionListSet {
  public:
    // Names of the parts inside the header template.
    static constexpr const char* timeLabelName = "TimeLabel";
    static constexpr const char* valueLabelName = "ValueLabel";
    static constexpr const char* itemParentName = "ItemParent";

    SessionListSet(Widget& header, const SessionListServices& services);

    void SetSessionSet(std::shared_ptr<SessionSet> s);
    void SetSavedExerciseSet(SavedExerciseSet* ses);
    void SetRoutine(Routine* r);
    void UpdateDisplay();

    Label* timeLabel() const;
    Label* valueLabel() const;
    Container* itemParent() const;
    Widget* header() const { return header_.lock().get(); }

    std::shared_ptr<SessionSet> sessionSet;
    ExerciseSetBase* exerciseSet = nullptr;
    Routine* routine = nullptr;

  private:
    SessionListServices services_;
    std::weak_ptr<Widget> header_;
    std::weak_ptr<Widget> timeLabel_;
    std::weak_ptr<Widget> valueLabel_;
    std::weak_ptr<Widget> itemParent_;
};
