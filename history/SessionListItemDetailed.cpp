/*
 * Draws a session row with its result, exercise name and end time, replacing the base class's
 * drawing rather than extending it. The exercise's type picks the result format, not hasTime or
 * hasCount as in the base. A missing exercise blanks all three labels, and each label is tested on
 * its own, so a row may lack some of them.
 */
#include "history/SessionListItemDetailed.h"

#include "data/Exercise.h"
#include "data/Session.h"
#include "platform/DebugLog.h"
#include "text/StringTools.h"

SessionListItemDetailed::SessionListItemDetailed(Widget& row, const SessionListServices& services_)
    : SessionListItemBase(row, services_), exerciseNameLabel_(PartOf(row, exerciseNameLabelName)),
      dateLabel_(PartOf(row, dateLabelName)) {}

void SessionListItemDetailed::UpdateDisplay() {
    if (!session_) return;
    const Session& s = *session_;
    const Exercise* exercise = SessionExercise();
    Label* value = valueLabel();
    if (!exercise) {
        if (value) value->text.clear();
        if (Label* name = exerciseNameLabel()) name->text.clear();
        if (Label* date = dateLabel()) date->text.clear();
        return;
    }
    using Type = Exercise::ExerciseType;
    std::string text;
    bool known = true;
    switch (exercise->type) {
    case Type::EnduranceCount:
        // 20 repetitions give "20 in " followed by the stopwatch text of the session's time.
        text = std::to_string(s.repetitions) + " in " + StringTools::GetStopwatchLabel(s.time());
        break;
    case Type::StretchCount:
        text = std::to_string(s.repetitions);
        break;
    case Type::EnduranceAmount:
        text = std::to_string(s.repetitions) + "x" + std::to_string(s.amount) + exercise->amountSuffix;
        break;
    case Type::EnduranceTime:
    case Type::PracticeTime:
    case Type::ConsistencyTime:
        text = StringTools::GetStopwatchLabel(s.time());
        break;
    default:
        // A type not listed above leaves the result label as it was and is only logged; name and
        // end time are still filled in below.
        known = false;
    }
    if (!known)
        services.log.Log("don't know what to show yet!");
    else if (value)
        value->text = text;
    if (Label* name = exerciseNameLabel()) name->text = exercise->name;
    if (Label* date = dateLabel()) date->text = StringTools::FormatClockTime(s.endTime());
}
