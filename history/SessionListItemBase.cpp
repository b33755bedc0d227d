/*
 * Turns a session record into the short result text and tint of its row. SetSession() stores the
 * record and redraws through the virtual UpdateDisplay(), so a subclass's extra parts are
 * refreshed by the same call. The exercise is looked up in the store at each redraw, not kept.
 */
#include "history/SessionListItemBase.h"

#include "data/Session.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

SessionListItemBase::SessionListItemBase(Widget& row, const SessionListServices& services_)
    : services(services_), row_(row.Handle()), valueLabel_(PartOf(row, valueLabelName)),
      background_(PartOf(row, backgroundName)) {}

std::weak_ptr<Widget> SessionListItemBase::PartOf(Widget& row, std::string_view name) {
    return row.FindDescendantHandle(name);
}

const Exercise* SessionListItemBase::SessionExercise() const {
    return session_ ? services.store.GetExercise(session_->exerciseId) : nullptr;
}

void SessionListItemBase::SetSession(Session* s) {
    session_ = s;
    UpdateDisplay();
}

void SessionListItemBase::UpdateDisplay() {
    Label* value = valueLabel();
    if (!value || !session_) return;
    const Exercise* exercise = SessionExercise();
    if (!exercise) {
        // Normally removed together with its exercise; show nothing rather than a guess.
        value->text.clear();
        return;
    }
    // Time wins: an exercise with time shows only the stopwatch text, even when it also has a
    // count. An amount is shown only beside a count.
    if (exercise->hasTime())
        value->text = StringTools::GetStopwatchLabel(session_->time());
    else if (exercise->hasCount() && exercise->hasAmount())
        value->text = std::to_string(session_->repetitions) + "x" + std::to_string(session_->amount) +
                      exercise->amountSuffix;
    else if (exercise->hasCount())
        value->text = std::to_string(session_->repetitions);
}

void SessionListItemBase::AllowEditting(bool) {}

void SessionListItemBase::SetAlternatingBackground(int index) {
    // Rows 0, 2, 4 get a faint white tint of 4% opacity; odd rows are fully transparent.
    if (Image* image = background()) image->color = Color{1, 1, 1, index % 2 == 0 ? 0.04f : 0.0f};
}
