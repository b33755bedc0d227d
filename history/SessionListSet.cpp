#include "history/SessionListSet.h"

#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/SessionSet.h"
#include "text/StringTools.h"

namespace {
std::weak_ptr<Widget> PartOf(Widget& root, const char* name) {
    Widget* found = root.FindDescendant(name);
    return found ? found->Handle() : std::weak_ptr<Widget>();
}
template <typename T> T* Lock(const std::weak_ptr<Widget>& handle) {
    return dynamic_cast<T*>(handle.lock().get());
}
} // namespace

SessionListSet::SessionListSet(Widget& header, const SessionListServices& services)
    : services_(services), header_(header.Handle()), timeLabel_(PartOf(header, timeLabelName)),
      valueLabel_(PartOf(header, valueLabelName)), itemParent_(PartOf(header, itemParentName)) {}

Label* SessionListSet::timeLabel() const {
    return Lock<Label>(timeLabel_);
}
Label* SessionListSet::valueLabel() const {
    return Lock<Label>(valueLabel_);
}
Container* SessionListSet::itemParent() const {
    return Lock<Container>(itemParent_);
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
