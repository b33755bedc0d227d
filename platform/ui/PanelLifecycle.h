#pragma once

// A controller's show and hide handlers on its panel, for as long as the controller lives: Hook
// adds them to the panel's onShown and onHidden, and they are removed when this member goes. A
// panel destroyed first is not touched. It also says whether the panel is shown, as its showing
// and hiding last left it, so a controller that acts only while shown needs no flag of its own.
//
// Declare it as the controller's last member, so that it lets go before the members its handlers
// use, and call Hook where the constructor is ready for the first event: listeners run in the
// order they were added, so the place of the call orders this controller among the panel's others.
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/Signal.h"

class Widget;

class PanelLifecycle {
  public:
    PanelLifecycle() = default;
    ~PanelLifecycle();
    PanelLifecycle(const PanelLifecycle&) = delete;
    PanelLifecycle& operator=(const PanelLifecycle&) = delete;

    // Once per member; none of them is needed, and a null panel hooks nothing.
    void Hook(Widget* panel, std::function<void()> onShow, std::function<void()> onHide = {});
    // Whether the panel is shown: at the hook, whether it shows in the tree; after that, as its
    // own flag last changed (true before onShow runs, false before onHide). False without a panel.
    bool Shown() const { return shown_; }

  private:
    std::weak_ptr<Widget> panel_;
    std::optional<Signal<>::ListenerId> shownListener_;
    std::optional<Signal<>::ListenerId> hiddenListener_;
    bool hooked_ = false;
    bool shown_ = false;
};
