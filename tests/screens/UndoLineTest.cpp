/*
 * Drives an undo offer through a hand-moved clock and checks when its line shows, when it hides
 * and how often its action runs. The fixture gives the object under test a panel and a label. Each
 * test then makes offers, lets time pass through Pass and reads the widgets and counters, so
 * nothing here really sleeps.
 */
#include "screens/UndoLine.h"

#include <gtest/gtest.h>

#include "platform/FrameTimedWaits.h"
#include "platform/headless/ManualClock.h"

namespace {

class UndoLineTest : public ::testing::Test {
  protected:
    // The clock moves first, because RunDue can only find due what the clock has already reached.
    void Pass(double seconds) {
        clock.AdvanceSeconds(seconds);
        waits.RunDue();
    }

    // Order matters: waits refers to clock, and undoLine takes waits, the panel and its label, so
    // each must be built before its user and destroyed after it.
    ManualClock clock;
    FrameTimedWaits waits{clock};
    std::shared_ptr<Widget> line = Widget::Create<Panel>("UndoLine");
    Label& text = line->Add<Label>("Text");
    UndoLine undoLine{waits, {line.get(), &text}};
    int undone = 0;
};

// An offer stands five seconds.
TEST_F(UndoLineTest, AnOfferStandsForItsSecondsOnTheFrameClockAndUndoesOnce) {
    EXPECT_FALSE(line->IsShown());
    undoLine.Offer("Deleted Plank.", [this] { ++undone; });
    EXPECT_TRUE(line->IsShown());
    EXPECT_EQ(text.text, "Deleted Plank.");
    Pass(4.5);
    EXPECT_TRUE(line->IsShown());
    undoLine.Undo();
    undoLine.Undo();
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(line->IsShown());

    undoLine.Offer("Deleted Squat.", [this] { ++undone; });
    Pass(5.1);
    EXPECT_FALSE(line->IsShown());
    undoLine.Undo();
    EXPECT_EQ(undone, 1) << "an offer that timed out does nothing";
}

TEST_F(UndoLineTest, ANewOfferReplacesTheLastAndLeavingItsScreenEndsIt) {
    int first = 0;
    undoLine.Offer("Deleted Plank.", [&first] { ++first; });
    undoLine.Offer("Deleted Squat.", [this] { ++undone; });
    EXPECT_EQ(text.text, "Deleted Squat.");
    Pass(4.5);
    EXPECT_TRUE(line->IsShown()) << "the new offer has its own seconds";
    undoLine.Undo();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(undone, 1);

    const auto mainScreen = Widget::Create<Panel>("MainPanel");
    const auto exerciseScreen = Widget::Create<Panel>("ExercisePanel");
    undoLine.Offer("Deleted a session of Plank.", [this] { ++undone; });
    undoLine.NoteScreenInView(exerciseScreen.get()); // the frame of the offer
    // Seeing the same screen again keeps the offer; a different one ends it without running its
    // action, so undone stays 1.
    undoLine.NoteScreenInView(exerciseScreen.get());
    EXPECT_TRUE(undoLine.IsOffered());
    undoLine.NoteScreenInView(mainScreen.get());
    EXPECT_FALSE(undoLine.IsOffered());
    EXPECT_FALSE(line->IsShown());
    EXPECT_EQ(undone, 1);
}

} // namespace
