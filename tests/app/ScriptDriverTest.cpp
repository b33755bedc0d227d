/*
 * Checks the script language that drives the app without a user, in two stages: path lookup and
 * parsing as plain functions first, then parsed commands run against a live headless app. The
 * fixture starts the app with an empty script, adds a panel of test widgets to its scene and
 * records what their events raise. Its Run helper parses a text and gives the lines to a new
 * driver, so state carries from one script to the next through the app while frame counts restart
 * with a driver's own first frame. Results are read from the output and error streams, which keep
 * growing until a test clears them.
 */
#include "app/ScriptDriver.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/App.h"
#include "app/AppServices.h"
#include "app/ScreenControllers.h"
#include "app/ScriptedPlatform.h"
#include "platform/FrameClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Chart.h"
#include "platform/ui/DragList.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "support/TempFolder.h"

namespace {

// An index counts siblings of the same name, not children. The second Entry is the third child of
// List, after Header, yet its path is Entry[1]. Without an index the first match is taken, so
// Entry and Entry[0] are the same row.
TEST(ScriptDriverTest, PathsNameRowsOfOneNameByTheirIndex) {
    auto root = Widget::Create("Main");
    Widget& list = root->Add<Widget>("MainPanel").Add<Widget>("List");
    Label& first = list.Add<Widget>("Entry").Add<Label>("Name", "Push-ups");
    list.Add<Label>("Header");
    Label& second = list.Add<Widget>("Entry").Add<Label>("Name", "Squats");

    // The paths start below the root, so the root's own name finds nothing. An index past the end,
    // one that is not a number, an empty one, a negative one and an empty path segment all give
    // null, not the nearest match.
    const std::vector<std::pair<std::string, const Widget*>> cases = {
        {"MainPanel/List/Entry/Name", &first},
        {"MainPanel/List/Entry[0]/Name", &first},
        {"MainPanel/List/Entry[1]/Name", &second},
        {"MainPanel/List/Entry[2]/Name", nullptr},
        {"MainPanel/List/Entry[x]/Name", nullptr},
        {"MainPanel/List/Entry[]/Name", nullptr},
        {"MainPanel/List/Entry[-1]", nullptr},
        {"MainPanel//List", nullptr},
        {"MainPanel/List/", nullptr},
        {"", nullptr},
        {"Main", nullptr},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(FindByScriptPath(*root, path), expected) << path;
}

TEST(ScriptDriverTest, ParsingKeepsTextsAsTheyStandAndChecksArguments) {
    std::vector<ScriptLine> lines;
    std::string error;
    // The comment line yields no entry but still counts, so tap is entry 0 with number 2. Unquoted
    // text loses the spaces around it, and tap's argument loses its carriage return, but the two
    // spaces inside "two  words" stay. Quotes are the way to write an empty text or one with
    // spaces at its ends.
    ASSERT_TRUE(ScriptDriver::Parse("  # comment\n\ttap  A/B \r\nexpect A/C   two  words \nexpect A/D \"\"\n"
                                    "expect A/E \" padded \"\nswipe 1 2 3 4\n",
                                    "s", lines, error))
        << error;
    // The size is asserted, not just expected, because the lines below index up to entry 4.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].number, 2);
    EXPECT_EQ(lines[0].arguments.words, (std::vector<std::string>{"A/B"}));
    EXPECT_EQ(lines[1].arguments.text, "two  words");
    EXPECT_EQ(lines[2].arguments.text, "");
    EXPECT_EQ(lines[3].arguments.text, " padded ");
    EXPECT_EQ(lines[4].arguments.words.size(), 4u);

    // Errors carry the script's name and a line number counted from 1 with blank lines included,
    // so the wait after two empty lines is reported at s:3. Command names are case-sensitive: Tap
    // is unknown although tap exists.
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"swipe 1 2 3\n", "s:1: usage: swipe X1 Y1 X2 Y2 [SECONDS]"},
             {"\n\nwait\n", "s:3: usage: wait SECONDS"},
             {"Tap A\n", "s:1: unknown command 'Tap'"},
         }) {
        EXPECT_FALSE(ScriptDriver::Parse(text, "s", lines, error));
        EXPECT_EQ(error, message);
    }
}

} // namespace

namespace {

// The widget commands on a panel of test widgets, added to the scene of an app that ran an
// empty script: what they raise, and what they refuse.
class ScriptCommandsTest : public ::testing::Test {
  protected:
    // The app must have run before the panel is added, since the widgets go into the scene of the
    // app that was started. ASSERT_EQ ends the set-up if that run fails, so no test body works
    // with a scene that is not there.
    void SetUp() override {
        temp.Write("empty.script", "");
        AppEnvironment environment;
        environment.log = &sink;
        environment.out = &out;
        environment.err = &err;
        app = std::make_unique<App>(std::move(environment));
        ASSERT_EQ(app->Run({"--headless", "--data-dir", temp.PathOf("data"), "--script",
                            temp.PathOf("empty.script")}),
                  App::exitOk);
        // The widget pointers kept here point into the app's scene, and the callbacks write into
        // the fixture's vectors. Tests can therefore compare the exact order in which events were
        // raised.
        Widget& panel = app->scene()->Add<Widget>("TestPanel");
        input = &panel.Add<InputField>("Input");
        input->onEndEdit.Add([this](const std::string& text) { edits.push_back(text); });
        held = &panel.Add<Button>("Held", "+");
        held->onPressDown.Add([this] { events.push_back("down"); });
        held->onRelease.Add([this] { events.push_back("up"); });
        list = &panel.Add<DragList>("List");
        for (const char* name : {"A", "B", "C"})
            list->Add<Label>("Row", name);
        list->onDropped.Add([this](const DragList::DropEvent& e) {
            events.push_back("drop " + std::to_string(e.fromIndex) + ">" + std::to_string(e.toIndex));
        });
        scroll = &panel.Add<ScrollView>("Scroll");
    }
    // False means either a parse error or a command that failed. Both leave their message in err,
    // so a test that expects a failure must also check the text. Every call builds a new driver,
    // which costs one frame before its first command.
    bool Run(const std::string& script) {
        std::vector<ScriptLine> lines;
        std::string error;
        if (!ScriptDriver::Parse(script, "t", lines, error)) {
            err << error;
            return false;
        }
        TranscriptLog log(sink);
        ScriptDriver driver(*app, *app->scriptedPlatform(), log, out, err);
        return driver.Run(lines);
    }

    TempFolder temp;
    // The environment holds plain pointers to sink, out and err. They are declared before app
    // because members are destroyed in reverse order, which lets them outlive it.
    RecordingLog sink;
    std::ostringstream out, err;
    std::unique_ptr<App> app;
    InputField* input = nullptr;
    Button* held = nullptr;
    DragList* list = nullptr;
    ScrollView* scroll = nullptr;
    std::vector<std::string> edits, events;
};

TEST_F(ScriptCommandsTest, WidgetCommandsRaiseTheWidgetsEvents) {
    // The count is taken as a difference because the set-up's empty script has already run frames
    // on the same clock.
    const int framesBefore = app->services()->frameClock.FrameCount();
    // The drag takes row 0 of A, B, C to index 2, giving B, C, A, which is why Row[2] is then
    // expected to read A. The expect and dump lines add no frame to the sum at the end.
    ASSERT_TRUE(Run("type TestPanel/Input 12 kg\npress TestPanel/Held\nwait 0.5\nrelease TestPanel/Held\n"
                    "drag TestPanel/List 0 2\nscroll TestPanel/Scroll 0.25\n"
                    "expect TestPanel/List/Row[2] A\ndump TestPanel/Scroll\n"))
        << err.str();
    EXPECT_EQ(edits, (std::vector<std::string>{"12 kg"}));
    EXPECT_EQ(input->text, "12 kg");
    // Typing ends the edit as well: the end-edit event came once with the whole text, and the
    // field does not keep the focus.
    EXPECT_FALSE(input->focused);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "drop 0>2"}));
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.25f);
    EXPECT_EQ(out.str(), "Scroll scroll at 0.25\n");
    // The driver's first frame, one after each widget command (two for the drag), and 30 waited.
    EXPECT_EQ(app->services()->frameClock.FrameCount() - framesBefore, 1 + 1 + 1 + 30 + 1 + 2 + 1);
}

// A chart lists its axes and the points inside its range, so a script can check the series.
TEST_F(ScriptCommandsTest, DumpShowsAChartsAxesAndThePointsItDraws) {
    Chart& chart = app->scene()->Find("TestPanel")->Add<Chart>("Progress");
    chart.xAxis = {100, 300, {}, {{100, "1 Jun"}, {200, "2 Jun"}}};
    chart.yAxis = {0, 20.5, "reps", {{0, "0"}, {20.5, "20.5"}}};
    // The x range includes both ends: 100 and 300 are listed, 50 and 301 are left out. The y range
    // does not filter, as Total's 30 is listed although the axis ends at 20.5.
    chart.series = {{"Best", Color::White(), {{50, 1}, {100, 12}, {250, 13.25}, {300, 14}, {301, 99}}},
                    {"Total", Color::White(), {{150, 30}}}};
    chart.emptyText = "Nothing yet.";
    ASSERT_TRUE(Run("dump TestPanel/Progress\n")) << err.str();
    EXPECT_EQ(out.str(), "Progress chart\n"
                         "  x-axis from 100 to 300: \"1 Jun\" \"2 Jun\"\n"
                         "  y-axis \"reps\" from 0 to 20.5: \"0\" \"20.5\"\n"
                         "  series \"Best\": 100 12, 250 13.25, 300 14\n"
                         "  series \"Total\": 150 30\n");
    // The stream still holds the first dump, so it is emptied before the second is compared as a
    // whole.
    out.str("");
    // With the range moved to 400 to 500 no series has a point inside it, so the dump gives the
    // empty text in place of the series. The axis labels at 100 and 200 are still listed, because
    // labels are not held to the range.
    chart.xAxis.min = 400;
    chart.xAxis.max = 500;
    ASSERT_TRUE(Run("dump TestPanel/Progress\n")) << err.str();
    EXPECT_EQ(out.str(), "Progress chart\n"
                         "  x-axis from 400 to 500: \"1 Jun\" \"2 Jun\"\n"
                         "  y-axis \"reps\" from 0 to 20.5: \"0\" \"20.5\"\n"
                         "  empty \"Nothing yet.\"\n");
}

TEST_F(ScriptCommandsTest, WhatTheUserCouldNotDoFails) {
    input->interactable = false;
    held->interactable = false;
    // The list has rows 0 to 2, so row 3 is the first index that must be refused. The last case
    // names a shown widget of the wrong kind, and its message tells both kinds.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"type TestPanel/Input x", "TestPanel/Input is not interactable"},
        {"press TestPanel/Held", "TestPanel/Held is not interactable"},
        {"drag TestPanel/List 3 0", "TestPanel/List has no row 3 to pick up"},
        {"scroll TestPanel/List 1", "TestPanel/List is a drag-list, not a scroll"},
    };
    for (const auto& [line, message] : cases) {
        err.str("");
        EXPECT_FALSE(Run(line + "\n")) << line;
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
    }
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(events.empty());
    // Hiding the panel is enough to make the button inside it count as not shown. The button is
    // still not interactable here too, yet the message names the hiding.
    app->scene()->Find("TestPanel")->SetShown(false);
    err.str("");
    EXPECT_FALSE(Run("release TestPanel/Held\n"));
    EXPECT_NE(err.str().find("TestPanel/Held is not shown"), std::string::npos) << err.str();
}

TEST_F(ScriptCommandsTest, WaitsForAWidgetEndWhenItIsShownOrHiddenOrFailAfterTheirTime) {
    Widget& later = app->scene()->Find("TestPanel")->Add<Label>("Later", "");
    later.SetShown(false);
    int frames = 0;
    // The hook captures this test's local variables by reference, so the scripts that step it have
    // to run inside this body. It runs once a frame and shows the label from frame 10 up to frame
    // 39.
    app->controllers()->Mount(
        *app->scene()->Find("TestPanel"), std::make_unique<int>(0),
        {.everyFrame = [&] { later.SetShown(++frames >= 10 && frames < 40); }, .presenceChanged = {}});
    ASSERT_TRUE(Run("wait-shown TestPanel/Later 1\n")) << err.str();
    EXPECT_EQ(frames, 10) << "no frame more than it took";
    // This script's first frame is number 11 and the label goes at frame 40, well within the 60
    // frames of one second. A widget that does not exist counts as hidden, so that wait succeeds
    // even with no time to spend.
    ASSERT_TRUE(Run("wait-hidden TestPanel/Later 1\nwait-hidden TestPanel/Missing 0\n")) << err.str();
    EXPECT_EQ(frames, 40);
    EXPECT_FALSE(Run("wait-shown TestPanel/Later 0.5\n"));
    EXPECT_NE(err.str().find("TestPanel/Later was not shown after 0.5 s"), std::string::npos) << err.str();
    EXPECT_EQ(frames, 40 + 1 + 30) << "the driver's first frame, then half a second";
}

TEST_F(ScriptCommandsTest, CopySetsTheClipboardTimeTellsTheClockAndWhereNeedsAWindow) {
    // The text after copy is one argument, comma and spaces included. The script's time starts
    // anew with its driver while the epoch runs on from the set-up, hence 2/60 s in one and 3/60 s
    // in the other.
    ASSERT_TRUE(Run("copy Plank, 2 sessions\nclipboard\ntime\n")) << err.str();
    EXPECT_EQ(app->scriptedPlatform()->clipboard.text, "Plank, 2 sessions");
    // Two frames into this script (its first, then the copy's), three frames of 1/60 s after
    // 2026-06-15 12:00:00 UTC (the empty script of the set-up ran one).
    EXPECT_EQ(out.str(), "clipboard \"Plank, 2 sessions\"\ntime 0.033 s, epoch 1781524800.049999\n");
    EXPECT_FALSE(Run("where TestPanel/Held\n"));
    EXPECT_NE(err.str().find("no window draws TestPanel/Held"), std::string::npos) << err.str();
}

TEST_F(ScriptCommandsTest, ASwipeIsOneFingerFromTheTopLeftDownMovingAndLifted) {
    ScriptedTouch& touch = app->scriptedPlatform()->touch;
    std::vector<Touch> seen;
    // Watch the finger frame by frame through a controller hook on the test panel.
    app->controllers()->Mount(*app->scene()->Find("TestPanel"), std::make_unique<int>(0),
                              {.everyFrame =
                                   [&] {
                                       if (touch.TouchCount() > 0) seen.push_back(touch.GetTouch(0));
                                   },
                               .presenceChanged = {}});
    // At 1/60 s a frame, 0.05 s is three moves, so x goes 10, 30, 50, 70 in steps of 20. Script y
    // is measured from the top and touch y from the bottom of a 960 high screen, so 100 becomes
    // 860 and 400 becomes 560.
    ASSERT_TRUE(Run("swipe 10 100 70 400 0.05\n")) << err.str();
    ASSERT_EQ(seen.size(), 5u); // down, three moves, lifted
    EXPECT_EQ(seen.front().phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(seen.front().x, 10);
    EXPECT_FLOAT_EQ(seen.front().y, 960 - 100);
    EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(seen[1].x, 30);
    EXPECT_EQ(seen.back().phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(seen.back().x, 70);
    EXPECT_FLOAT_EQ(seen.back().y, 960 - 400);
    // The lifted finger is reported for one frame as Ended and is gone once the script is over.
    EXPECT_EQ(touch.TouchCount(), 0);
}

} // namespace
