/*
 * Lets the user correct or delete one session from its row. The edit button opens a panel that
 * leads to the time, count or amount panel, whose buttons change the session in memory at once,
 * first on the press and then on repeats driven by Update. Closing the panels writes the
 * corrections to the store and refreshes the header. Deleting rebuilds the whole list, which drops
 * this row, so the undo offer it leaves behind refers to the store and the list only.
 */
#include "history/SessionListItem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/Session.h"
#include "history/SessionList.h"
#include "history/SessionListSet.h"
#include "input/MobileVibrate.h"
#include "screens/UndoLine.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

namespace {
void Show(Widget* widget, bool shown) {
    if (widget) widget->SetShown(shown);
}

// Halves go to the even neighbour; the sum stays within 0..INT_MAX whatever a file held.
int AddClamped(int value, float modification) {
    const double step = std::nearbyint(static_cast<double>(modification));
    // A double holds each int exactly, so the limits are tested before the cast, which would be
    // undefined for a value out of range.
    const double sum = static_cast<double>(value) + step;
    if (sum < 0) return 0;
    if (sum > static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(sum);
}
} // namespace

SessionListItem::SessionListItem(Widget& row, const SessionListServices& services_, SessionList& owner,
                                 std::weak_ptr<SessionListSet> header)
    : SessionListItemBase(row, services_), owner_(owner), header_(std::move(header)),
      modifyRepeat_(services_.frameClock, owner.hiddenWith(), [this] { OnModifyButtonUp(); }),
      editButton_(PartOf(row, editButtonName)), editPanel_(PartOf(row, editPanelName)),
      editExtraLabel_(PartOf(row, editExtraLabelName)), editTimeButton_(PartOf(row, editTimeButtonName)),
      editCountButton_(PartOf(row, editCountButtonName)),
      editAmountButton_(PartOf(row, editAmountButtonName)), editTimePanel_(PartOf(row, editTimePanelName)),
      editCountPanel_(PartOf(row, editCountPanelName)), editAmountPanel_(PartOf(row, editAmountPanelName)),
      deletePanel_(PartOf(row, deletePanelName)) {}

void SessionListItem::UpdateDisplay() {
    SessionListItemBase::UpdateDisplay();
    if (Label* extra = editExtraLabel(); extra && session_)
        extra->text = StringTools::GetStopwatchLabel(session_->time());
}

// A row without a delete panel counts as not confirming.
bool SessionListItem::DeleteConfirmationOpen() const {
    const Widget* panel = deletePanel();
    return panel && panel->IsShown();
}

void SessionListItem::AllowEditting(bool allow) {
    // Set before the call below, which reads it to decide whether the edit button returns. Turning
    // editing off in mid-edit thus also closes the panels and saves.
    editingAllowed_ = allow;
    SaveModificationsAndShowEditButton();
    Show(editButton(), allow && !DeleteConfirmationOpen());
}

void SessionListItem::ShowEditPanel() {
    Show(editButton(), false);
    Show(editPanel(), true);
    // The exercise's kind decides which values can be edited; EnduranceCount gets the time button
    // even if hasTime() is false. Without an exercise no value button shows.
    const Exercise* exercise = SessionExercise();
    const bool time =
        exercise && (exercise->hasTime() || exercise->type == Exercise::ExerciseType::EnduranceCount);
    Show(editTimeButton(), time);
    Show(editCountButton(), exercise && exercise->hasCount());
    Show(editAmountButton(), exercise && exercise->hasAmount());
}

void SessionListItem::ShowEditTimePanel() {
    Show(editPanel(), false);
    Show(editTimePanel(), true);
    // An exercise without hasTime() keeps the extra label, which carries the stopwatch reading
    // being edited.
    if (const Exercise* exercise = SessionExercise(); exercise && exercise->hasTime())
        Show(editExtraLabel(), false);
}

void SessionListItem::ShowEditCountPanel() {
    Show(editPanel(), false);
    Show(editCountPanel(), true);
}

void SessionListItem::ShowEditAmountPanel() {
    Show(editPanel(), false);
    Show(editAmountPanel(), true);
}

void SessionListItem::OnModifyButtonDown(const std::string& t, float modification) {
    // ModifySession reads this, both now and on the repeats, so it must be set first. The first
    // step is applied here; modifyRepeat_ supplies only the later ones.
    modifyType = t;
    ModifySession(modification);
    modifyRepeat_.Press(modification);
}

void SessionListItem::OnModifyButtonUp() {
    modifyRepeat_.Release();
}

void SessionListItem::Update() {
    if (!modifyRepeat_.IsHeld()) return;
    // Applies at most one step per frame, and none while the next is not yet due.
    if (const std::optional<float> step = modifyRepeat_.DueStep()) ModifySession(*step);
}

void SessionListItem::ModifySession(float modification) {
    // Infinity and NaN are refused here because the rounding to whole numbers below has no usable
    // result for them.
    if (!session_ || !std::isfinite(modification)) return;
    Session& s = *session_;
    if (modifyType == "time") {
        // Whole ticks; a step beyond any representable date saturates instead of wrapping.
        const double ticks =
            std::clamp(static_cast<double>(modification) * DateTime::TicksPerSecond, -1e18, 1e18);
        // Changing the time moves only the end: a 90-second session with a step of -120 would end
        // 30 seconds before its start, so it stops at a duration of 0. The clamp to 1e18 fits an
        // int64_t, and the builtin returns true if the sum overflows.
        int64_t end = 0;
        if (__builtin_add_overflow(s.endTimeSerializable, static_cast<int64_t>(std::llround(ticks)), &end))
            end = ticks > 0 ? INT64_MAX : s.startTimeSerializable;
        // The start never moves, so a duration never becomes negative.
        s.endTimeSerializable = std::max(end, s.startTimeSerializable);
    } else if (modifyType == "count") {
        s.repetitions = AddClamped(s.repetitions, modification);
    } else if (modifyType == "amount") {
        s.amount = AddClamped(s.amount, modification);
    } else {
        // An unknown type leaves before the flag is set, so nothing is marked for saving and no
        // vibration follows.
        return;
    }
    modifiedSession = true;
    // Written when the panel closes, or by the app on quitting or going to the background.
    services.store.NoteSessionCorrected(s);
    UpdateDisplay();
    services.mobileVibrate.Tap();
}

void SessionListItem::SaveModificationsAndShowEditButton() {
    // A button still held when its panel closes would go on changing a session nobody sees.
    OnModifyButtonUp();
    Show(editButton(), editingAllowed_ && !DeleteConfirmationOpen());
    Show(editPanel(), false);
    Show(editTimePanel(), false);
    Show(editCountPanel(), false);
    Show(editAmountPanel(), false);
    // Opening and closing the panels without a change writes no file and leaves the header as it
    // is.
    if (!modifiedSession) return;
    modifiedSession = false;
    services.store.SaveSessionCorrections();
    // The header is held weakly, so the row does not keep it alive; if it is gone there is nothing
    // to refresh.
    if (auto header = header_.lock()) header->UpdateDisplay();
}

void SessionListItem::VerifyDelete() {
    Show(editPanel(), false);
    Show(deletePanel(), true);
}

void SessionListItem::CancelDelete() {
    // Hidden first, because the call below keeps the edit button away while the confirmation is
    // open.
    Show(deletePanel(), false);
    SaveModificationsAndShowEditButton();
}

void SessionListItem::Delete() {
    if (!session_) return;
    // The rebuild below drops the list's reference to this row.
    auto keepAlive = shared_from_this();
    // The id and the name are copied before the removal, since both are needed after the session
    // and this row have left the list.
    const int exerciseId = session_->exerciseId;
    OnModifyButtonUp();
    modifiedSession = false; // the removal writes the file with every change in memory
    const Exercise* exercise = SessionExercise();
    const std::string name = exercise && !exercise->name.empty() ? exercise->name : "an unnamed exercise";
    ExerciseManager::Removal removal = services.store.RemoveSession(session_->id);
    // Rebuilds even if nothing was removed; only the undo offer depends on a non-empty removal.
    owner_.GenerateListForExercise(exerciseId);
    if (!services.undoLine || removal.Empty()) return;
    // The list outlives its rows, and the offer ends when its screen goes.
    ExerciseManager& store = services.store;
    SessionList& list = owner_;
    services.undoLine->Offer("Deleted a session of " + name + ".",
                             [&store, &list, exerciseId, removal = std::move(removal)] {
                                 // The session returns to the store in any case; only the redraw
                                 // depends on what the list shows now.
                                 store.UndoRemoval(removal);
                                 // A set's next exercise may have taken the list over meanwhile.
                                 if (list.exerciseShown() == exerciseId)
                                     list.GenerateListForExercise(exerciseId);
                             });
}

void SessionListItem::ButtonVibrate() {
    services.mobileVibrate.Tap();
}
