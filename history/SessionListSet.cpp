/*
 * Draws the header of a session-set block: how long ago the set was done and what came of it. Each
 * setter stores its part and redraws at once, so a later call simply replaces the text drawn from
 * incomplete data. The routine and saved-set pointers are raw and not owned here; drawing only
 * tests them for null.
 */
#include "history/SessionListSet.h"

#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/SessionSet.h"
#include "text/StringTools.h"

SessionListSet::SessionListSet(Widget& header, const SessionListServices& services)
    : services_(services), header_(header.Handle()), timeLabel_(header.FindDescendantHandle(timeLabelName)),
      valueLabel_(header.FindDescendantHandle(valueLabelName)),
      itemParent_(header.FindDescendantHandle(itemParentName)) {}

Label* SessionListSet::timeLabel() const {
    return LockedAs<Label>(timeLabel_);
}
Label* SessionListSet::valueLabel() const {
    return LockedAs<Label>(valueLabel_);
}
Container* SessionListSet::itemParent() const {
    return LockedAs<Container>(itemParent_);
}

void SessionListSet::SetSessionSet(std::shared_ptr<SessionSet> s) {
    sessionSet = std::move(s);
    UpdateDisplay();
}

void SessionListSet::SetSavedExerciseSet(SavedExerciseSet* ses) {
    exerciseSet = ses;
    UpdateDisplay();
}

void SessionListSet::SetRoutine(Routine* r) {
    // A routine also counts as the exercise set: UpdateDisplay enters its workout-time branch
    // through exerciseSet and uses routine only to choose the word.
    exerciseSet = r;
    routine = r;
    UpdateDisplay();
}

void SessionListSet::UpdateDisplay() {
    const SessionSet* set = sessionSet.get();
    if (Label* time = timeLabel())
        time->text = services_.texts.GetDaysAgo(set, StringTools::TimeOfDay::Include);
    Label* value = valueLabel();
    if (!value) return;
    if (exerciseSet && set && !set->sessions.empty()) {
        value->text =
            StringTools::GetWorkoutTime(set->startTime(), set->endTime(), routine ? "routine" : "set",
                                        StringTools::TotalTime::Omit, StringTools::SoFar::Omit);
    } else if (exerciseSet) {
        value->text.clear();
    } else {
        value->text = services_.texts.GetResultLabel(set, StringTools::TotalTime::Include);
    }
}
