/*
 * Checks the session history list through the widgets it builds: how many sets each page shows,
 * the order and tint of rows, the texts in headers and rows, and what is left after clearing,
 * hiding or losing the container. A test fills a HistoryTestBed with an exercise and its sessions,
 * makes a list with one kind of row, and generates it either from an exercise id or from sets
 * queried from the store. Only after generating are there headers and rows to read. The helpers
 * walk the container's children, so they see the widget tree itself, while other checks read the
 * list's own records.
 */
#include "history/SessionList.h"

#include <gtest/gtest.h>

#include "HistoryTestBed.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/SessionSet.h"

namespace {

using Type = Exercise::ExerciseType;

// The headers shown, in order (the load-more panel left out).
std::vector<Widget*> Headers(const SessionList& list) {
    // The pointers are borrowed from the container, so they are good only until the list is next
    // rebuilt or cleared; callers fetch them again after each change.
    std::vector<Widget*> headers;
    for (const auto& child : list.container()->Children())
        if (child.get() != list.loadMoreSessionsPanel()) headers.push_back(child.get());
    return headers;
}

// Counts rows from the widget tree, not from sessionListItems(), so the paging test can check that
// the two agree.
size_t RowCount(const SessionList& list) {
    size_t rows = 0;
    for (Widget* header : Headers(list))
        rows += HistoryTestBed::RowsOf(*header).size();
    return rows;
}

// Tests position only, not visibility. The count check comes first so that ChildCount() - 1 is not
// evaluated for an empty container.
bool LoadMoreIsLast(const SessionList& list) {
    const Container& container = *list.container();
    return container.ChildCount() > 0 &&
           container.Child(container.ChildCount() - 1) == list.loadMoreSessionsPanel();
}

TEST(SessionListTest, PagesEndWithTheSetThatTakesTheirRowsPastTheTarget) {
    struct Case {
        const char* name;
        std::vector<int> sizes;
        // Running totals, not sets added per page: {3, 10, 12} means the presses add 7 and then 2.
        // The last entry has to cover all the sets, because the check after the loop expects one
        // more press to add nothing.
        std::vector<int> setsShownAfterEachPage; // the first page, then one entry per press
    };
    // Whole sets are added until the page's rows exceed its target, 20 on the first page and 50 on
    // later ones. With sets of 8, 16 rows is not enough and 24 is, so page one holds 3 sets. The
    // next page needs 7 more, since 6 give 48 and 7 give 56, making 10. Reaching the target
    // exactly does not end a page: after a set of 20, the set of 1 is still taken, giving 21.
    for (const Case& c : {
             Case{"three sets of 8: 24 rows on one page", {8, 8, 8}, {3}},
             Case{"four sets of 8: the fourth on the next page", {8, 8, 8, 8}, {3, 4}},
             Case{"one set larger than a page is shown whole", {30}, {1}},
             Case{"21 rows pass 20 with the first set", {21, 5}, {1, 2}},
             Case{"exactly 20 rows still take one more set", {20, 1, 1}, {2, 3}},
             Case{"later pages go past 50", {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}, {3, 10, 12}},
             Case{"no history at all", {}, {0}},
         }) {
        SCOPED_TRACE(c.name);
        HistoryTestBed t;
        t.AddExercise(1, Type::StretchCount);
        t.AddBlocks(1, c.sizes);
        auto list = t.MakeList(HistoryTestBed::Rows::Plain);
        list->GenerateListForExercise(1);
        // The list holds every set from the start; paging limits only what is displayed. A failed
        // ASSERT here leaves the whole test, so later cases do not run either.
        ASSERT_EQ(list->sessionSets().size(), c.sizes.size());

        for (size_t page = 0; page < c.setsShownAfterEachPage.size(); ++page) {
            if (page > 0) list->LoadMoreSessionSets();
            const int shown = c.setsShownAfterEachPage[page];
            int rows = 0;
            for (int i = 0; i < shown; ++i)
                rows += c.sizes[static_cast<size_t>(i)];
            EXPECT_EQ(list->sessionSetsShown(), shown) << "page " << page;
            EXPECT_EQ(Headers(*list).size(), static_cast<size_t>(shown)) << "page " << page;
            EXPECT_EQ(RowCount(*list), static_cast<size_t>(rows)) << "page " << page;
            EXPECT_EQ(list->sessionListItems().size(), static_cast<size_t>(rows)) << "page " << page;
            const bool more = shown < static_cast<int>(c.sizes.size());
            EXPECT_EQ(list->loadMoreSessionsPanel()->IsShown(), more) << "page " << page;
            // The panel's position matters only while it is shown, so it is not checked once the
            // last set is out.
            if (more) {
                EXPECT_TRUE(LoadMoreIsLast(*list)) << "page " << page;
            }
        }
        // Asking again once everything is shown adds nothing.
        const size_t before = RowCount(*list);
        list->LoadMoreSessionSets();
        EXPECT_EQ(RowCount(*list), before);
    }
}

TEST(SessionListTest, SetsRunNewestFirstAndRowsInTheOrderEachScreenAsksFor) {
    HistoryTestBed t;
    t.AddExercise(1, Type::StretchCount);
    t.AddBlocks(1, {3, 2});
    auto sets = t.store().Queries().GetSessionSets(1);
    auto list = t.MakeList(HistoryTestBed::Rows::Plain);

    struct Case {
        const char* name;
        bool orderZtoA;
        std::vector<std::vector<std::string>> rows; // repetitions count up in the order done
    };
    // Both cases use the same list, so the second also shows that generating replaces the earlier
    // content: leftovers would give 4 headers instead of 2. The flag turns round only the rows
    // inside a set; the set of 3 comes before the set of 2 either way.
    for (const Case& c : {Case{"exercise screen: newest first", true, {{"3", "2", "1"}, {"2", "1"}}},
                          Case{"history screen: in the order done", false, {{"1", "2", "3"}, {"1", "2"}}}}) {
        SCOPED_TRACE(c.name);
        list->GenerateListFromSets(sets, nullptr, nullptr, c.orderZtoA);
        EXPECT_EQ(list->orderFirstToLast(), c.orderZtoA);
        const auto headers = Headers(*list);
        ASSERT_EQ(headers.size(), c.rows.size());
        for (size_t h = 0; h < headers.size(); ++h) {
            std::vector<std::string> shown;
            for (Widget* row : HistoryTestBed::RowsOf(*headers[h]))
                shown.push_back(HistoryTestBed::ValueOf(*row));
            EXPECT_EQ(shown, c.rows[h]) << "set " << h;
        }
    }
    // The exercise's own list is the exercise screen's order.
    list->GenerateListForExercise(1);
    EXPECT_TRUE(list->orderFirstToLast());
    EXPECT_EQ(HistoryTestBed::ValueOf(*HistoryTestBed::RowsOf(*Headers(*list)[0])[0]), "3");
}

// The tint pattern restarts at each header instead of running on through the list. Sets of 3 and 2
// rows tell these apart: running on, the second set would start untinted, as the fourth row.
TEST(SessionListTest, BackgroundsAlternateWithinEachSetStartingTinted) {
    HistoryTestBed t;
    t.AddExercise(1, Type::StretchCount);
    t.AddBlocks(1, {3, 2});
    auto list = t.MakeList(HistoryTestBed::Rows::Plain);
    list->GenerateListForExercise(1);
    std::vector<std::vector<float>> alphas;
    for (Widget* header : Headers(*list)) {
        alphas.emplace_back();
        for (Widget* row : HistoryTestBed::RowsOf(*header))
            alphas.back().push_back(row->FindAs<Image>(SessionListItemBase::backgroundName)->color.a);
    }
    EXPECT_EQ(alphas, (std::vector<std::vector<float>>{{0.04f, 0.0f, 0.04f}, {0.04f, 0.0f}}));
    // The alphas above say nothing of the other channels, so this checks that the tint is white.
    // Using the literal name also ties backgroundName to the widget called "Background".
    const Color tint = HistoryTestBed::RowsOf(*Headers(*list)[0])[0]->FindAs<Image>("Background")->color;
    EXPECT_EQ(tint, (Color{1, 1, 1, 0.04f}));
}

TEST(SessionListTest, HeaderTextsFollowWhatTheSetsBelongTo) {
    HistoryTestBed t;
    t.AddExercise(1, Type::StretchCount);
    // 10:47 to 11:00 today, the clock standing at 12:00.
    t.AddSession(1, 72, 60, 4);
    // Ends 60 minutes before the clock, at 11:00, while the one above ends 72 minutes before, at
    // 10:48, having begun 60 seconds earlier. The idle minutes between them do not split the set.
    t.AddSession(1, 60, 60, 6);
    auto sets = t.store().Queries().GetSessionSets(1);
    ASSERT_EQ(sets.size(), 1u);
    Routine routine;
    routine.name = "Morning";
    SavedExerciseSet saved;
    saved.name = "Circuit";

    struct Case {
        const char* name;
        SavedExerciseSet* ses;
        Routine* routine;
        std::string value;
    };
    // The owner passed in decides the header's value. The length runs from the first start to the
    // last end, 10:47 to 11:00, so it is 13 minutes although only 2 were spent exercising. The
    // names "Morning" and "Circuit" do not appear in it.
    for (const Case& c : {Case{"the exercise's own sets: its result", nullptr, nullptr,
                               t.texts.GetResultLabel(sets[0].get(), StringTools::TotalTime::Include)},
                          Case{"a saved set's: its length", &saved, nullptr, "13 minute set"},
                          Case{"a routine's: its length", nullptr, &routine, "13 minute routine"}}) {
        SCOPED_TRACE(c.name);
        auto list = t.MakeList(HistoryTestBed::Rows::Plain);
        list->GenerateListFromSets(sets, c.ses, c.routine, false);
        ASSERT_EQ(list->headers().size(), 1u);
        const SessionListSet& header = *list->headers()[0];
        EXPECT_EQ(header.timeLabel()->text, "Today, 11:00");
        EXPECT_EQ(header.valueLabel()->text, c.value);
        // The first case's expected text is computed, not written out, so without this check two
        // empty strings would count as a match.
        EXPECT_FALSE(c.value.empty());
    }
}

TEST(SessionListTest, PlainRowTextsFollowTheExerciseCapabilities) {
    struct Case {
        Type type;
        std::string text;
    };
    // Each session lasts 75 seconds, shown as 1:15, with 12 repetitions and an amount of 20; the
    // type picks which of these appear. Type 9 gets no text of its own, so the row keeps what its
    // template held.
    for (const Case& c : {Case{Type::EnduranceTime, "1:15"}, Case{Type::PracticeTime, "1:15"},
                          Case{Type::ConsistencyTime, "1:15"}, Case{Type::EnduranceCount, "12"},
                          Case{Type::StretchCount, "12"}, Case{Type::EnduranceAmount, "12x20lb"},
                          Case{static_cast<Type>(9), "template text"}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        HistoryTestBed t;
        t.AddExercise(1, c.type).amountSuffix = "lb";
        t.AddSession(1, 60, 75, 12, 20);
        auto list =
            t.MakeList(HistoryTestBed::Rows::Plain, HistoryTestBed::PlainRowTemplate("template text"));
        list->GenerateListForExercise(1);
        ASSERT_EQ(list->sessionListItems().size(), 1u);
        EXPECT_EQ(list->sessionListItems()[0]->valueLabel()->text, c.text);
    }
}

TEST(SessionListTest, DetailedRowTextsNameTheExerciseAndTheClockTime) {
    struct Case {
        Type type;
        std::string value;
        bool logged;
    };
    // Unlike the plain rows, EnduranceCount adds the time here, "12 in 1:15". Type -1 leaves the
    // template's value text and logs one message, while name and clock time are still filled in.
    // The bed is new for each case, so the log count starts from zero.
    for (const Case& c :
         {Case{Type::EnduranceTime, "1:15", false}, Case{Type::PracticeTime, "1:15", false},
          Case{Type::ConsistencyTime, "1:15", false}, Case{Type::EnduranceCount, "12 in 1:15", false},
          Case{Type::StretchCount, "12", false}, Case{Type::EnduranceAmount, "12x20kg", false},
          Case{static_cast<Type>(-1), "template text", true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        HistoryTestBed t;
        t.AddExercise(1, c.type, "Plank");
        t.AddSession(1, 65, 75, 12, 20); // ends at 10:55
        auto list =
            t.MakeList(HistoryTestBed::Rows::Detailed, HistoryTestBed::DetailedRowTemplate("template text"));
        list->GenerateListForExercise(1);
        ASSERT_EQ(list->sessionListItems().size(), 1u);
        // The cast to a reference throws if the row is of another kind, so a wrong row type fails
        // the test here instead of reading a bad pointer.
        auto& row = dynamic_cast<SessionListItemDetailed&>(*list->sessionListItems()[0]);
        EXPECT_EQ(row.valueLabel()->text, c.value);
        EXPECT_EQ(row.exerciseNameLabel()->text, "Plank");
        EXPECT_EQ(row.dateLabel()->text, "10:55");
        EXPECT_EQ(t.bed.log.Count("don't know what to show yet!"), c.logged ? 1 : 0);
    }
}

TEST(SessionListTest, ASessionWhoseExerciseIsGoneShowsEmptyTexts) {
    HistoryTestBed t;
    t.AddExercise(1, Type::StretchCount);
    t.AddSession(1, 60, 75, 12);
    auto sets = t.store().Queries().GetSessionSets(1);
    // A stray session the store would normally have removed with its exercise.
    sets[0]->sessions[0]->exerciseId = 77;
    for (auto rows :
         {HistoryTestBed::Rows::Plain, HistoryTestBed::Rows::Detailed, HistoryTestBed::Rows::Editable}) {
        // The template starts with text so that an empty label proves the row was overwritten, in
        // contrast to an unknown type, which leaves the template text standing.
        auto list = t.MakeList(rows, rows == HistoryTestBed::Rows::Detailed
                                         ? HistoryTestBed::DetailedRowTemplate("template text")
                                         : nullptr);
        list->GenerateListFromSets(sets, nullptr, nullptr, true);
        ASSERT_EQ(list->sessionListItems().size(), 1u);
        EXPECT_EQ(list->sessionListItems()[0]->valueLabel()->text, "");
        if (auto* detailed = dynamic_cast<SessionListItemDetailed*>(list->sessionListItems()[0].get())) {
            EXPECT_EQ(detailed->exerciseNameLabel()->text, "");
            EXPECT_EQ(detailed->dateLabel()->text, "");
        }
    }
}

TEST(SessionListTest, ClearingLeavesOnlyTheLoadMorePanelAndKeepsTheSets) {
    HistoryTestBed t;
    t.AddExercise(1, Type::StretchCount);
    t.AddBlocks(1, {8, 8, 8, 8});
    auto list = t.MakeList(HistoryTestBed::Rows::Plain);
    Routine routine;
    auto sets = t.store().Queries().GetSessionSets(1);
    // Passes a routine and false for the order so that both differ from what ClearList() must
    // restore: no routine, and newest first.
    list->GenerateListFromSets(sets, nullptr, &routine, false);
    list->ClearList();
    EXPECT_EQ(list->container()->ChildCount(), 1u);
    EXPECT_TRUE(list->loadMoreSessionsPanel()->IsShown());
    EXPECT_EQ(list->sessionSetsShown(), 0);
    EXPECT_TRUE(list->sessionListItems().empty());
    EXPECT_EQ(list->routine(), nullptr);
    EXPECT_TRUE(list->orderFirstToLast());
    // All 4 sets stay, although only 3 had been displayed.
    EXPECT_EQ(list->sessionSets().size(), 4u);
}

TEST(SessionListTest, HidingTheScreenEmptiesTheListAndShowingRebuildsFromTheFirstPage) {
    HistoryTestBed t;
    t.AddExercise(1, Type::StretchCount);
    t.AddBlocks(1, {8, 8, 8, 8});
    auto list = t.MakeList(HistoryTestBed::Rows::Plain);
    // What the exercise screen does each time it is shown.
    t.screen->onShown.Add([&] { list->GenerateListForExercise(1); });
    list->GenerateListForExercise(1);
    list->LoadMoreSessionSets();
    ASSERT_EQ(list->sessionSetsShown(), 4);

    t.screen->SetShown(false);
    EXPECT_EQ(list->container()->ChildCount(), 1u);
    EXPECT_TRUE(list->sessionListItems().empty());
    t.screen->SetShown(true);
    // Back to 3 sets, not the 4 reached before hiding: the pages loaded by pressing are not
    // remembered.
    EXPECT_EQ(list->sessionSetsShown(), 3);
    EXPECT_TRUE(LoadMoreIsLast(*list));
}

TEST(SessionListTest, KeepsTheSetsItWasGivenWhenTheStoreRegroups) {
    HistoryTestBed t;
    t.AddExercise(1, Type::StretchCount);
    t.AddBlocks(1, {2});
    auto list = t.MakeList(HistoryTestBed::Rows::Plain);
    list->GenerateListForExercise(1);
    // Holding this copy keeps the old set alive, so the last check compares two sets that exist at
    // the same time.
    const auto shownSet = list->sessionSets()[0];
    t.AddSession(1, 1, 60, 9); // joins the same block in the store's new grouping
    EXPECT_EQ(list->sessionSets()[0], shownSet);
    EXPECT_EQ(shownSet->sessions.size(), 2u);
    EXPECT_EQ(list->sessionListItems().size(), 2u);
    EXPECT_NE(t.store().Queries().GetSessionSets(1)[0], shownSet);
}

TEST(SessionListTest, SkipsMissingSetsAndSurvivesItsContainerGoing) {
    HistoryTestBed t;
    t.AddExercise(1, Type::StretchCount);
    t.AddBlocks(1, {2});
    auto list = t.MakeList(HistoryTestBed::Rows::Plain);
    auto sets = t.store().Queries().GetSessionSets(1);
    sets.insert(sets.begin(), nullptr);
    list->GenerateListFromSets(sets, nullptr, nullptr, true);
    EXPECT_EQ(list->headers().size(), 1u);
    // The missing set gets no header but still counts as shown, so this number is a position in
    // sessionSets() and can be higher than the number of headers.
    EXPECT_EQ(list->sessionSetsShown(), 2);

    t.screen.reset(); // the whole tree goes, the list stays
    // These calls have no checks of their own: the point is that each returns with the container
    // gone. The null container() at the end shows that the list notices the loss and does not keep
    // the container alive.
    list->GenerateListForExercise(1);
    list->SetActiveEditButtons(false);
    list->Update();
    list->ClearList();
    EXPECT_EQ(list->container(), nullptr);
}

} // namespace
