/*
 * Builds the history list from its real layout and works it through clicks, presses and clock
 * steps, then checks the widgets, the session records and the stored file. Sessions go into the
 * test bed first, the layout makes the list inside a given panel, and generating the list for an
 * exercise creates the rows that the tests look up by path. Holding a button depends on time, so
 * those steps move the bed's clock and then update the list. The last test joins the same kind of
 * list to the history screen and the navigator, to check how a routine is handed over and let go.
 */
#include "app/layout/SessionListLayout.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/ScreenMounts.h"
#include "app/ScreenNavigator.h"
#include "app/layout/LogScreenLayout.h"
#include "app/layout/Theme.h"
#include "data/Routine.h"
#include "history/HistoryTestBed.h"
#include "navigation/InterfaceManager.h"
#include "platform/ui/ScrollView.h"
#include "support/ScreenServicesBed.h"

namespace {

using Type = Exercise::ExerciseType;

// The real row layout and its bindings, driven by the widget events the renderer raises.
class SessionListLayoutTest : public ::testing::Test {
  protected:
    SessionListLayoutTest() {
        // The layout looks for exactly this pair of containers in the panel it is given and makes
        // no list without them.
        exercisePanel->Add<ScrollView>("SessionListScroll").Add<Container>("SessionList");
        t.AddExercise(1, Type::StretchCount);
    }

    // The button is looked up anew at each call because a delete rebuilds the rows. A missing row
    // or button throws, since a reference cannot be null, and the test then fails with the path in
    // its message.
    Button& ButtonOf(const std::string& path, size_t row = 0) {
        Widget* widget = list->sessionListItems().at(row)->row();
        Button* button = widget ? widget->FindAs<Button>(path) : nullptr;
        if (!button) throw std::runtime_error("no button " + path);
        return *button;
    }
    // Casting to a reference throws if the row is of another kind, so a wrong row type fails at
    // once.
    SessionListItem& Row(size_t index = 0) {
        return dynamic_cast<SessionListItem&>(*list->sessionListItems().at(index));
    }

    HistoryTestBed t;
    std::shared_ptr<Widget> exercisePanel = Widget::Create<Panel>("ExercisePanel");
    SessionListLayout::ModifySteps steps;
    // Declared last so that it is destroyed first, while the panel and the services it was made
    // with still exist.
    std::unique_ptr<SessionList> list;
};

TEST_F(SessionListLayoutTest, ACorrectionsDeleteIsRedLikeTheEditors) {
    t.AddSession(1, 60, 60, 6);
    list = SessionListLayout::CreateExerciseSessionList(*exercisePanel, t.services, steps);
    ASSERT_NE(list, nullptr);
    list->GenerateListForExercise(1);
    for (const std::string& path : {std::string(SessionListItem::editPanelName) + "/ButtonDelete",
                                    std::string(SessionListItem::deletePanelName) + "/ButtonConfirmDelete"})
        EXPECT_EQ(ButtonOf(path).color, Theme::deleteColor) << path;
}

TEST_F(SessionListLayoutTest, ARowIsCorrectedAndDeletedThroughItsButtons) {
    t.AddSession(1, 70, 60, 4);
    // The second argument is how many minutes ago the session was, so 60 is newer than 70 and
    // becomes row 0. The reference lets the test watch the record change while the button is held.
    Session& newest = t.AddSession(1, 60, 60, 6);
    const int newestId = newest.id; // the record goes with the delete
    list = SessionListLayout::CreateExerciseSessionList(*exercisePanel, t.services, steps);
    ASSERT_NE(list, nullptr);
    list->GenerateListForExercise(1);

    ButtonOf(std::string(SessionListLayout::lineName) + "/" + SessionListItem::editButtonName).Click();
    EXPECT_TRUE(Row().editPanel()->IsShown());
    EXPECT_FALSE(Row().editTimeButton()->IsShown()) << "a stretch has no time to correct";
    ButtonOf(std::string(SessionListItem::editPanelName) + "/" + SessionListItem::editCountButtonName)
        .Click();
    ASSERT_TRUE(Row().editCountPanel()->IsShown());

    Button& plusOne = ButtonOf(std::string(SessionListItem::editCountPanelName) + "/" +
                               SessionListLayout::ModifyButtonName("Count", 1));
    // The press itself counts at once, taking 6 to 7, before any time has passed.
    plusOne.PressDown();
    EXPECT_EQ(newest.repetitions, 7);
    // 28 steps of 0.02 s make 0.56 s, enough for one repeat and too short for a second, so the
    // count reaches 8.
    for (int frame = 0; frame < 28; ++frame) {
        t.bed.clock.StepFrame(0.02); // 0.56 s: the first repeat, just over 0.5 s after the press
        list->Update();
    }
    plusOne.Release();
    // Another half second passes with the button up. The count staying at 8 shows that the release
    // ended the repeating.
    t.bed.clock.StepFrame(0.5);
    list->Update();
    EXPECT_EQ(newest.repetitions, 8);
    EXPECT_EQ(Row().valueLabel()->text, "8");

    ButtonOf(std::string(SessionListItem::editCountPanelName) + "/ButtonDone").Click();
    EXPECT_FALSE(Row().editCountPanel()->IsShown());
    // Reads the file back instead of the store in memory, so the correction is known to have been
    // saved and not just shown.
    const auto stored = t.bed.LoadedFromDisk<Session>("sessions.data");
    ASSERT_TRUE(stored && stored->Find(newestId));
    EXPECT_EQ(stored->Find(newestId)->repetitions, 8);

    ButtonOf(std::string(SessionListLayout::lineName) + "/" + SessionListItem::editButtonName).Click();
    // The first delete button just opens the question, and the record goes with the confirming
    // one. After that the reference to the session must not be used, so the checks go by the
    // copied id.
    ButtonOf(std::string(SessionListItem::editPanelName) + "/ButtonDelete").Click();
    ASSERT_TRUE(Row().deletePanel()->IsShown());
    ButtonOf(std::string(SessionListItem::deletePanelName) + "/ButtonConfirmDelete").Click();
    EXPECT_EQ(t.store().GetSession(newestId), nullptr);
    EXPECT_EQ(list->sessionListItems().size(), 1u) << "rebuilt without it";
}

TEST_F(SessionListLayoutTest, EachSetIsOneBlockThatShowsItsValueOnceAndEndsWithItsSeparator) {
    // Five minutes apart falls into one set, two days apart into two. Newer sets come first, so
    // header 0 has today's two rows and header 1 the single old one, whose row is item 2 with the
    // value 9.
    t.AddSession(1, 2 * 24 * 60, 60, 9); // two days ago: a set of one
    t.AddSession(1, 10, 60, 12);         // today: a set of two
    t.AddSession(1, 5, 60, 10);
    list = SessionListLayout::CreateExerciseSessionList(*exercisePanel, t.services, steps);
    list->GenerateListForExercise(1);
    ASSERT_EQ(list->headers().size(), 2u);
    for (const auto& header : list->headers()) {
        Widget* block = header->header();
        ASSERT_TRUE(block && header->itemParent());
        // The separator has to stay the last child, and the rows' parent before it, or the line
        // would be drawn among the rows of its own set.
        const Widget* last = block->Child(block->ChildCount() - 1);
        EXPECT_EQ(last->Name(), SessionListLayout::separatorName) << "the separator ends the block";
        EXPECT_LT(header->itemParent()->GetSiblingIndex(), last->GetSiblingIndex()) << "after the rows";
    }
    EXPECT_TRUE(list->headers()[0]->valueLabel()->IsShown()) << "a set of two: the total, then each";
    EXPECT_FALSE(list->headers()[1]->valueLabel()->IsShown()) << "a set of one: the row alone says it";
    EXPECT_EQ(list->sessionListItems()[2]->valueLabel()->text, "9");
    for (const auto& item : list->sessionListItems())
        EXPECT_TRUE(item->background()->background) << "a row's tint lies behind it, not above it";
}

TEST_F(SessionListLayoutTest, TheLoadMoreButtonAddsAPageAndHidesWhenAllIsShown) {
    // Four blocks are more than the first page holds, which is why the button shows at first. One
    // click brings the rest, and with all four sets shown there is nothing left to load.
    t.AddBlocks(1, {8, 8, 8, 8});
    list = SessionListLayout::CreateExerciseSessionList(*exercisePanel, t.services, steps);
    list->GenerateListForExercise(1);
    // The same panel is checked after the click, so adding a page hides it and must not replace
    // it.
    Widget* loadMore = list->loadMoreSessionsPanel();
    ASSERT_TRUE(loadMore && loadMore->IsShown());
    loadMore->FindAs<Button>(SessionListLayout::loadMoreButtonName)->Click();
    EXPECT_EQ(list->sessionSetsShown(), 4);
    EXPECT_FALSE(loadMore->IsShown());
}

TEST_F(SessionListLayoutTest, AnExerciseLayoutWithoutRoomForTheListGetsNoneAndALogLine) {
    // A panel without the containers gives null and one log line instead of an exception, so
    // callers have to check the result before using the list.
    auto bare = Widget::Create<Panel>("ExercisePanel");
    EXPECT_EQ(SessionListLayout::CreateExerciseSessionList(*bare, t.services, steps), nullptr);
    EXPECT_EQ(t.bed.log.Count(
                  "The exercise screen has no container SessionListScroll/SessionList for its history list."),
              1);
}

TEST_F(SessionListLayoutTest, TheHistoryScreenShowsDetailedRowsAndItsBackButtonLeaves) {
    auto root = Widget::Create<Panel>("Main");
    Widget& main = root->Add<Panel>("MainPanel");
    Widget& logPanel = root->Add<Panel>("LogPanel");
    SafeArea safeArea;
    InterfacePanels panels;
    panels.mainPanel = &main;
    panels.logPanel = &logPanel;
    InterfaceManager manager(panels, safeArea);
    ScreenNavigator navigator(manager, t.bed.log);
    ScreenServicesBed screens(t.bed, t.mobileVibrate, navigator);
    LogScreenLayout::LogScreen screen =
        LogScreenLayout::Create(logPanel, t.services, LogInterfaceServicesOf(screens.services));
    // The navigator hands the routine to the attached screen, so this has to come before the
    // history is opened.
    navigator.Attach(screen.logInterface.get());
    navigator.OpenMainInterface();

    auto routine = std::make_shared<Routine>();
    routine->id = 0;
    routine->name = "Morning";
    routine->exerciseIds = {1};
    // The reference is taken before the pointer is moved into the store, because the local pointer
    // is not to be relied on afterwards.
    Routine& morning = *routine;
    t.store().SaveNewRoutine(std::move(routine));
    // Exercise 1 belongs to the routine, so its one session is the one row the routine's history
    // shows.
    t.AddSession(1, 10, 60, 5);

    navigator.OpenRoutineHistory(RoutineRef::Of(morning));
    EXPECT_EQ(screen.logInterface->nameLabel()->text, "Routine: Morning");
    ASSERT_EQ(screen.sessionList->sessionListItems().size(), 1u);
    EXPECT_NE(dynamic_cast<SessionListItemDetailed*>(screen.sessionList->sessionListItems()[0].get()),
              nullptr);

    // Leaving must also clear the routine held by the log screen, not just swap the panels, so the
    // screen does not keep it while hidden.
    logPanel.FindAs<Button>(LogScreenLayout::backButtonPath)->Click();
    EXPECT_TRUE(main.IsShown());
    EXPECT_FALSE(logPanel.IsShown());
    EXPECT_EQ(screen.logInterface->routine, std::nullopt);
}

} // namespace
