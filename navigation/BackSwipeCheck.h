#pragma once

// Turns a rightward swipe that begins at the left edge of the screen into a tap on a panel's
// back button, with the panel sliding after the finger once the swipe has gone far enough.
// The frame loop calls Update every frame while the panel is shown. Like a tap, a swipe does
// nothing while the screen hides its back button (or makes it unusable), and a swipe that is
// given up, dropped or interrupted puts the panel back in its place.
//
// It holds the button and the panel weakly: a layout torn down first leaves it inert.
#include <memory>

#include "platform/TouchInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widget.h"

class BackSwipeCheck {
  public:
    BackSwipeCheck(const TouchInput& touch, Button& backButton, Widget& panelToMove);
    ~BackSwipeCheck();
    BackSwipeCheck(const BackSwipeCheck&) = delete;
    BackSwipeCheck& operator=(const BackSwipeCheck&) = delete;

    void Update();
    // Ignores the current touch until a frame with no finger on the screen (a row being dragged).
    void WaitForDragInteraction() { wait = true; }

    // Travel to the right, as a fraction of the screen width, before anything moves.
    float threshold = 0.3f;

    bool IsTracking() const { return !(touchStartPosition == NoSwipe()); }
    bool ActivateOnRelease() const { return activateOnRelease; }
    bool IsWaiting() const { return wait; }
    Vec2 PanelStartPosition() const { return panelStartPosition; }

  private:
    void ForgetSwipe() { touchStartPosition = NoSwipe(); }
    // Forgets the swipe and whatever it would have done, and puts the panel back.
    void DropSwipe();
    void ReturnPanel();
    bool BackButtonUsable() const;
    static constexpr Vec2 NoSwipe() { return {0.0f, -1.0f}; }

    const TouchInput& touch;
    std::weak_ptr<Widget> backButton;
    std::weak_ptr<Widget> panelToMove;
    Signal<>::ListenerId hiddenListener = 0;
    Vec2 panelStartPosition;
    Vec2 touchStartPosition = NoSwipe();
    bool activateOnRelease = false;
    bool wait = false;
    bool panelMoved = false;
};
