#include "platform/ui/PanelLifecycle.h"

#include <cassert>

#include "platform/ui/Widget.h"

void PanelLifecycle::Hook(Widget* panel, std::function<void()> onShow, std::function<void()> onHide) {
    assert(!hooked_ && "a panel lifecycle is hooked once; give each panel a member of its own");
    if (!panel) return;
    hooked_ = true;
    panel_ = panel->Handle();
    assert(!panel_.expired() && "widgets are made through shared pointers, panels too");
    if (onShow) shown_ = panel->onShown.Add(std::move(onShow));
    if (onHide) hidden_ = panel->onHidden.Add(std::move(onHide));
}

PanelLifecycle::~PanelLifecycle() {
    auto panel = panel_.lock();
    if (!panel) return;
    if (shown_) panel->onShown.Remove(*shown_);
    if (hidden_) panel->onHidden.Remove(*hidden_);
}
