/*
 * Plays scripted finger movements against BackSwipeCheck and checks, after each Update, where the
 * panel stands, whether letting go would go back, and how often the back button was clicked. Most
 * gestures are rows of a table run by one parameterised test, frame by frame: act, Update, check,
 * end the frame. Two separate tests cover what a table row cannot express: the panel being hidden
 * during a swipe, and the panel being destroyed by the very click that the swipe causes.
 */
#include "navigation/BackSwipeCheck.h"

#include <gtest/gtest.h>

#include "platform/headless/ScriptedTouch.h"

namespace {

// One step of a gesture: what the finger does this frame, then what must hold after Update.
struct Step {
    // The x value matters only for Press and Move; the other actions ignore it and carry 0.
    enum Action { Press, Move, Lift, Cancel, None, Wait, HideBack, ShowBack, DisableBack } action;
    float x;
    float expectedPanelX; // rest position 10
    bool expectedActivate;
    // The total since the case began, not the clicks of this frame.
    int expectedClicks;
};

// The name becomes part of the test's name, so GoogleTest needs it to be unique and free of spaces
// and punctuation.
struct SwipeCase {
    const char* name;
    std::vector<Step> steps;
};

class BackSwipeCheckTest : public ::testing::TestWithParam<SwipeCase> {};

// A 1000-pixel-wide screen: swipes must begin left of 200 and travel more than 300.
TEST_P(BackSwipeCheckTest, Gesture) {
    ScriptedTouch touch(1000, 2000);
    auto root = Widget::Create("Root");
    Widget& panel = root->Add<Widget>("ExercisePanel");
    // A resting place other than zero shows that the panel is moved relative to where it was and
    // returned there, not to the origin.
    panel.anchoredPosition = {10, 5};
    Button& back = panel.Add<Button>("ButtonBack");
    int clicks = 0;
    back.AddClickAction([&] { ++clicks; });
    BackSwipeCheck swipe(touch, back, panel);

    int frame = 0;
    for (const Step& s : GetParam().steps) {
        switch (s.action) {
        case Step::Press:
            touch.Press(s.x);
            break;
        case Step::Move:
            touch.MoveTo(s.x);
            break;
        case Step::Lift:
            touch.Lift();
            break;
        case Step::Cancel:
            // The phase is changed on the touch itself. With no finger down there is nothing to
            // cancel, and front() needs a touch.
            if (!touch.touches.empty()) touch.touches.front().phase = TouchPhase::Canceled;
            break;
        case Step::Wait:
            // Called before this frame's Update, so a swipe under way must already be dropped when
            // the checks run.
            swipe.WaitForDragInteraction();
            break;
        case Step::HideBack:
            back.SetShown(false);
            break;
        case Step::ShowBack:
            back.SetShown(true);
            // Makes the button usable again after DisableBack as well as after HideBack.
            back.interactable = true;
            break;
        case Step::DisableBack:
            back.interactable = false;
            break;
        case Step::None:
            break;
        }
        swipe.Update();
        EXPECT_FLOAT_EQ(panel.anchoredPosition.x, s.expectedPanelX) << "frame " << frame;
        EXPECT_EQ(panel.anchoredPosition.y, 5.0f) << "frame " << frame;
        EXPECT_EQ(swipe.ActivateOnRelease(), s.expectedActivate) << "frame " << frame;
        EXPECT_EQ(clicks, s.expectedClicks) << "frame " << frame;
        // Ends the frame only after Update and the checks, so each action is seen by one Update
        // before the next step changes the touch.
        touch.EndFrame();
        ++frame;
    }
}

using S = Step;
// With d = x - start - 300, a swipe counts only while d is above 0, and the panel then stands at
// 10 + d / 5. From 199 to 600, d is 101 and the panel is at 30.2. From 100 to 400, d is exactly 0
// and nothing happens. Sliding back from 600 to 300 makes d negative, so the panel returns and
// lifting does not click. Only the start must lie left of 200, so a press at 250 never counts,
// however far it travels.
INSTANTIATE_TEST_SUITE_P(
    Swipes, BackSwipeCheckTest,
    ::testing::Values(
        SwipeCase{"CompletedSwipe",
                  {{S::Press, 150, 10, false, 0},
                   {S::Move, 400, 10, false, 0}, // d = 250 - 300 < 0
                   {S::Move, 550, 30, true, 0},  // d = 100: 20 units right
                   {S::None, 0, 30, true, 0},    // stationary: same place
                   {S::Lift, 0, 10, false, 1}}},
        SwipeCase{"BeginsTooFarRight",
                  {{S::Press, 250, 10, false, 0}, {S::Move, 990, 10, false, 0}, {S::Lift, 0, 10, false, 0}}},
        SwipeCase{
            "BeginsJustInsideTheEdgeZone",
            {{S::Press, 199, 10, false, 0}, {S::Move, 600, 30.2f, true, 0}, {S::Lift, 0, 10, false, 1}}},
        SwipeCase{"ExactlyAtTheThresholdDoesNotCount",
                  {{S::Press, 100, 10, false, 0}, {S::Move, 400, 10, false, 0}, {S::Lift, 0, 10, false, 0}}},
        SwipeCase{"AbandonedToTheLeftReturnsThePanelToItsPlace",
                  {{S::Press, 100, 10, false, 0},
                   {S::Move, 600, 50, true, 0},
                   {S::Move, 300, 10, false, 0},
                   {S::Lift, 0, 10, false, 0},
                   {S::Press, 50, 10, false, 0},
                   {S::Move, 400, 20, true, 0},
                   {S::Lift, 0, 10, false, 1}}},
        SwipeCase{"WhileTheBackButtonIsHiddenOrDisabledNothingMoves",
                  {{S::HideBack, 0, 10, false, 0},
                   {S::Press, 100, 10, false, 0},
                   {S::Move, 600, 10, false, 0},
                   {S::Lift, 0, 10, false, 0},
                   {S::ShowBack, 0, 10, false, 0},
                   {S::DisableBack, 0, 10, false, 0},
                   {S::Press, 100, 10, false, 0},
                   {S::Move, 600, 10, false, 0},
                   {S::Lift, 0, 10, false, 0},
                   {S::ShowBack, 0, 10, false, 0},
                   {S::Press, 100, 10, false, 0},
                   {S::Move, 600, 50, true, 0},
                   {S::Lift, 0, 10, false, 1}}},
        SwipeCase{"HidingTheBackButtonMidSwipeDropsIt",
                  {{S::Press, 100, 10, false, 0},
                   {S::Move, 600, 50, true, 0},
                   {S::HideBack, 0, 10, false, 0},
                   {S::ShowBack, 0, 10, false, 0}, // the same finger is not tracked again
                   {S::Move, 700, 10, false, 0},
                   {S::Lift, 0, 10, false, 0}}},
        SwipeCase{"CancelledTouchAlsoPressesBack",
                  {{S::Press, 100, 10, false, 0}, {S::Move, 600, 50, true, 0}, {S::Cancel, 0, 10, false, 1}}},
        SwipeCase{"WaitIgnoresAFingerAlreadyDown",
                  {{S::Press, 100, 10, false, 0},
                   {S::Wait, 0, 10, false, 0},
                   {S::Move, 800, 10, false, 0},
                   {S::Lift, 0, 10, false, 0},
                   {S::None, 0, 10, false, 0}, // no finger: the wait ends
                   {S::Press, 100, 10, false, 0},
                   {S::Move, 600, 50, true, 0},
                   {S::Lift, 0, 10, false, 1}}},
        SwipeCase{"WaitDuringAnActiveSwipeDropsIt",
                  {{S::Press, 100, 10, false, 0},
                   {S::Move, 600, 50, true, 0},
                   {S::Wait, 0, 10, false, 0},
                   {S::Lift, 0, 10, false, 0},
                   {S::None, 0, 10, false, 0}}},
        SwipeCase{"AFreshPressForgetsTheOldActivation",
                  {{S::Press, 100, 10, false, 0},
                   {S::Move, 600, 50, true, 0},
                   {S::Press, 900, 10, false, 0}, // a new touch far right: the old swipe is abandoned
                   {S::Lift, 0, 10, false, 0}}}),
    [](const ::testing::TestParamInfo<SwipeCase>& param) { return std::string(param.param.name); });

TEST(BackSwipeCheckHidingTest, HidingThePanelForgetsTheSwipeAndReturnsThePanel) {
    ScriptedTouch touch(1000, 2000);
    auto root = Widget::Create("Root");
    Widget& panel = root->Add<Widget>("Panel");
    Button& back = panel.Add<Button>("ButtonBack");
    int clicks = 0;
    back.AddClickAction([&] { ++clicks; });
    BackSwipeCheck swipe(touch, back, panel);

    touch.Press(100);
    swipe.Update();
    touch.EndFrame();
    touch.MoveTo(600);
    swipe.Update();
    ASSERT_TRUE(swipe.ActivateOnRelease());
    // There is no Update between this and the checks, so hiding itself must drop the swipe and
    // move the panel back from the 40 units it had travelled.
    panel.SetShown(false);
    EXPECT_FALSE(swipe.ActivateOnRelease());
    EXPECT_FALSE(swipe.IsTracking());
    EXPECT_EQ(panel.anchoredPosition.x, 0.0f) << "shown again at its place";
    panel.SetShown(true);
    // The finger was still down while the panel was hidden and shown. Lifting it now must not
    // click back.
    touch.Lift();
    swipe.Update();
    EXPECT_EQ(clicks, 0);
}

// The click comes from inside Update, so the panel and its button disappear while the check is
// still running. The check outlives both and must not touch them again.
TEST(BackSwipeCheckHidingTest, ABackButtonThatTearsDownThePanelLeavesTheCheckInert) {
    ScriptedTouch touch(1000, 2000);
    auto root = Widget::Create("Root");
    Widget& panel = root->Add<Widget>("Panel");
    Button& back = panel.Add<Button>("ButtonBack");
    back.AddClickAction([&] { panel.Destroy(); });
    BackSwipeCheck swipe(touch, back, panel);
    touch.Press(100);
    swipe.Update();
    touch.EndFrame();
    touch.MoveTo(600);
    swipe.Update();
    touch.Lift();
    swipe.Update();
    EXPECT_EQ(root->ChildCount(), 0u);
    touch.EndFrame();
    // A second full swipe, from 100 to 900, would count if the check were still live. The test
    // passes by getting through these updates without using the destroyed widgets.
    touch.Press(100);
    swipe.Update();
    touch.EndFrame();
    touch.MoveTo(900);
    swipe.Update();
}

} // namespace
