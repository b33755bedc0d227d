/*
 * Exercises the editable rows of an exercise's session list: opening and closing their panels,
 * changing a time, count or amount, holding a button, and deleting. A row changes the store's own
 * session record at once, but the file, the grouping and the block header follow only when the
 * panels close, so tests compare the state before and after closing. Many tests delete the
 * sessions file first, so that its return proves a write. Table tests build a fresh bed for each
 * case, while the others share the fixture's bed and call Show after adding their sessions. Time
 * moves only when a test steps the clock.
 */
#include "history/SessionListItem.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <set>

#include "HistoryTestBed.h"
#include "data/SessionSet.h"

namespace {

using Type = Exercise::ExerciseType;

class SessionListItemTest : public ::testing::Test {
  protected:
    static constexpr const char* kSessionsFile = "sessions.data";

    // The exercise screen's list of exercise 1 with editable rows.
    void Show() {
        // Sessions must be stored before this runs, because the rows are generated here from what
        // the store then holds.
        list = t.MakeList(HistoryTestBed::Rows::Editable);
        list->GenerateListForExercise(1);
    }
    // The index runs through the rows of the blocks shown, one block after another. A wrong index
    // or another kind of row throws, which fails the test instead of going on with a bad
    // reference.
    SessionListItem& Row(size_t index = 0) {
        return dynamic_cast<SessionListItem&>(*list->sessionListItems().at(index));
    }
    SessionListItem& RowOf(const Session& session) {
        // Compares addresses, not ids: a row refers to the store's own record, so the reference
        // that AddSession returned finds it.
        for (const auto& item : list->sessionListItems())
            if (item->session() == &session) return dynamic_cast<SessionListItem&>(*item);
        throw std::runtime_error("no row shows the session");
    }

    // The parts of a row on show: "edit" (the edit button) and the open panels.
    static std::set<std::string> Shown(const SessionListItem& row) {
        std::set<std::string> shown;
        const std::pair<const Widget*, const char*> parts[] = {
            {row.editButton(), "edit"},        {row.editPanel(), "choose"},
            {row.editTimePanel(), "time"},     {row.editCountPanel(), "count"},
            {row.editAmountPanel(), "amount"}, {row.deletePanel(), "delete"}};
        // A part that the row doesn't have counts as not shown. The names go into a set, so the
        // order of the table above has no influence on comparisons.
        for (const auto& [widget, name] : parts)
            if (widget && widget->IsShown()) shown.insert(name);
        return shown;
    }

    // What the sessions file (with its journal) holds for a session; none when the file or the
    // session is missing.
    std::optional<Session> Stored(int sessionId) {
        // Reads from disk on each call, so the result is what was saved and not what the store has
        // in memory. The session is returned as a copy, because the container it came from ends
        // with this function.
        if (!t.bed.FileExists(kSessionsFile)) return std::nullopt;
        auto container = t.bed.LoadedFromDisk<Session>(kSessionsFile);
        if (!container) return std::nullopt;
        for (const auto& session : container->data)
            if (session->id == sessionId) return *session;
        return std::nullopt;
    }
    // Removing a file that isn't there is no error, so this can be called at any point. A file
    // found later must have been written after the call.
    void RemoveSessionsFile() { std::filesystem::remove(t.bed.PathOf(kSessionsFile)); }

    void Frame(double seconds) {
        // The clock moves first, so that Update sees the time at the end of the frame; the other
        // way round each repeat would come a frame late.
        t.bed.clock.StepFrame(seconds);
        list->Update();
    }

    // Declared before the list, so that the store, the services and the screen outlive it.
    HistoryTestBed t;
    std::unique_ptr<SessionList> list;
};

TEST_F(SessionListItemTest, ThePanelsOpenAndCloseAsOneStateMachine) {
    using Step = std::function<void(SessionListItem&)>;
    // Each step is one call on the row, as a button would make it, so a case reads as a sequence
    // of taps.
    const Step edit = [](SessionListItem& r) { r.ShowEditPanel(); };
    const Step time = [](SessionListItem& r) { r.ShowEditTimePanel(); };
    const Step count = [](SessionListItem& r) { r.ShowEditCountPanel(); };
    const Step amount = [](SessionListItem& r) { r.ShowEditAmountPanel(); };
    const Step close = [](SessionListItem& r) { r.SaveModificationsAndShowEditButton(); };
    const Step verify = [](SessionListItem& r) { r.VerifyDelete(); };
    const Step cancel = [](SessionListItem& r) { r.CancelDelete(); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::set<std::string> shown;
    };
    // Each case names the full set of visible parts. That also checks that opening a value panel
    // closes the choice, and that the edit button is hidden while any panel is open.
    for (const Case& c : {
             Case{"closed at first", {}, {"edit"}},
             Case{"choosing", {edit}, {"choose"}},
             Case{"choosing, closed", {edit, close}, {"edit"}},
             Case{"editing the time", {edit, time}, {"time"}},
             Case{"editing the count", {edit, count}, {"count"}},
             Case{"editing the amount", {edit, amount}, {"amount"}},
             Case{"editing a value, closed", {edit, amount, close}, {"edit"}},
             Case{"confirming a delete", {edit, verify}, {"delete"}},
             Case{"a delete cancelled", {edit, verify, cancel}, {"edit"}},
             Case{"opened again after a close", {edit, count, close, edit}, {"choose"}},
         }) {
        SCOPED_TRACE(c.name);
        HistoryTestBed fresh;
        // The choice for this kind of exercise offers count and amount but no time. The time case
        // still works, because the step opens that panel directly.
        fresh.AddExercise(1, Type::EnduranceAmount);
        fresh.AddSession(1, 60, 60, 10, 20);
        auto rows = fresh.MakeList(HistoryTestBed::Rows::Editable);
        rows->GenerateListForExercise(1);
        auto& row = dynamic_cast<SessionListItem&>(*rows->sessionListItems().at(0));
        for (const Step& step : c.steps)
            step(row);
        EXPECT_EQ(Shown(row), c.shown);
    }
}

TEST_F(SessionListItemTest, TheChoiceOffersTheValuesOfTheExerciseKind) {
    struct Case {
        Type type;
        bool time, count, amount;
        bool extraLabelBesideTheTimeButtons; // the main label shows a count
    };
    // The flags are time, count and amount, then the extra label. Only the first kind has both a
    // time to edit and a main label showing a count, so it alone needs the time spelled out beside
    // the buttons.
    for (const Case& c : {Case{Type::EnduranceCount, true, true, false, true},
                          Case{Type::EnduranceAmount, false, true, true, false},
                          Case{Type::EnduranceTime, true, false, false, false},
                          Case{Type::PracticeTime, true, false, false, false},
                          Case{Type::ConsistencyTime, true, false, false, false},
                          Case{Type::StretchCount, false, true, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        HistoryTestBed fresh;
        fresh.AddExercise(1, c.type);
        fresh.AddSession(1, 60, 75, 10, 20);
        auto rows = fresh.MakeList(HistoryTestBed::Rows::Editable);
        rows->GenerateListForExercise(1);
        auto& row = dynamic_cast<SessionListItem&>(*rows->sessionListItems().at(0));
        row.ShowEditPanel();
        EXPECT_EQ(row.editTimeButton()->IsShown(), c.time);
        EXPECT_EQ(row.editCountButton()->IsShown(), c.count);
        EXPECT_EQ(row.editAmountButton()->IsShown(), c.amount);
        // Without a time button there is no time panel to open, so the label checks don't apply.
        if (!c.time) continue;
        row.ShowEditTimePanel();
        EXPECT_EQ(row.editExtraLabel()->IsShown(), c.extraLabelBesideTheTimeButtons);
        // The session lasts 75 seconds, hence 1:15. The text is filled in even for kinds where the
        // label stays hidden.
        EXPECT_EQ(row.editExtraLabel()->text, "1:15");
    }
}

TEST_F(SessionListItemTest, EachStepChangesTheStoredSessionAtOnceWithinItsLimits) {
    struct Case {
        const char* name;
        const char* value; // "time", "count" or "amount"
        double seconds;
        int repetitions, amount;
        float modification;
        double secondsAfter;
        int repetitionsAfter, amountAfter;
    };
    // Time takes fractions, while counts and amounts round the step to a whole number, halves
    // going to the even neighbour: 1.5 and 2.5 both become 2, 0.5 becomes 0 and -2.5 becomes -2.
    // Results stop at 0 below, and INT_MAX - 1 raised by 5 stops at INT_MAX instead of
    // overflowing.
    for (const Case& c : {
             Case{"a longer session", "time", 60, 2, 3, 10, 70, 2, 3},
             Case{"half a second shorter", "time", 60, 2, 3, -0.5f, 59.5, 2, 3},
             Case{"5 s shortened by 10 s ends at its start", "time", 5, 2, 3, -10, 0, 2, 3},
             Case{"a count of 2 lowered by 5 is 0", "count", 60, 2, 3, -5, 60, 0, 3},
             Case{"a count step of 1.5 adds 2", "count", 60, 2, 3, 1.5f, 60, 4, 3},
             Case{"a count step of 2.5 adds 2", "count", 60, 2, 3, 2.5f, 60, 4, 3},
             Case{"a count step of 0.5 adds nothing", "count", 60, 2, 3, 0.5f, 60, 2, 3},
             Case{"a count near the largest stays there", "count", 60, INT_MAX - 1, 3, 5, 60, INT_MAX, 3},
             Case{"an amount of 0 lowered stays 0", "amount", 60, 2, 0, -1, 60, 2, 0},
             Case{"an amount raised", "amount", 60, 2, 20, 5, 60, 2, 25},
             Case{"an amount step of -2.5 takes 2", "amount", 60, 2, 20, -2.5f, 60, 2, 18},
         }) {
        SCOPED_TRACE(c.name);
        HistoryTestBed fresh;
        // This kind shows count and amount in its label and has a suffix, so one label check
        // covers both values. The suffix is set before the rows are generated.
        fresh.AddExercise(1, Type::EnduranceAmount).amountSuffix = "kg";
        Session& session = fresh.AddSession(1, 60, c.seconds, c.repetitions, c.amount);
        // Kept as the raw number to show that a time change moves the end alone.
        const int64_t start = session.startTimeSerializable;
        auto rows = fresh.MakeList(HistoryTestBed::Rows::Editable);
        rows->GenerateListForExercise(1);
        auto& row = dynamic_cast<SessionListItem&>(*rows->sessionListItems().at(0));
        const size_t tapsBefore = fresh.vibrator.requests.size();

        const std::string value = c.value;
        // The step is called without opening a panel first; exactly one of the three lines applies
        // to a case.
        if (value == "time") row.OnModifyTimeButtonDown(c.modification);
        if (value == "count") row.OnModifyCountButtonDown(c.modification);
        if (value == "amount") row.OnModifyAmountButtonDown(c.modification);

        const Session& stored = *fresh.store().GetSession(session.id);
        EXPECT_EQ(&stored, &session) << "the store's own record";
        EXPECT_DOUBLE_EQ(stored.time(), c.secondsAfter);
        EXPECT_EQ(stored.startTimeSerializable, start) << "the start never moves";
        EXPECT_EQ(stored.repetitions, c.repetitionsAfter);
        EXPECT_EQ(stored.amount, c.amountAfter);
        // Expected in every case, even where the step leaves the value alone, such as an amount of
        // 0 lowered by 1.
        EXPECT_TRUE(row.modifiedSession);
        // Two repetitions of 3 give 2x3kg. In the time cases the text stays the same, since this
        // label doesn't contain the time.
        EXPECT_EQ(row.valueLabel()->text,
                  std::to_string(c.repetitionsAfter) + "x" + std::to_string(c.amountAfter) + "kg");
        EXPECT_EQ(fresh.vibrator.requests.size(), tapsBefore + 1) << "one tap per step";
    }
}

// The held-button rhythm on the frame clock: the k-th repeat is due 0.4 + 0.1 k seconds after
// the press and comes in the first frame past that moment, no frame bringing more than one;
// repeats in frames from 3.4 s on are five-fold.
TEST_F(SessionListItemTest, HeldButtonsRepeatOnTheFrameClockAndSpeedUp) {
    struct Case {
        const char* name;
        std::vector<double> frames; // repeated until the hold ends
        double holdFor;
        // Left empty where frames are too slow to keep up with the repeats, as the sum then
        // depends on how the frames fall; the check inside the loop covers those cases.
        std::optional<double> addedSeconds; // what the hold adds in all, where it is fixed
    };
    // Held 0.95 s: one step at the press and repeats due at 0.5, 0.6, 0.7, 0.8 and 0.9 make 6.
    // Held 5.05 s: one at the press, 29 repeats due from 0.5 to 3.3 s, then 17 due from 3.4 to 5.0
    // s worth five each, 115 in all.
    for (const Case& c : {
             Case{"uneven frames, held just under 1 s: once, then five more",
                  {0.005, 0.031, 0.017, 0.05, 0.012, 0.043},
                  0.95,
                  6},
             Case{"uneven frames, held 5 s: five-fold from 3.4 s",
                  {0.005, 0.031, 0.017, 0.05, 0.012, 0.043},
                  5.05,
                  1 + 29 + 17 * 5},
             Case{"a slow frame now and then: steps catch up one a frame",
                  {0.02, 0.02, 0.35, 0.011, 0.013},
                  3.0,
                  {}},
             Case{"frames slower than the repeat", {0.16}, 2.0, {}},
         }) {
        SCOPED_TRACE(c.name);
        HistoryTestBed fresh;
        fresh.AddExercise(1, Type::EnduranceTime);
        Session& session = fresh.AddSession(1, 60, 60);
        auto rows = fresh.MakeList(HistoryTestBed::Rows::Editable);
        rows->GenerateListForExercise(1);
        auto& row = dynamic_cast<SessionListItem&>(*rows->sessionListItems().at(0));
        fresh.bed.clock.StepFrame(0.1234); // the press comes at some moment after the start

        const double pressedAt = fresh.bed.clock.Time();
        row.ShowEditPanel();
        row.ShowEditTimePanel();
        row.OnModifyTimeButtonDown(1);
        // `session` is the store's record, which the row changes in place, so reading it again
        // after each frame shows what that frame added.
        double seconds = session.time();
        EXPECT_DOUBLE_EQ(seconds, 61) << "one step at once";

        int repeats = 0;
        SessionListView& screensView = *rows; // the exercise screen drives its list through this
        // The loop ends with the first frame that reaches the hold time, so the last frame may go
        // slightly past it.
        for (size_t frame = 0; fresh.bed.clock.Time() - pressedAt < c.holdFor; ++frame) {
            fresh.bed.clock.StepFrame(c.frames[frame % c.frames.size()]);
            screensView.Update();
            const double now = fresh.bed.clock.Time() - pressedAt;
            // With frames of 0.16 s nothing is due at 0.48. At 0.64 the moments 0.5 and 0.6 have
            // both passed, but only the first repeat comes; the second follows at 0.80. The tiny
            // margin keeps a rounding error from making a frame that lands on the moment count as
            // past it.
            const bool due = now > 0.4 + 0.1 * (repeats + 1) + 1e-9;
            // The size depends on when the frame happens, not on when the repeat was due, so a
            // repeat that comes late, after 3.4 s, is already five-fold.
            const double expected = due ? (now > 3.4 ? 5 : 1) : 0;
            // Stops at the first wrong frame, since each later one would be measured against a
            // count that is already off.
            ASSERT_NEAR(session.time() - seconds, expected, 1e-3)
                << "frame at " << now << " s after the press";
            if (due) ++repeats;
            seconds = session.time();
        }
        if (c.addedSeconds) {
            EXPECT_NEAR(session.time() - 60, *c.addedSeconds, 1e-3);
        }

        row.OnModifyButtonUp();
        // Twenty frames of 0.05 s make a full second, long enough for several repeats if the
        // button still counted as held.
        for (int frame = 0; frame < 20; ++frame) {
            fresh.bed.clock.StepFrame(0.05);
            rows->Update();
        }
        EXPECT_DOUBLE_EQ(session.time(), seconds) << "releasing stops the repeats";
        EXPECT_FALSE(row.ModifyButtonHeld());
    }
}

TEST_F(SessionListItemTest, ClosingWritesTheFileAndRedrawsTheHeaderOnlyAfterAChange) {
    t.AddExercise(1, Type::StretchCount);
    t.AddSession(1, 72, 60, 4);
    // It starts 11 minutes after the older session ends, and both land in one block, so the
    // header's range runs from 4 to 6 until the edit.
    Session& newest = t.AddSession(1, 60, 60, 6);
    Show();
    const SessionListSet& header = *list->headers().at(0);
    const std::string before = header.valueLabel()->text;
    // Saving the sessions above has already written the file, so it is removed here to make the
    // next write visible.
    RemoveSessionsFile();
    const int recalculations = t.recalculations;

    SessionListItem& row = RowOf(newest);
    row.ShowEditPanel();
    row.ShowEditCountPanel();
    row.SaveModificationsAndShowEditButton();
    EXPECT_FALSE(t.bed.FileExists(kSessionsFile)) << "nothing changed, nothing written";
    EXPECT_EQ(t.recalculations, recalculations);

    row.ShowEditPanel();
    row.ShowEditCountPanel();
    // Raises 6 to 9, which later turns the header's range into 4-9.
    row.OnModifyCountButtonDown(3);
    row.OnModifyButtonUp();
    EXPECT_EQ(row.valueLabel()->text, "9") << "the row shows the change at once";
    EXPECT_FALSE(t.bed.FileExists(kSessionsFile)) << "written only when the panels close";
    EXPECT_EQ(t.recalculations, recalculations);
    EXPECT_EQ(header.valueLabel()->text, before);

    // Closing after a change does three things: it writes the file, regroups once and redraws the
    // header. It also resets the row's flag, which is why the close further down writes nothing.
    row.SaveModificationsAndShowEditButton();
    ASSERT_TRUE(Stored(newest.id).has_value());
    EXPECT_EQ(Stored(newest.id)->repetitions, 9);
    EXPECT_EQ(t.recalculations, recalculations + 1);
    EXPECT_FALSE(row.modifiedSession);
    EXPECT_NE(header.valueLabel()->text, before);
    EXPECT_EQ(header.valueLabel()->text,
              t.texts.GetResultLabel(header.sessionSet.get(), StringTools::TotalTime::Include));
    EXPECT_NE(header.valueLabel()->text.find("4-9"), std::string::npos) << header.valueLabel()->text;

    RemoveSessionsFile();
    row.ShowEditPanel();
    row.SaveModificationsAndShowEditButton();
    EXPECT_FALSE(t.bed.FileExists(kSessionsFile)) << "a change is written once";
}

TEST_F(SessionListItemTest, ATimeCorrectionRegroupsTheHistoryWhenThePanelsClose) {
    t.AddExercise(1, Type::EnduranceTime);
    Session& older = t.AddSession(1, 40, 60); // 29 minutes before the newer one starts
    t.AddSession(1, 10, 60);
    Show();
    ASSERT_EQ(list->headers().size(), 2u);

    SessionListItem& row = RowOf(older);
    row.ShowEditPanel();
    row.ShowEditTimePanel();
    // One step of 20 minutes moves the older session's end from 40 to 20 minutes ago. The newer
    // one starts 11 minutes ago, so the gap shrinks from 29 to 9 minutes.
    row.OnModifyTimeButtonDown(20 * 60);
    row.OnModifyButtonUp();
    EXPECT_EQ(t.store().Queries().GetSessionSets(1).size(), 2u) << "no regrouping while the panel is open";

    row.SaveModificationsAndShowEditButton();
    EXPECT_EQ(t.store().Queries().GetSessionSets(1).size(), 1u) << "9 minutes apart now: one set";
    EXPECT_EQ(list->headers().size(), 2u) << "the blocks on screen stay as they are";
    // The newest session is at the front of the store, so the older one stays at index 1 although
    // its end has changed.
    EXPECT_EQ(t.store().GetAllSessions().at(1).get(), &older) << "the session keeps its place";
}

TEST_F(SessionListItemTest, ADeleteNeedsItsConfirmationAndACancelKeepsEarlierChanges) {
    t.AddExercise(1, Type::StretchCount);
    Session& session = t.AddSession(1, 60, 60, 4);
    Show();
    SessionListItem& row = Row();
    row.ShowEditPanel();
    row.ShowEditCountPanel();
    row.OnModifyCountButtonDown(2);
    row.OnModifyButtonUp();
    // Asked from the open count panel with an unsaved change, so the cancel below has something to
    // keep.
    row.VerifyDelete();
    EXPECT_TRUE(row.deletePanel()->IsShown());
    EXPECT_EQ(t.store().GetAllSessions().size(), 1u) << "asking is not deleting";

    row.CancelDelete();
    EXPECT_EQ(Shown(row), (std::set<std::string>{"edit"}));
    EXPECT_EQ(t.store().GetSession(session.id), &session);
    // Cancelling closes the panels like a normal close, so the count of 4 raised by 2 is already
    // in the file.
    ASSERT_TRUE(Stored(session.id).has_value());
    EXPECT_EQ(Stored(session.id)->repetitions, 6);
}

TEST_F(SessionListItemTest, DeletingRemovesTheSessionAndRebuildsTheListFromItsFirstPage) {
    struct Case {
        const char* name;
        std::vector<int> sizes;
        size_t block, row; // the row to delete
        std::vector<size_t> blockSizesAfter;
    };
    // The first page holds three sets. In the first case the row is in the fourth, so the list has
    // to go back to one page: the shortened set of 7 is still stored but not shown. In the second
    // case the set of one disappears and the other two remain.
    for (const Case& c : {
             Case{"a row of a later page", {8, 8, 8, 8}, 3, 2, {8, 8, 8}},
             Case{"the only session of a set takes its block", {3, 1, 2}, 1, 0, {3, 2}},
             Case{"the newest row of the newest set", {2, 2}, 0, 0, {1, 2}},
         }) {
        SCOPED_TRACE(c.name);
        HistoryTestBed fresh;
        fresh.AddExercise(1, Type::StretchCount);
        fresh.AddBlocks(1, c.sizes);
        auto rows = fresh.MakeList(HistoryTestBed::Rows::Editable);
        rows->GenerateListForExercise(1);
        rows->LoadMoreSessionSets();

        // Deleting rebuilds the list, which drops its rows. This pointer keeps the deleted one
        // alive, so that `row` can still be used in the checks after the delete.
        std::shared_ptr<SessionListItemBase> held;
        size_t index = 0;
        // Skips the rows of the blocks before the wanted one: for block 3 of four blocks of 8, row
        // 2 is at 3 * 8 + 2 = 26.
        for (size_t b = 0; b < c.block; ++b)
            index += static_cast<size_t>(c.sizes[b]);
        held = rows->sessionListItems().at(index + c.row);
        auto& row = dynamic_cast<SessionListItem&>(*held);
        // Copied now, because the session can't be asked for its id once it is deleted.
        const int id = row.session()->id;
        row.ShowEditPanel();
        row.VerifyDelete();
        row.Delete();

        EXPECT_EQ(fresh.store().GetSession(id), nullptr);
        EXPECT_EQ(fresh.store().GetAllSessions().size(),
                  static_cast<size_t>(std::accumulate(c.sizes.begin(), c.sizes.end(), 0)) - 1);
        // Parses the text of the sessions file itself instead of asking the store, so a delete
        // that reached only memory would be noticed.
        auto file = fresh.bed.savedData().TryDeserializing<Session>(fresh.bed.ReadFile(kSessionsFile));
        ASSERT_TRUE(file.has_value());
        for (const auto& stored : file->data)
            EXPECT_NE(stored->id, id) << "the file no longer holds it";

        std::vector<size_t> blockSizes;
        for (const auto& header : rows->headers())
            blockSizes.push_back(header->sessionSet->sessions.size());
        EXPECT_EQ(blockSizes, c.blockSizesAfter);
        EXPECT_EQ(rows->sessionSetsShown(), std::min<int>(3, static_cast<int>(c.blockSizesAfter.size())))
            << "the first page again";
        for (const auto& item : rows->sessionListItems())
            EXPECT_NE(item, held) << "the row is gone";
        EXPECT_EQ(row.row(), nullptr) << "with its widgets";
        row.UpdateDisplay(); // a row someone still holds stays harmless
        row.SaveModificationsAndShowEditButton();
    }
}

TEST_F(SessionListItemTest, WhileATimerRunsNoRowCanBeEdited) {
    t.AddExercise(1, Type::StretchCount);
    // Four blocks are one more than the first page shows, which leaves a block for the later
    // LoadMoreSessionSets call.
    t.AddBlocks(1, {8, 8, 8, 8});
    Show();
    SessionListItem& editing = Row(0);
    editing.ShowEditPanel();
    editing.ShowEditCountPanel();
    editing.OnModifyCountButtonDown(1); // still held when the timer starts
    const int changed = editing.session()->repetitions;
    SessionListItem& confirming = Row(1);
    confirming.ShowEditPanel();
    confirming.VerifyDelete();
    // Removed after the count was changed but before editing is switched off, so the file found
    // below was written by the switch itself.
    RemoveSessionsFile();

    list->SetActiveEditButtons(false);
    EXPECT_EQ(Shown(editing), std::set<std::string>{}) << "the open panel closes";
    ASSERT_TRUE(Stored(editing.session()->id).has_value()) << "and its change is saved";
    EXPECT_EQ(Stored(editing.session()->id)->repetitions, changed);
    EXPECT_EQ(Shown(confirming), std::set<std::string>{"delete"}) << "an open confirmation stays";
    for (const auto& item : list->sessionListItems())
        EXPECT_FALSE(dynamic_cast<SessionListItem&>(*item).editButton()->IsShown());

    // 1.5 seconds pass, well beyond the 0.5 s at which a held button would first repeat.
    for (int frame = 0; frame < 30; ++frame)
        Frame(0.05);
    EXPECT_EQ(editing.session()->repetitions, changed) << "the held button no longer repeats";
    editing.SaveModificationsAndShowEditButton();
    EXPECT_FALSE(editing.editButton()->IsShown()) << "closing does not bring the button back";
    // Rows made while editing is off have to start without their button, so the state belongs to
    // the list and not just to the rows that existed at the switch.
    list->LoadMoreSessionSets();
    EXPECT_FALSE(dynamic_cast<SessionListItem&>(*list->sessionListItems().back()).editButton()->IsShown())
        << "nor does a later page";

    list->SetActiveEditButtons(true);
    EXPECT_TRUE(editing.editButton()->IsShown());
    EXPECT_TRUE(dynamic_cast<SessionListItem&>(*list->sessionListItems().back()).editButton()->IsShown());
    EXPECT_EQ(Shown(confirming), std::set<std::string>{"delete"}) << "no edit button beside the confirmation";
    // Cancelling brings the edit button back here because editing is allowed again.
    confirming.CancelDelete();
    EXPECT_EQ(Shown(confirming), std::set<std::string>{"edit"});
}

TEST_F(SessionListItemTest, ACorrectionLeftOpenIsWrittenWhenTheListGoes) {
    t.AddExercise(1, Type::StretchCount);
    t.AddSession(1, 60, 60, 4);
    Show();
    SessionListItem& row = Row();
    // Hiding the screen releases the rows, so the id is copied while `row` can still be used.
    const int id = row.session()->id;
    row.ShowEditPanel();
    row.ShowEditCountPanel();
    row.OnModifyCountButtonDown(-1);
    RemoveSessionsFile();
    const int recalculations = t.recalculations;

    // The list clears itself when its screen hides. The open change has to be written before the
    // rows go, or the count would stay 3 in memory with no file behind it.
    t.screen->SetShown(false); // the screen is left with the panel open
    EXPECT_TRUE(list->sessionListItems().empty());
    ASSERT_TRUE(Stored(id).has_value());
    EXPECT_EQ(Stored(id)->repetitions, 3);
    EXPECT_EQ(t.recalculations, recalculations + 1);
}

} // namespace
