#pragma once

// A read-only session row that also names the exercise and the clock time the session ended,
// for lists whose session sets mix several exercises (the history screen). The day is shown by
// the set's header.
#include "history/SessionListItemBase.h"

class SessionListItemDetailed final : public SessionListItemBase {
  public:
    static constexpr const char* exerciseNameLabelName = "ExerciseNameLabel";
    static constexpr const char* dateLabelName = "DateLabel";

    SessionListItemDetailed(Widget& row, const SessionListServices& services);

    void UpdateDisplay() override;

    Label* exerciseNameLabel() const { return LockedAs<Label>(exerciseNameLabel_); }
    Label* dateLabel() const { return LockedAs<Label>(dateLabel_); }

  private:
    std::weak_ptr<Widget> exerciseNameLabel_;
    std::weak_ptr<Widget> dateLabel_;
};
