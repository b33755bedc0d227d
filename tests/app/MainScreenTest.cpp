// The main screen with its real layout and bindings, on a store with a manual clock: the list's
// sortings, the entries' and headers' texts and buttons, collapsing, the sort bar and what the
// screen remembers. Where the screen sends the user is recorded instead of opening anything.
#include <gtest/gtest.h>

#include "analysis/SessionGrouping.h"
#include "app/layout/MainScreenLayout.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "exerciselist/ExerciseListSet.h"
#include "input/MobileVibrate.h"
#include "navigation/ExerciseListItem.h"
#include "platform/headless/RecordingVibrator.h"
#include "store/ExerciseManager.h"
#include "support/RecordingNavigation.h"
#include "support/ScopedTimeZone.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"
#include "text/StringTools.h"

namespace {

using Sorting = ExerciseList::Sorting;
using Type = Exercise::ExerciseType;
// One minute in DateTime ticks, the unit of the sessions' start and end times, so minutes can be
// added to or taken from them directly.
constexpr int64_t kMinute = 60 * DateTime::TicksPerSecond;

// Each test gets a fresh store, clock, preferences and screen. A test first puts records into the
// store, then calls Show, which builds the list from what the store holds at that moment, then
// reads the rows back as texts and shown flags or taps their buttons. Records added later stay out
// of the rows until the next Show, unless the tapped button itself rebuilds the list.
class MainScreenTest : public ::testing::Test {
  protected:
    // The store is started before a test adds its records. The screen is not made here but at its
    // first use, so a test can still set preferences that the screen reads when it is created.
    void SetUp() override { bed.store().Start(); }

    // The id is chosen by the caller and shares its numbering with the saved sets, because a
    // routine lists both in one `exerciseIds`. The tests therefore give sets ids from 10 up, away
    // from the exercises.
    Exercise& AddExercise(int id, std::string name, std::vector<std::string> tags = {}) {
        return SaveExercise(
            bed.store(),
            {.name = std::move(name), .type = Type::EnduranceCount, .tags = std::move(tags), .id = id});
    }
    // `reps` is how many times the whole circuit is done, not repetitions of an exercise: members
    // {1, 2, 3} with `reps` 2 show as "2 repetitions of 3 exercises". An empty name or an empty
    // member list is allowed, and tests use both.
    SavedExerciseSet& AddSet(int id, std::vector<int> members, int reps = 3, std::string name = "Circuit") {
        return SaveSavedSet(
            bed.store(),
            {.name = std::move(name), .exerciseIds = std::move(members), .defaultReps = reps, .id = id});
    }
    // `steps` may mix exercise ids and set ids, in the order in which the routine plays them.
    Routine& AddRoutine(int id, std::vector<int> steps, std::string name = "Morning") {
        return SaveRoutine(bed.store(), {.name = std::move(name), .exerciseIds = std::move(steps), .id = id});
    }
    // A one-minute session that ends `minutesAgo` before now; add them oldest first.
    void AddSession(int exerciseId, double minutesAgo, int repetitions = 10) {
        // Times are counted back from the manual clock, so advancing it moves the meaning of
        // `minutesAgo`. With the clock at 12:00, 20 gives a session from 11:39 to 11:40.
        const int64_t end = bed.clock.UtcNowTicks() - static_cast<int64_t>(minutesAgo * kMinute);
        SaveSession(bed.store(), {.exerciseId = exerciseId,
                                  .start = DateTime::FromUtcTicks(end - kMinute),
                                  .end = DateTime::FromUtcTicks(end),
                                  .repetitions = repetitions});
    }

    // Creates the screen on the first call and hands out the same one afterwards, so references to
    // its widgets stay good across several Shows. A test that resets `main` gets a newly created
    // screen, which reads the stored sorting again.
    MainInterface& Screen() {
        if (!main) {
            // The panel is hidden while the screen is built, so that the first Show is a real
            // change from hidden to shown.
            panel->SetShown(false);
            main = MainScreenLayout::Create(*panel, services, navigation);
        }
        return *main;
    }
    // Sets the sorting field directly instead of going through the sort bar, so no sorting is
    // stored and neither of the bar's events is part of it. Tests of storing and events call
    // SetSorting instead.
    MainInterface& Show(Sorting sorting) {
        MainInterface& screen = Screen();
        screen.exerciseList().sorting = sorting;
        // Showing the panel is what rebuilds the list. Hiding it first makes this work for a panel
        // that is already shown, as on each later Show in a test.
        panel->SetShown(false);
        panel->SetShown(true);
        return screen;
    }
    Container& List() { return *Screen().widgets().list; }
    // The rows directly under the list: headers and plain entries.
    Widget& Row(size_t index) {
        Widget* row = List().Child(index);
        // Throwing ends the test with a message naming the index, where using a null row would
        // crash the whole test program. The number is counted from 0.
        if (!row) throw std::out_of_range("no row " + std::to_string(index));
        return *row;
    }
    // The entries of a group lie under the header's item parent, not beside the header in the
    // list. A plain entry has no such parent, so `header` must be a group's row.
    static Widget& Entry(Widget& header, size_t index) {
        Widget* entry = header.Find(ExerciseListSet::itemParentName)->Child(index);
        if (!entry) throw std::out_of_range("no entry " + std::to_string(index));
        return *entry;
    }
    static std::string Text(const Widget& row, const char* name) {
        const auto* label = dynamic_cast<const Label*>(row.FindDescendant(name));
        return label ? label->text : "<none>";
    }
    static std::string Name(const Widget& entry) { return Text(entry, ExerciseListItem::nameLabelName); }
    static std::string Date(const Widget& entry) { return Text(entry, ExerciseListItem::dateLabelName); }
    static std::string Top(const Widget& header) { return Text(header, ExerciseListSet::setLabelTopName); }
    static std::string Bottom(const Widget& header) {
        return Text(header, ExerciseListSet::setLabelBottomName);
    }
    // The row must have a widget of this name, shown or not: the buttons a header hides are still
    // in its tree, which is what lets them be asked about here.
    static bool Shown(const Widget& row, const char* name) { return row.FindDescendant(name)->IsShown(); }
    // The name must belong to a Button inside the row. Some buttons rebuild the list, so after
    // such a tap the tests fetch the rows anew with Row.
    static void Tap(const Widget& row, const char* name) {
        dynamic_cast<Button*>(row.FindDescendant(name))->Click();
    }
    // Which of a header's seven buttons are shown, in the order options, back, edit, stats,
    // save, clear, queue.
    static std::string HeaderButtons(const Widget& header) {
        // One digit per button, 1 for shown. For example, "0110110" means back, edit, save and
        // clear are shown while options, stats and queue are hidden.
        std::string shown;
        for (const char* name : {ExerciseListSet::optionsButtonName, ExerciseListSet::backButtonName,
                                 ExerciseListSet::editButtonName, ExerciseListSet::statsButtonName,
                                 ExerciseListSet::saveButtonName, ExerciseListSet::clearButtonName,
                                 ExerciseListSet::queueButtonName})
            shown += Shown(header, name) ? '1' : '0';
        return shown;
    }

    // Fixes the local time to UTC, so that texts such as "from 11:39 to 11:40" and the border
    // between today and yesterday do not depend on the machine. It is declared first and so is in
    // force before the members below are built and until they are gone.
    ScopedTimeZone zone{"UTC0"};
    StoreTestBed bed;
    RecordingVibrator vibrator;
    MobileVibrate mobileVibrate{&vibrator};
    // Members are initialised in the order of their declaration, so the bed and the vibrator have
    // to stay above the objects built from them.
    StringTools texts{bed.clock, bed.culture, bed.store(), bed.store().Queries()};
    ExerciseListServices services{bed.store(), texts,       bed.preferences, mobileVibrate,
                                  bed.clock,   bed.culture, bed.log};
    std::shared_ptr<Widget> panel = Widget::Create<Panel>("MainPanel");
    std::unique_ptr<MainInterface> main;
    RecordingNavigation navigation;
    // Another name for the recorder's list, which holds one text per place the screen sent the
    // user to, oldest first. As a reference to a member of `navigation` it must stay declared
    // below it.
    std::vector<std::string>& opened = navigation.opened;
};

TEST_F(MainScreenTest, LastDoneGroupsTodaysWorkoutAndShowsEveryOtherExerciseOnce) {
    AddExercise(1, "Plank");
    AddExercise(2, "Squat");
    AddExercise(3, "");
    AddSession(1, 60 * 24 * 3); // three days ago
    Show(Sorting::LastDone);
    ASSERT_EQ(List().ChildCount(), 3u) << "no workout today: no header";
    EXPECT_EQ(Name(Row(0)), "Plank");
    EXPECT_EQ(Date(Row(0)), "3 days ago: 10 <color=#a0a0a0ff>reps in</color> 1:00");
    EXPECT_EQ(Date(Row(1)), ExerciseListItem::neverDone);
    EXPECT_EQ(Name(Row(2)), ExerciseListItem::unnamedExercise);

    // Ends 20 minutes before now, which is inside the half hour in which a workout still counts as
    // current. Squat moves into the group and so is no longer a plain row, and the list still has
    // three rows: the header, Plank and the unnamed exercise.
    AddSession(2, 20);
    Show(Sorting::LastDone);
    ASSERT_EQ(List().ChildCount(), 3u);
    EXPECT_EQ(Top(Row(0)), ExerciseListSet::currentWorkout);
    EXPECT_EQ(Bottom(Row(0)), "1 minute workout so far, from 11:39 to 11:40");
    EXPECT_EQ(HeaderButtons(Row(0)), "0000000");
    EXPECT_EQ(Name(Entry(Row(0), 0)), "Squat");
    EXPECT_EQ(Name(Row(1)), "Plank");

    // Exactly half an hour after the workout's end it is no longer current.
    bed.clock.AdvanceSeconds(10 * 60);
    Show(Sorting::LastDone);
    EXPECT_EQ(Top(Row(0)), ExerciseListSet::todaysLastWorkout);
    EXPECT_EQ(Bottom(Row(0)), "1 minute workout, from 11:39 to 11:40");
}

TEST_F(MainScreenTest, LastDoneAfterACorrectionShowsEachExerciseOnce) {
    AddExercise(1, "Plank");
    AddExercise(2, "Squat");
    AddExercise(3, "Lunge");
    AddSession(3, 180);
    AddSession(2, 40);
    AddSession(1, 35);
    // Lunge corrected to end after the newest workout, far enough from it to be a workout of
    // its own: the list keeps its order until the next load, so Lunge is the most recent
    // exercise but not in the group.
    Session& lunge = *bed.store().sessionData()->data.back();
    // End and start move by the same 178 minutes, so the session still lasts one minute. It ended
    // 180 minutes ago and now ends 2 minutes ago, at 11:58. Its start at 11:57 is 32 minutes after
    // Plank's end at 11:25.
    lunge.endTimeSerializable += 178 * kMinute;
    lunge.startTimeSerializable += 178 * kMinute;
    bed.store().NoteSessionCorrected(lunge);
    bed.store().SaveSessionCorrections();
    // Guards the setup: unless the store already ranks Lunge as the most recent exercise, the
    // checks below would not meet the case they are about, a front exercise that is outside the
    // newest group in the list.
    ASSERT_EQ(bed.store().GetExercises().front()->id, 3);
    Show(Sorting::LastDone);
    // One header and one plain row. A third row would mean that an exercise appears both in the
    // group and below it.
    ASSERT_EQ(List().ChildCount(), 2u);
    EXPECT_EQ(Name(Entry(Row(0), 0)), "Plank");
    EXPECT_EQ(Name(Entry(Row(0), 1)), "Squat");
    EXPECT_EQ(Name(Row(1)), "Lunge");
}

TEST_F(MainScreenTest, RoutineEntriesShowADashForWhatIsStillToDoInARunUnderWay) {
    AddExercise(1, "Plank");
    AddExercise(2, "Squat");
    AddExercise(3, "Lunge");
    AddSet(10, {3}, 1, "");
    AddRoutine(20, {1, 2, 10});
    AddSession(2, 60 * 24); // yesterday
    Show(Sorting::Routine);
    Widget& routine = Row(0);
    EXPECT_EQ(Top(routine), "Morning");
    EXPECT_EQ(Date(Entry(routine, 0)), ExerciseListItem::neverDone) << "never done, even in a routine";
    EXPECT_EQ(Date(Entry(routine, 1)), "Yesterday: 10 <color=#a0a0a0ff>reps in</color> 1:00")
        << "no run under way: when it was last done";
    EXPECT_EQ(Name(Entry(routine, 2)), "Set: Unnamed set");
    EXPECT_EQ(Date(Entry(routine, 2)), "Never completed: 1 repetition of 1 exercise");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Name(Entry(routine, i)).find("●"), std::string::npos) << "nothing marked before a start";

    // Plank is the routine's first step, so this session starts a run. From here on the steps not
    // yet done show a dash in place of their last result, and the next one, Squat, gets the orange
    // dot.
    AddSession(1, 2);
    Show(Sorting::Routine);
    EXPECT_EQ(Date(Entry(Row(0), 0)), "Today: 10 <color=#a0a0a0ff>reps in</color> 1:00");
    EXPECT_EQ(Name(Entry(Row(0), 1)), "<color=orange>●</color> Squat");
    EXPECT_EQ(Date(Entry(Row(0), 1)), "-") << "still to do in this run";
    EXPECT_EQ(Date(Entry(Row(0), 2)), "-");

    // The same exercise outside a routine shows its days-ago and result.
    Show(Sorting::LastDone);
    // Row 0 is the header of today's workout with Plank in it, so Squat, last done yesterday, is
    // the first plain row below.
    EXPECT_EQ(Date(Row(1)), "Yesterday: 10 <color=#a0a0a0ff>reps in</color> 1:00");
}

// Three rounds of a circuit, then a set and a routine made of it: neither counts what was done
// before it existed, until the user plays it.
TEST_F(MainScreenTest, AFreshSetOrRoutineCountsOnlyWhatIsDoneOnceItExists) {
    AddExercise(1, "Plank");
    AddExercise(2, "Squat");
    AddExercise(3, "Lunge");
    // The sessions end 11, 10, 9, then 8, 7, 6, then 5, 4, 3 minutes ago, so they are added oldest
    // first and follow each other without a gap.
    for (int round = 0; round < 3; ++round)
        for (int id = 1; id <= 3; ++id)
            AddSession(id, 12 - 3 * round - id);
    ExerciseManager& store = bed.store();
    // The id is read before the set is added, as it is the one the new set will get. That is how
    // the test finds the record again, since adding returns nothing the test uses.
    const int setId = store.GetNewUniqueSavedExerciseSetId();
    Screen().AddSavedExerciseSet();
    SavedExerciseSet& set = *store.GetSavedExerciseSet(setId);
    set.name = "Circuit";
    set.exerciseIds = {1, 2, 3};
    set.defaultReps = 2;
    store.SaveSavedExerciseSetData();
    const int routineId = store.GetNewUniqueRoutineId();
    Screen().AddRoutine();
    Routine& routine = *store.GetRoutine(routineId);
    routine.name = "Morning";
    routine.exerciseIds = {1, 2, set.id};
    store.SaveRoutineData();
    // The members were written straight into the records, so what the store derives from them is
    // worked out again before the screen reads it.
    store.RecalculateSets();

    Show(Sorting::SavedSetsAsItems);
    EXPECT_EQ(Date(Row(0)), "Never completed: 2 repetitions of 3 exercises");
    Show(Sorting::Routine);
    // The routine counts a set by all its repetitions: Plank and Squat make 2, and 2 rounds of 3
    // exercises make 6, together 8.
    EXPECT_EQ(Bottom(Row(0)), "8 exercises, never completed before.");
    // The exercise itself does keep its history. Its three sessions of 10 give 30, and the time
    // runs from the first start 12 minutes ago to the last end 5 minutes ago, which is 7:00.
    EXPECT_EQ(Date(Entry(Row(0), 0)), "Today: 30 <color=#a0a0a0ff>reps in</color> 7:00");
    EXPECT_EQ(Date(Entry(Row(0), 2)), "Never completed: 2 repetitions of 3 exercises");

    // Moves the clock by exactly the length of a session, so the next one begins at the moment the
    // set and the routine were made and counts as the first of the 8 steps.
    bed.clock.AdvanceSeconds(60);
    AddSession(1, 0);
    Show(Sorting::Routine);
    EXPECT_EQ(Bottom(Row(0)), "1/8 exercises done this session.");
    EXPECT_EQ(Date(Entry(Row(0), 1)), "-");
}

TEST_F(MainScreenTest, TheQueueIsTheFirstRoutineOnlyWhileItHoldsSomething) {
    AddExercise(1, "Plank");
    AddRoutine(20, {1});
    Show(Sorting::Routine);
    ASSERT_EQ(List().ChildCount(), 1u);
    EXPECT_EQ(Top(Row(0)), "Morning");

    // The add button belongs to the entry's options, so these are opened first, as a user would do
    // it.
    Tap(Entry(Row(0), 0), ExerciseListItem::optionsButtonName);
    Tap(Entry(Row(0), 0), ExerciseListItem::queueAddButtonName);
    ASSERT_EQ(List().ChildCount(), 2u) << "queueing in the routine sorting rebuilds the list";
    // Fetched only after the queue's row exists. Row 0 was the routine before the rebuild, and the
    // routine is row 1 now.
    Widget& queue = Row(0);
    EXPECT_EQ(Top(queue), "Queue");
    EXPECT_EQ(HeaderButtons(queue), "1000000");
    EXPECT_FALSE(Shown(Entry(queue, 0), ExerciseListItem::queueAddButtonName));
    EXPECT_TRUE(Shown(Entry(queue, 0), ExerciseListItem::queueRemoveButtonName));
    EXPECT_TRUE(Shown(Entry(Row(1), 0), ExerciseListItem::queueAddButtonName));
    Screen().exerciseList().headers()[0]->OnPressedToggleCollapse();
    // The queue's id is -1, hence the two dashes in the key. The default of -5 is neither of the
    // stored values 0 and 1, so a key that was never written cannot pass for a stored state.
    EXPECT_EQ(bed.preferences.GetInt("Routine--1-CollapsePreference", -5), 1);

    Tap(queue, ExerciseListSet::optionsButtonName);
    EXPECT_EQ(HeaderButtons(Row(0)), "0110110");
    Tap(Row(1), ExerciseListSet::optionsButtonName);
    EXPECT_EQ(HeaderButtons(Row(0)), "1000000") << "opening another row's options closes these";
    EXPECT_EQ(HeaderButtons(Row(1)), "0111000");
}

// The queue shares the id -1 with a routine never saved: its rows must name it as the queue.
TEST_F(MainScreenTest, TheQueueHandsOverAsTheQueue) {
    AddExercise(1, "Plank");
    AddRoutine(20, {1});
    bed.store().QueueRoutineAdd(1);
    Show(Sorting::Routine);
    ASSERT_EQ(Top(Row(0)), "Queue");
    Tap(Entry(Row(0), 0), "ButtonOpen");
    Tap(Row(0), ExerciseListSet::optionsButtonName);
    Tap(Row(0), ExerciseListSet::editButtonName);
    Tap(Row(0), ExerciseListSet::optionsButtonName);
    Tap(Row(0), ExerciseListSet::saveButtonName);
    // Saving the queue makes a new routine, which gets the id after the highest one in use: 20 is
    // taken, so it is 21.
    EXPECT_EQ(opened, (std::vector<std::string>{"queue at 0", "edit queue", "edit routine 21 new"}));
}

TEST_F(MainScreenTest, QueueRemoveTakesOnlyTheFirstOccurrence) {
    AddExercise(1, "Plank");
    AddExercise(2, "Squat");
    // Plank is queued twice, around Squat. Removing by id alone would leave {2}, and removing the
    // last match would leave {1, 2}, so the expected {2, 1} tells the three apart.
    for (int id : {1, 2, 1})
        bed.store().QueueRoutineAdd(id);
    Show(Sorting::Routine);
    Tap(Entry(Row(0), 0), ExerciseListItem::optionsButtonName);
    Tap(Entry(Row(0), 0), ExerciseListItem::queueRemoveButtonName);
    EXPECT_EQ(bed.store().queueRoutine().exerciseIds, (std::vector<int>{2, 1}));
    EXPECT_EQ(Name(Entry(Row(0), 0)), "Squat");
}

TEST_F(MainScreenTest, HeaderTextsCountTheirMembers) {
    AddExercise(1, "Plank", {"core"});
    AddExercise(2, "Squat", {"legs", "core"});
    AddExercise(3, "Lunge");
    AddSet(10, {1}, 1, "One");
    AddSet(11, {1, 2, 3}, 2, "");
    AddSet(12, {}, 3, "Empty");
    Show(Sorting::Tag);
    ASSERT_EQ(List().ChildCount(), 3u);
    // Squat has both tags and is counted under each of them, so the three groups add up to 4
    // although there are only 3 exercises. The group of untagged exercises comes after the tags.
    EXPECT_EQ(Top(Row(0)) + " / " + Bottom(Row(0)), "core / 2 exercises");
    EXPECT_EQ(Top(Row(1)) + " / " + Bottom(Row(1)), "legs / 1 exercise");
    EXPECT_EQ(Top(Row(2)) + " / " + Bottom(Row(2)), "Untagged / 1 exercise");

    Show(Sorting::SavedSetsAsSets);
    std::vector<std::string> headers;
    for (const auto& row : List().Children())
        headers.push_back(Top(*row) + " / " + Bottom(*row) + " / " + HeaderButtons(*row));
    // The order of the sets is not what is tested here, so the texts are sorted before they are
    // compared.
    std::sort(headers.begin(), headers.end());
    EXPECT_EQ(headers, (std::vector<std::string>{
                           "Empty / There are no exercises in this set / 1000000",
                           "One / 1 repetition of 1 exercise / 1000000",
                           "Unnamed Exercise Set / 2 repetitions of 3 exercises / 1000000",
                       }));

    Show(Sorting::SavedSetsAsItems);
    std::vector<std::string> entries;
    for (const auto& row : List().Children())
        entries.push_back(Name(*row));
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Set: One", "Set: Unnamed set"})) << "empty sets left out";

    // This sorting builds no rows, and neither does a number passed in as a sorting below. The
    // rows of the sorting before must be gone as well.
    Show(Sorting::ExerciseType);
    EXPECT_EQ(List().ChildCount(), 0u);
    Show(static_cast<Sorting>(9));
    EXPECT_EQ(List().ChildCount(), 0u);
}

TEST_F(MainScreenTest, CollapsingIsStoredAndAnEmptyGroupStaysOpen) {
    AddExercise(1, "Plank");
    AddRoutine(20, {1});
    AddRoutine(21, {}, "Empty");
    // Both groups are stored as collapsed before the screen exists. Only the one with an entry may
    // keep that state.
    bed.preferences.SetInt("Routine-20-CollapsePreference", 1);
    bed.preferences.SetInt("Routine-21-CollapsePreference", 1);
    Show(Sorting::Routine);
    // The test leaves open which of the two routines comes first, so it finds them by their header
    // text.
    const bool firstIsFull = Top(Row(0)) == "Morning";
    Widget& morning = firstIsFull ? Row(0) : Row(1);
    Widget& empty = firstIsFull ? Row(1) : Row(0);
    EXPECT_TRUE(Shown(morning, ExerciseListSet::collapseArrowRightName));
    EXPECT_FALSE(Shown(morning, ExerciseListSet::collapseArrowDownName));
    EXPECT_FALSE(Entry(morning, 0).IsShown());
    EXPECT_TRUE(Shown(empty, ExerciseListSet::collapseArrowDownName));
    EXPECT_EQ(Bottom(empty), ExerciseListSet::emptyRoutine);
    EXPECT_EQ(bed.preferences.GetInt("Routine-21-CollapsePreference", -5), 0) << "the forced state is stored";

    Tap(morning, ExerciseListSet::collapseArrowRightName);
    EXPECT_TRUE(Entry(morning, 0).IsShown());
    EXPECT_EQ(bed.preferences.GetInt("Routine-20-CollapsePreference", -5), 0);
    // Tapping the arrow of a group without entries must not collapse it, or it would look as if it
    // were hiding something.
    Tap(empty, ExerciseListSet::collapseArrowDownName);
    EXPECT_TRUE(Shown(empty, ExerciseListSet::collapseArrowDownName)) << "no entries: nothing to toggle";
}

TEST_F(MainScreenTest, BuildingAListStoresNothingForGroupsNeverTouched) {
    AddExercise(1, "Plank", {"core"});
    AddRoutine(20, {1});
    // Show does not go through the sort bar, so these builds are no choice by the user. Any key
    // found afterwards would have been written by building the list itself.
    for (Sorting sorting : {Sorting::Tag, Sorting::Routine})
        Show(sorting);
    EXPECT_FALSE(bed.preferences.HasKey("core-CollapsePreference"));
    EXPECT_FALSE(bed.preferences.HasKey("Routine-20-CollapsePreference"));
    EXPECT_FALSE(bed.preferences.HasKey(MainInterface::sortingKey)) << "nothing chosen yet";
}

TEST_F(MainScreenTest, TheSortBarKeepsTheScrollPositionOfEachSorting) {
    AddExercise(1, "Plank");
    MainInterface& screen = Show(Sorting::LastDone);
    ExerciseListSortInterface& bar = screen.sortInterface();
    ScrollView& scroll = *screen.widgets().scrollView;
    std::vector<std::string> events;
    bar.beforeSorting.Add([&](Sorting s) { events.push_back("before " + ExerciseList::SortingName(s)); });
    bar.afterSorting.Add([&](Sorting s) { events.push_back("after " + ExerciseList::SortingName(s)); });

    // 1.0 is the top of the list. The position set here belongs to LastDone: Tag, which has none
    // yet, starts at the top, and going back to LastDone must bring 0.3 back.
    scroll.SetVerticalNormalizedPosition(0.3f);
    bar.SetSorting(Sorting::Tag);
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
    EXPECT_EQ(bed.preferences.GetString(MainInterface::sortingKey, ""), "Tag");
    bar.SetSorting(Sorting::LastDone);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.3f);

    events.clear();
    const size_t rowsBefore = screen.exerciseList().items().size();
    const auto* firstItem = screen.exerciseList().items()[0].get();
    // Choosing the sorting that is already shown only scrolls to the top and stores that position.
    // The event before sorting is still sent, but the one after it is not, as nothing was sorted
    // again.
    bar.SetSorting(Sorting::LastDone);
    EXPECT_EQ(events, (std::vector<std::string>{"before LastDone"}));
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
    EXPECT_EQ(screen.exerciseList().items()[0].get(), firstItem) << "no rebuild";
    EXPECT_EQ(screen.exerciseList().items().size(), rowsBefore);
    EXPECT_EQ(bed.preferences.GetFloat(MainInterface::ScrollPositionKey(Sorting::LastDone), -1), 1.0f);

    // Turning off the sorting shown switches to LastDone with both events.
    bar.SetSorting(Sorting::Tag);
    events.clear();
    // The list cannot stay in a sorting that is turned off. The tab of Tag leaves the bar too,
    // which is why four captions are expected below, and only the image of LastDone is white.
    screen.exerciseList().SetSortingEnabled(Sorting::Tag, false);
    EXPECT_EQ(events, (std::vector<std::string>{"before LastDone", "after LastDone"}));
    std::vector<std::string> captions;
    for (const auto& tab : screen.widgets().sortBar->Children())
        captions.push_back(tab->FindAs<Button>(ExerciseListSortInterface::buttonName)->caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"A-Z", "Last done", "Routines", "Sets"}));
    for (const auto& [sorting, image] : bar.buttonImages())
        EXPECT_EQ(dynamic_cast<Image*>(image.lock().get())->color,
                  sorting == Sorting::LastDone ? Color::White() : Color::Black());
}

TEST_F(MainScreenTest, AStoredSortingThatIsNoNameFallsBackToLastDone) {
    struct Case {
        const char* stored;
        Sorting expected;
        bool logged;
    };
    // Names must match exactly, with their case: "routine" is refused while "Routine" is accepted.
    // A number is accepted too, so "5" gives SavedSetsAsSets. An empty text counts as unknown and
    // is logged like a wrong name.
    for (const Case& c : {Case{"Tags", Sorting::LastDone, true}, Case{"routine", Sorting::LastDone, true},
                          Case{"Routine", Sorting::Routine, false},
                          Case{"5", Sorting::SavedSetsAsSets, false}, Case{"", Sorting::LastDone, true}}) {
        SCOPED_TRACE(c.stored);
        // The stored sorting is read when the screen is created, so each case needs a new one.
        // Show is not used here, because it would overwrite the sorting under test.
        main.reset();
        bed.log.entries.clear();
        bed.preferences.SetString(MainInterface::sortingKey, c.stored);
        EXPECT_EQ(Screen().exerciseList().sorting, c.expected);
        EXPECT_EQ(bed.log.Count(MainInterface::unknownSortingMessage), c.logged ? 1 : 0);
        if (c.logged) {
            // The fallback is written back, so the unknown value is gone from the preferences.
            EXPECT_EQ(bed.preferences.GetString(MainInterface::sortingKey, ""), "LastDone");
        }
    }
}

TEST_F(MainScreenTest, TitleButtonsAndPanelsFollowTheSortingAndTheStore) {
    MainInterface& screen = Show(Sorting::Routine);
    // Taken once and used through all the Shows below, which works because the screen and its
    // widgets are kept and only the list is rebuilt.
    const MainInterfaceWidgets& w = screen.widgets();
    EXPECT_TRUE(w.noExercisesPanel->IsShown()) << "no exercises wins in every sorting";
    EXPECT_FALSE(w.scrollView->IsShown());
    EXPECT_EQ(w.title->text, "Routines");
    EXPECT_TRUE(w.addRoutineButton->IsShown());

    AddExercise(1, "Plank");
    bed.store().QueueRoutineAdd(1);
    Show(Sorting::Routine);
    EXPECT_TRUE(w.noRoutinesPanel->IsShown()) << "the queue alone is no routine";
    EXPECT_FALSE(w.scrollView->IsShown());
    AddRoutine(20, {1});
    Show(Sorting::Routine);
    EXPECT_FALSE(w.noRoutinesPanel->IsShown());
    EXPECT_TRUE(w.scrollView->IsShown());

    Show(Sorting::SavedSetsAsSets);
    EXPECT_TRUE(w.noSavedExerciseSetsPanel->IsShown());
    EXPECT_EQ(w.title->text, "Sets");
    EXPECT_TRUE(w.addSavedExerciseSetButton->IsShown());
    EXPECT_FALSE(w.addRoutineButton->IsShown());
    Show(Sorting::SavedSetsAsItems);
    EXPECT_EQ(w.title->text, "Sets") << "left as the sorting before had it";
    EXPECT_TRUE(w.addSavedExerciseSetButton->IsShown());
}

TEST_F(MainScreenTest, AddingStoresTheRecordBeforeItsEditorOpens) {
    AddExercise(1, "Plank");
    MainInterface& screen = Show(Sorting::LastDone);
    screen.AddSavedExerciseSet();
    // Exercise 1 exists, so the set gets id 2 and the exercise added after it gets 3: both draw
    // from one numbering. Routines are numbered apart, so the first one gets 0.
    ASSERT_EQ(opened, (std::vector<std::string>{"edit set 2 new"}));
    const SavedExerciseSet* set = bed.store().GetSavedExerciseSet(2);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->defaultReps, 3);
    EXPECT_EQ(set->breakTime, 60);
    EXPECT_FALSE(set->autoContinue);
    // Reads the file rather than the store, to show that the new set has already been saved and
    // not just added in memory.
    EXPECT_NE(bed.ReadFile(ExerciseManager::savedExerciseSetFile).find("\"id\":2"), std::string::npos);

    screen.AddExercise();
    EXPECT_EQ(opened.back(), "edit exercise 3 new");
    EXPECT_EQ(bed.store().GetExercise(3)->type, Type::ConsistencyTime);
    screen.AddRoutine();
    EXPECT_EQ(opened.back(), "edit routine 0 new");
    // A new routine carries the present moment as its time of last being done, although it was
    // never played.
    EXPECT_EQ(bed.store().GetRoutine(0)->lastDone().InstantTicks(), bed.clock.UtcNowTicks());
}

TEST_F(MainScreenTest, EntriesAndHeadersHandOverIds) {
    AddExercise(1, "Plank");
    AddExercise(2, "Squat");
    AddSet(10, {2});
    AddRoutine(20, {1, 10});
    Show(Sorting::Routine);
    Tap(Entry(Row(0), 1), "ButtonOpen");
    Tap(Entry(Row(0), 1), ExerciseListItem::optionsButtonName);
    Tap(Entry(Row(0), 1), "ButtonEdit");
    Tap(Row(0), ExerciseListSet::optionsButtonName);
    Tap(Row(0), ExerciseListSet::statsButtonName);
    Tap(Row(0), ExerciseListSet::editButtonName);
    Show(Sorting::SavedSetsAsSets);
    Tap(Entry(Row(0), 0), "ButtonOpen");
    Tap(Entry(Row(0), 0), ExerciseListItem::optionsButtonName);
    Tap(Entry(Row(0), 0), "ButtonEdit");
    Show(Sorting::Alphabetical);
    Tap(Row(1), "ButtonOpen");
    EXPECT_EQ(opened,
              (std::vector<std::string>{"routine 20 at 1", "edit set 10", "log routine 20", "edit routine 20",
                                        "set 10 at 0", "edit exercise 2", "exercise 2"}));
    // Three of the ten taps only open options and record no place. The other seven are the seven
    // entries compared above.
    EXPECT_EQ(vibrator.requests.size(), 10u) << "every tap gives the short haptic tap";
}

TEST_F(MainScreenTest, AlphabeticalIgnoresCaseAndKeepsTheStoreOrderOfEqualNames) {
    AddExercise(1, "squat");
    AddExercise(2, "Plank");
    AddExercise(3, "SQUAT");
    AddExercise(4, "");
    Show(Sorting::Alphabetical);
    std::vector<std::string> names;
    for (const auto& row : List().Children())
        names.push_back(Name(*row));
    // The empty name sorts before all others and shows as the text for unnamed exercises. "squat"
    // and "SQUAT" are equal without case, so they stay in the store's order, id 1 before id 3.
    EXPECT_EQ(names,
              (std::vector<std::string>{ExerciseListItem::unnamedExercise, "Plank", "squat", "SQUAT"}));
    std::vector<std::string> stored;
    for (const auto& e : bed.store().GetExercises())
        stored.push_back(e->name);
    // Sorting the list for display must not cost the store any of its exercises.
    EXPECT_EQ(stored.size(), 4u);
}

} // namespace
