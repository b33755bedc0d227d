/*
 * Ties a controller's handlers to its panel through listeners that capture this object, and
 * removes them by id through a weak handle that does not keep the panel alive.
 */
#include "platform/ui/PanelLifecycle.h"

#include <cassert>

#include "platform/ui/Widget.h"

void PanelLifecycle::Hook(Widget* panel, std::function<void()> onShow, std::function<void()> onHide) {
    assert(!hooked_ && "a panel lifecycle is hooked once; give each panel a member of its own");
    if (!panel) return;
    // Set after the null check, so a call with a null panel does not use up the one hook.
    hooked_ = true;
    panel_ = panel->Handle();
    // With an expired handle the destructor would return early and leave listeners holding a
    // dangling `this`.
    assert(!panel_.expired() && "widgets are made through shared pointers, panels too");
    shown_ = panel->IsShownInHierarchy();
    shownListener_ = panel->onShown.Add([this, onShow = std::move(onShow)] {
        shown_ = true;
        if (onShow) onShow();
    });
    hiddenListener_ = panel->onHidden.Add([this, onHide = std::move(onHide)] {
        shown_ = false;
        if (onHide) onHide();
    });
}

PanelLifecycle::~PanelLifecycle() {
    auto panel = panel_.lock();
    if (!panel) return;
    if (shownListener_) panel->onShown.Remove(*shownListener_);
    if (hiddenListener_) panel->onHidden.Remove(*hiddenListener_);
}
