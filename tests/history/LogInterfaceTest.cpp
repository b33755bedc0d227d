/*
 * Drives the history screen's controller through the real navigation and checks what the user
 * would see. A test stores exercises, sessions, saved sets or routines, hands one of them to the
 * controller, opens the log screen, and reads back the labels, the list's blocks and the chart's
 * series. The fixture builds bare widgets first, then the list, the navigation, the services and
 * the controller on top of them. The hand-over has to be in place before the screen opens, and
 * going back clears it. Sessions are placed relative to a manual clock, so lengths and axis ends
 * can be compared exactly.
 */
#include "history/LogInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "HistoryTestBed.h"
#include "app/ScreenMounts.h"
#include "app/ScreenNavigator.h"
#include "app/layout/LogScreenLayout.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/SessionSet.h"
#include "navigation/InterfaceManager.h"
#include "support/ScreenServicesBed.h"

namespace {

using Type = Exercise::ExerciseType;

// The history screen on bare widgets: a main panel and the log panel with the parts the
// controller looks for, its list of detailed rows inside the scroll view.
class LogInterfaceTest : public ::testing::Test {
  protected:
    // The order matters: the controller is built from the log panel, the list, the navigator and
    // the services, so it comes last, and only then can it be attached and the main screen opened.
    // The widgets it looks up by name have to be in the tree by that time.
    LogInterfaceTest() {
        Widget& main = root->Add<Panel>("MainPanel");
        Widget& log = root->Add<Panel>("LogPanel");
        log.Add<Label>(LogInterface::nameLabelName);
        log.Add<Label>(LogInterface::descriptionLabelName);
        log.Add<Panel>(LogInterface::noSessionsPanelName).SetShown(false);
        auto& scroll = log.Add<ScrollView>(LogInterface::scrollName);
        // Builds the chart's inner widgets with the app's own layout code; the member bar and
        // range buttons that the tests look up by path below come from here.
        LogScreenLayout::BuildChart(scroll.Add<Panel>(ProgressChart::panelName));
        auto& container = scroll.Add<Container>("SessionList");
        Widget& loadMore = container.Add<Panel>("LoadMore");
        list = std::make_unique<SessionList>(
            container,
            SessionList::Templates{HistoryTestBed::SetTemplate(), HistoryTestBed::DetailedRowTemplate()},
            &loadMore,
            [this](Widget& row, SessionList&, std::weak_ptr<SessionListSet>) {
                // The factory keeps `this` and uses the bed's services for every row it makes, so
                // the list must not outlive the fixture.
                return std::make_shared<SessionListItemDetailed>(row, t.services);
            },
            t.services, &log);
        InterfacePanels panels;
        panels.mainPanel = &main;
        panels.logPanel = &log;
        manager.emplace(panels, safeArea);
        navigator.emplace(*manager, t.bed.log);
        screens.emplace(t.bed, t.mobileVibrate, *navigator);
        logInterface.emplace(log, *list, LogInterfaceServicesOf(screens->services));
        // The navigator is given the address of the object inside the optional. Emplacing
        // `logInterface` again after this would put a new controller where the attached one was.
        navigator->Attach(&*logInterface);
        navigator->OpenMainInterface();

        t.AddExercise(1, Type::StretchCount, "Squat");
        t.AddExercise(2, Type::EnduranceTime, "Plank");
        t.AddExercise(3, Type::EnduranceTime, "Other");
    }

    // `members` are exercise ids. The reference is taken before the move, because `set` is empty
    // afterwards; it stays good as long as the record itself has an owner.
    SavedExerciseSet& AddSavedSet(int id, std::vector<int> members, int reps, std::string name = "Circuit") {
        auto set = std::make_shared<SavedExerciseSet>();
        set->id = id;
        set->name = std::move(name);
        set->exerciseIds = std::move(members);
        set->defaultReps = reps;
        SavedExerciseSet& added = *set;
        t.store().SaveNewSavedExerciseSet(std::move(set));
        return added;
    }
    Routine& AddRoutine(int id, std::vector<int> members, std::string name = "Morning") {
        auto routine = std::make_shared<Routine>();
        routine->id = id;
        routine->name = std::move(name);
        routine->exerciseIds = std::move(members);
        Routine& added = *routine;
        t.store().SaveNewRoutine(std::move(routine));
        return added;
    }

    // Both may be handed over; the navigation hands one of them.
    void Open(Routine* routine, SavedExerciseSet* set) {
        // Both fields are written on each call, with nullopt and -1 standing for "none", so
        // nothing from an earlier opening is left over. They have to be set before OpenInterface,
        // since showing the screen is what uses them.
        logInterface->routine = routine ? std::optional(RoutineRef::Of(*routine)) : std::nullopt;
        logInterface->savedExerciseSetId = set ? set->id : -1;
        navigator->OpenInterface(Screen::Log);
    }
    Widget& LogPanel() const { return *root->Find("LogPanel"); }
    ProgressChart& Chart() { return logInterface->progressChart(); }
    // Each series of the chart: its name and the values it draws, oldest first.
    std::vector<std::pair<std::string, std::vector<double>>> Series() {
        // Reads through Visible rather than the raw points, so a test sees the values inside the
        // chosen range and not the ones the range cuts off.
        std::vector<std::pair<std::string, std::vector<double>>> all;
        for (const ChartSeries& s : Chart().chart()->series) {
            all.push_back({s.name, {}});
            for (const ChartPoint& p : Chart().chart()->Visible(s))
                all.back().second.push_back(p.y);
        }
        return all;
    }
    std::string MemberName() const {
        return LogPanel().FindAs<Label>("SessionListScroll/ChartPanel/MemberBar/MemberName")->text;
    }
    bool MemberBarShown() const {
        return LogPanel().Find("SessionListScroll/ChartPanel/MemberBar")->IsShownInHierarchy();
    }
    bool LogIsShown() const { return LogPanel().IsShown(); }
    bool MainIsShown() const { return root->Find("MainPanel")->IsShown(); }
    std::string Name() const { return logInterface->nameLabel()->text; }
    std::string Description() const { return logInterface->descriptionLabel()->text; }
    bool NoSessionsShown() const { return logInterface->noSessionsPanel()->IsShown(); }
    bool ListShown() const { return logInterface->scroll()->IsShown(); }

    // Each block: its header's value text, then the exercise names of its rows in the order shown.
    std::vector<std::vector<std::string>> Blocks() const {
        // The header text sits at index 0 and the rows follow, so a block with two sessions gives
        // three strings.
        std::vector<std::vector<std::string>> blocks;
        for (const auto& header : list->headers()) {
            blocks.push_back({header->valueLabel()->text});
            for (const auto& row : header->itemParent()->Children())
                blocks.back().push_back(
                    row->FindAs<Label>(SessionListItemDetailed::exerciseNameLabelName)->text);
        }
        return blocks;
    }

    // Members are destroyed in reverse order: the controller goes first, then the services,
    // navigation and list, and the widgets and the bed last. Each one is built from things
    // declared above it, so keep this order when adding a member.
    HistoryTestBed t;
    std::shared_ptr<Widget> root = Widget::Create<Panel>("Main");
    SafeArea safeArea;
    std::unique_ptr<SessionList> list;
    std::optional<InterfaceManager> manager;
    std::optional<ScreenNavigator> navigator;
    std::optional<ScreenServicesBed> screens;
    std::optional<LogInterface> logInterface;
};

// Neither a routine nor a set is handed over, so the fields hold nullopt and -1, and opening the
// log screen ends on the main screen instead.
TEST_F(LogInterfaceTest, OpenedWithNothingToShowItSendsTheUserBackToTheMainScreen) {
    Open(nullptr, nullptr);
    EXPECT_TRUE(MainIsShown());
    EXPECT_FALSE(LogIsShown());
}

TEST_F(LogInterfaceTest, TitleAndSizeOfTheRoutineOrSetAndTheNoSessionsPanel) {
    SavedExerciseSet& pair = AddSavedSet(10, {1, 2}, 1);
    SavedExerciseSet& triple = AddSavedSet(11, {1}, 3, "Squats");
    // A routine's members may be saved sets as well as exercises. Set 10 contributes its two
    // exercises once, because its repetitions are 1, and the two single exercises bring the total
    // to 4.
    Routine& fourSteps = AddRoutine(0, {10, 1, 2}); // 1, 2 from the set, then 1, 2
    Routine& single = AddRoutine(1, {2}, "Short");
    struct Case {
        const char* name;
        Routine* routine;
        SavedExerciseSet* set;
        std::string title, description;
    };
    // The cases cover both the singular and the plural of each counted word, and the last one
    // hands over a routine and a set together to fix which of them is shown.
    for (const Case& c : {
             Case{"a routine counts its expanded steps", &fourSteps, nullptr, "Routine: Morning",
                  "4 exercises"},
             Case{"one step", &single, nullptr, "Routine: Short", "1 exercise"},
             Case{"a saved set", nullptr, &pair, "Set: Circuit", "1 repetition of 2 exercises"},
             Case{"a saved set of one exercise", nullptr, &triple, "Set: Squats",
                  "3 repetitions of 1 exercise"},
             Case{"the routine wins when both are set", &single, &pair, "Routine: Short", "1 exercise"},
         }) {
        SCOPED_TRACE(c.name);
        Open(c.routine, c.set);
        EXPECT_TRUE(LogIsShown());
        EXPECT_EQ(Name(), c.title);
        EXPECT_EQ(Description(), c.description);
        EXPECT_TRUE(NoSessionsShown()) << "never done";
        EXPECT_FALSE(ListShown());
        EXPECT_TRUE(list->headers().empty());
        // Going back clears the hand-over and returns to the main screen, so the next case starts
        // from the same state as the first.
        logInterface->OnBack();
    }
}

TEST_F(LogInterfaceTest, ShowsTheRecognisedSetsNewestFirstWithTheirSessionsInTheOrderDone) {
    SavedExerciseSet& set = AddSavedSet(10, {1, 2}, 1);
    // The routine names Plank before Squat, while the workouts do Squat first. The blocks expected
    // below start with Squat, so the rows follow the order done and not the routine's order.
    Routine& routine = AddRoutine(0, {2, 1});
    // Two workouts three hours apart, each Squat, Other, Plank, a minute apart; the newer one
    // ends 10 minutes ago.
    for (double end : {190.0, 10.0}) {
        // Squat ends 10 minutes before `end` and lasts one minute, so the span from its start to
        // the end of Plank is 11 minutes, the length in the headers. The session of exercise 3
        // lies between them and must not show up as a row.
        t.AddSession(1, end + 10, 60);
        t.AddSession(3, end + 5, 60);
        t.AddSession(2, end, 60);
    }
    struct Case {
        const char* name;
        Routine* routine;
        SavedExerciseSet* set;
        std::string length;
    };
    for (const Case& c : {Case{"a routine", &routine, nullptr, "11 minute routine"},
                          Case{"a saved set", nullptr, &set, "11 minute set"}}) {
        SCOPED_TRACE(c.name);
        // Moves the scroll away from the top first; otherwise the check for 1.0 could pass without
        // the screen having reset it.
        logInterface->scroll()->SetVerticalNormalizedPosition(0.2f);
        Open(c.routine, c.set);
        EXPECT_FALSE(NoSessionsShown());
        EXPECT_TRUE(ListShown());
        EXPECT_EQ(logInterface->scroll()->VerticalNormalizedPosition(), 1.0f) << "scrolled to the top";
        EXPECT_EQ(Blocks(), (std::vector<std::vector<std::string>>{{c.length, "Squat", "Plank"},
                                                                   {c.length, "Squat", "Plank"}}))
            << "only the routine's or set's own sessions";
        // An ASSERT, because the lines below index both headers and would read past the end of a
        // shorter list.
        ASSERT_EQ(list->headers().size(), 2u);
        EXPECT_GT(list->headers()[0]->sessionSet->endTime().Ticks(),
                  list->headers()[1]->sessionSet->endTime().Ticks());
        EXPECT_EQ(list->headers()[0]->timeLabel()->text, "Today, 11:50");
        logInterface->OnBack();
    }
}

TEST_F(LogInterfaceTest, BackForgetsWhatItShowedAndEmptiesTheList) {
    Routine& routine = AddRoutine(0, {1});
    t.AddSession(1, 10, 60);
    Open(&routine, nullptr);
    ASSERT_EQ(list->headers().size(), 1u);
    // Counted just before the call, so taps from opening the screen don't disturb the comparison.
    const size_t taps = t.vibrator.requests.size();
    logInterface->ButtonVibrate();
    EXPECT_EQ(t.vibrator.requests.size(), taps + 1);

    logInterface->OnBack();
    EXPECT_TRUE(MainIsShown());
    EXPECT_FALSE(LogIsShown());
    EXPECT_EQ(logInterface->routine, std::nullopt);
    EXPECT_EQ(logInterface->savedExerciseSetId, -1);
    EXPECT_TRUE(list->headers().empty());

    navigator->OpenInterface(Screen::Log);
    EXPECT_TRUE(MainIsShown()) << "nothing handed over any more";
}

// Sets the hand-over fields by hand instead of calling Open, because the record has to disappear
// after the fields are filled and before the screen shows.
TEST_F(LogInterfaceTest, ARecordDeletedBetweenHandOverAndShowingSendsTheUserBackWithALogLine) {
    Routine& routine = AddRoutine(0, {1});
    SavedExerciseSet& set = AddSavedSet(10, {1, 2}, 1);
    struct Case {
        const char* name;
        Routine* routine;
        SavedExerciseSet* set;
        std::function<void()> remove;
        const char* logLine;
    };
    for (const Case& c : {
             Case{"routine", &routine, nullptr, [this] { t.store().RemoveRoutine(0); },
                  "The history screen was handed the routine 0, which no longer exists; back to the main "
                  "screen."},
             Case{"saved set", nullptr, &set, [this] { t.store().RemoveSavedExerciseSet(10); },
                  "The history screen was handed the saved set 10, which no longer exists; back to the main "
                  "screen."},
         }) {
        SCOPED_TRACE(c.name);
        logInterface->routine = c.routine ? std::optional(RoutineRef::Of(*c.routine)) : std::nullopt;
        logInterface->savedExerciseSetId = c.set ? c.set->id : -1;
        // From here on `c.routine` and `c.set` must not be read, since the store has been told to
        // let go of the record. What the screen is to find is already in the two fields.
        c.remove();
        navigator->OpenInterface(Screen::Log);
        EXPECT_TRUE(MainIsShown());
        EXPECT_FALSE(LogIsShown());
        // The text includes the record's id, and a count of exactly 1 also rules out a second line
        // from the way back to the main screen.
        EXPECT_EQ(t.bed.log.Count(c.logLine), 1);
        EXPECT_EQ(logInterface->routine, std::nullopt);
        EXPECT_EQ(logInterface->savedExerciseSetId, -1);
    }
}

// Opens the same routine twice, so the second opening has to undo the panel and list visibility
// left by the first.
TEST_F(LogInterfaceTest, TheListReturnsOnceTheRoutineHasBeenDone) {
    Routine& routine = AddRoutine(0, {1});
    Open(&routine, nullptr);
    ASSERT_TRUE(NoSessionsShown());
    logInterface->OnBack();

    t.AddSession(1, 10, 60);
    Open(&routine, nullptr);
    EXPECT_FALSE(NoSessionsShown());
    EXPECT_TRUE(ListShown());
    EXPECT_EQ(list->headers().size(), 1u);
}

} // namespace

namespace {

using Values = std::vector<std::pair<std::string, std::vector<double>>>;

TEST_F(LogInterfaceTest, AnExercisesHistoryShowsItsOwnSetsBelowItsChart) {
    // Two blocks of Squat: three sessions (1, 2, 3 repetitions), then two (1, 2); Plank between.
    t.AddBlocks(1, {2, 3});
    // Plank ends 30 minutes ago, between the newer Squat block (12 and 10 minutes ago) and the
    // older one (134 to 130). It counts neither in the 5 sessions nor in the blocks.
    t.AddSession(2, 30, 45);
    navigator->OpenExerciseHistory(1);
    ASSERT_TRUE(LogIsShown());
    EXPECT_EQ(Name(), "Exercise: Squat");
    EXPECT_EQ(Description(), "5 sessions");
    EXPECT_TRUE(ListShown());
    ASSERT_EQ(list->headers().size(), 2u);
    EXPECT_EQ(list->headers()[0]->valueLabel()->text,
              "2<color=#a0a0a0ff>x</color> 1-2 <color=#a0a0a0ff>reps</color>");
    // One value per set, oldest first. The older block has 1, 2 and 3 repetitions, so its best is
    // 3 and its total 6; the newer has 1 and 2, giving 2 and 3.
    EXPECT_EQ(Series(), (Values{{"Best", {3, 2}}, {"Total", {6, 3}}}));
    EXPECT_FALSE(MemberBarShown()) << "one exercise, nothing to step through";
    EXPECT_EQ(Chart().chart()->yAxis.title, "reps");
    // The axis is in Unix seconds. The division is done on integers before the cast, so a part of
    // a second is dropped on the expected side too.
    EXPECT_EQ(Chart().chart()->xAxis.max,
              static_cast<double>((t.bed.clock.UtcNowTicks() - DateTime::UnixEpochTicks) /
                                  DateTime::TicksPerSecond))
        << "the time axis ends now";

    logInterface->OnBack();
    EXPECT_EQ(logInterface->exerciseId, -1);
    EXPECT_TRUE(Chart().chart()->series.empty()) << "hiding lets go of the sets";

    // Never done: the no-sessions panel, which hides the chart with the list.
    navigator->OpenExerciseHistory(3);
    EXPECT_EQ(Name(), "Exercise: Other");
    EXPECT_EQ(Description(), "0 sessions");
    EXPECT_TRUE(NoSessionsShown());
    EXPECT_FALSE(ListShown());

    // Deleted before the screen shows: back to the main screen, with a log line.
    logInterface->OnBack();
    // No exercise was ever stored under 42, so the lookup fails just as it would for a deleted
    // one.
    logInterface->exerciseId = 42;
    navigator->OpenInterface(Screen::Log);
    EXPECT_TRUE(MainIsShown());
    EXPECT_TRUE(t.bed.log.Contains(
        "The history screen was handed the exercise 42, which no longer exists; back to the main screen."));
}

TEST_F(LogInterfaceTest, ASavedSetChartsItsMembersOneAtATimeOverItsOwnSets) {
    SavedExerciseSet& set = AddSavedSet(10, {1, 2}, 1);
    // Done as the set twice, and Squat once alone the day before (no part of the set's history).
    t.AddSession(1, 26 * 60, 60, 40);
    // Each round is one Squat and one Plank: 10 repetitions and 50 seconds in the older, 12 and 70
    // in the newer. The lone Squat has 40 repetitions, so it would stand out in the series if it
    // were counted.
    for (double end : {190.0, 10.0}) {
        t.AddSession(1, end + 5, 60, end > 100 ? 10 : 12);
        t.AddSession(2, end, end > 100 ? 50 : 70);
    }
    Open(nullptr, &set);
    EXPECT_TRUE(MemberBarShown());
    EXPECT_EQ(MemberName(), "Squat");
    // Best and total agree because each round holds a single session of the member.
    EXPECT_EQ(Series(), (Values{{"Best", {10, 12}}, {"Total", {10, 12}}}));
    Chart().NextMember();
    EXPECT_EQ(MemberName(), "Plank");
    EXPECT_EQ(Chart().chart()->yAxis.title, "time");
    EXPECT_EQ(Series(), (Values{{"Best", {50, 70}}, {"Total", {50, 70}}}));
    Chart().NextMember();
    EXPECT_EQ(MemberName(), "Squat") << "round again";
    // Steps back from the first member, so it has to wrap round to the last one.
    Chart().PreviousMember();
    EXPECT_EQ(MemberName(), "Plank");
}

TEST_F(LogInterfaceTest, TheRangeCutsTheChartAndStaysChosen) {
    const double day = 24 * 60;
    // The same number serves as the age in days and the length in seconds, so a value in the chart
    // tells which session it came from: 200 is the one done 200 days ago.
    for (double daysAgo : {500.0, 200.0, 10.0})
        t.AddSession(2, daysAgo * day, daysAgo);
    navigator->OpenExerciseHistory(2);
    EXPECT_EQ(Chart().Range(), ProgressRange::ThreeMonths);
    EXPECT_EQ(Series(), (Values{{"Best", {10}}, {"Total", {10}}}));
    Chart().SetRange(ProgressRange::OneYear);
    EXPECT_EQ(Series(), (Values{{"Best", {200, 10}}, {"Total", {200, 10}}}));
    Chart().SetRange(ProgressRange::All);
    EXPECT_EQ(Series(), (Values{{"Best", {500, 200, 10}}, {"Total", {500, 200, 10}}}));
    // With no fixed length, this range takes its start from the oldest point, which is first in
    // the series.
    EXPECT_EQ(Chart().chart()->xAxis.min, Chart().chart()->series[0].points[0].x) << "from the first point";
    auto* all = LogPanel().FindAs<Button>("SessionListScroll/ChartPanel/RangeBar/ButtonRangeAll");
    auto* year = LogPanel().FindAs<Button>("SessionListScroll/ChartPanel/RangeBar/ButtonRange1Year");
    EXPECT_EQ(all->color, ProgressChart::selectedRangeColor);
    EXPECT_NE(year->color, ProgressChart::selectedRangeColor);

    // Leaving empties the chart's series but not the chosen range, so reopening shows three points
    // and not the single one of the three-month range used at first.
    logInterface->OnBack();
    navigator->OpenExerciseHistory(2);
    EXPECT_EQ(Chart().Range(), ProgressRange::All);
    EXPECT_EQ(Series()[0].second.size(), 3u);

    // A range with nothing in it says so instead of drawing an empty grid.
    t.AddSession(1, 200 * day, 60, 5);
    logInterface->OnBack();
    navigator->OpenExerciseHistory(1);
    // The only Squat session is 200 days old, so three months hold no point although the exercise
    // has a history.
    Chart().SetRange(ProgressRange::ThreeMonths);
    EXPECT_FALSE(Chart().chart()->HasVisiblePoints());
    EXPECT_EQ(Chart().chart()->emptyText, "Nothing done in the last 3 months.");
}

} // namespace
