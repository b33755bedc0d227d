#pragma once

// A controller's show and hide handlers on its panel, for as long as the controller lives: Hook
// adds them to the panel's onShown and onHidden, and they are removed when this member goes. A
// panel destroyed first is not touched. It remembers nothing about the panel's state; a
// controller that must know whether it is shown sets a flag of its own from the handlers.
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

  private:
    std::weak_ptr<Widget> panel_;
    std::optional<Signal<>::ListenerId> shown_;
    std::optional<Signal<>::ListenerId> hidden_;
    bool hooked_ = false;
};
