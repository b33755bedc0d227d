/*
 * Follows the first touch across frames as a small state machine: a start near the left edge is
 * recorded, movement slides the panel and arms the click, and the release clicks the back button.
 * The start point, the armed flag and panelMoved carry the state from one Update to the next.
 * DropSwipe clears them together when the swipe has to wait, the button is unusable or the panel
 * hides.
 */
#include "navigation/BackSwipeCheck.h"

BackSwipeCheck::BackSwipeCheck(const TouchInput& touch_, Button& backButton_, Widget& panelToMove_)
    : touch(touch_), backButton(backButton_.Handle()), panelToMove(panelToMove_.Handle()),
      panelStartPosition(panelToMove_.anchoredPosition) {
    // Update runs only while the panel is shown, so a panel hidden in mid-swipe needs this
    // listener to get its place back.
    hiddenListener = panelToMove_.onHidden.Add([this] { DropSwipe(); });
}

BackSwipeCheck::~BackSwipeCheck() {
    if (auto panel = panelToMove.lock()) panel->onHidden.Remove(hiddenListener);
}

void BackSwipeCheck::DropSwipe() {
    ForgetSwipe();
    activateOnRelease = false;
    ReturnPanel();
}

void BackSwipeCheck::ReturnPanel() {
    // Without this check, the DropSwipe calls made frame after frame would overwrite a position
    // the swipe never changed.
    if (!panelMoved) return;
    panelMoved = false;
    if (auto panel = panelToMove.lock()) panel->anchoredPosition = panelStartPosition;
}

bool BackSwipeCheck::BackButtonUsable() const {
    // The cast holds because the constructor takes this handle from a Button.
    auto button = std::static_pointer_cast<Button>(backButton.lock());
    return button && button->IsShownInHierarchy() && button->interactable;
}

void BackSwipeCheck::Update() {
    if (wait) {
        DropSwipe();
        if (touch.TouchCount() == 0) wait = false;
        return;
    }
    // A running timer hides the back button: the swipe must not press it behind the user's back.
    if (!BackButtonUsable()) {
        DropSwipe();
        return;
    }
    if (touch.TouchCount() == 0) return;

    const Touch first = touch.GetTouch(0);
    const float width = static_cast<float>(touch.ScreenWidth());
    switch (first.phase) {
    case TouchPhase::Began:
        activateOnRelease = false;
        ReturnPanel();
        if (first.x < 0.2f * width) touchStartPosition = {first.x, first.y};
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: {
        if (!IsTracking()) break;
        // With width 1000, threshold 0.3 and a start at x 100, a finger at 500 gives d = 100, and
        // the panel moves 20 to the right.
        const float d = (first.x - touchStartPosition.x) - threshold * width;
        if (d > 0) {
            if (auto panel = panelToMove.lock()) {
                panel->anchoredPosition = {panelStartPosition.x + 0.2f * d, panelStartPosition.y};
                panelMoved = true;
            }
            activateOnRelease = true;
        } else {
            // Sliding back under the threshold disarms the click but keeps the start point, so the
            // same touch can arm it again.
            activateOnRelease = false;
            ReturnPanel();
        }
        break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        ForgetSwipe();
        if (activateOnRelease) {
            activateOnRelease = false;
            // The click may switch screens and hide (or even tear down) this panel.
            auto panel = panelToMove.lock();
            if (auto button = std::static_pointer_cast<Button>(backButton.lock())) button->Click();
            if (panel) panel->anchoredPosition = panelStartPosition;
            panelMoved = false;
        }
        ReturnPanel();
        break;
    }
}
