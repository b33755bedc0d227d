#pragma once

// The screen controllers of the main scene, one per panel (and any helpers such as back-swipe
// checks), owned for the whole run. Each is mounted on its panel with the hooks the frame loop
// calls:
//  - everyFrame: once per frame while its panel is shown (and all the panel's ancestors)
//  - presenceChanged: when the app goes to the background or returns, whether shown or not;
//    the controller decides what matters to it
//  - back: the platform's back gesture while its panel is shown (the back swipe's action)
//  - everyBackgroundFrame: once per frame while its panel is shown and the app is in the
//    background on a platform that keeps it running (a minimised desktop window)
//  - nextFrameDue: while its panel is shown, how soon everyFrame next has work (none: not
//    before input arrives)
//  - closeRequested: the user closed the window while its panel is shown; true when the screen
//    asks the user first, and then calls `quit` once they answer that the app may end
//  - quitting: the app ends without asking (the system ends it, or the user closed it once
//    more); whatever the screen holds that the user would lose is kept now
// Controllers are destroyed before the widget tree they point into (the App keeps this class
// after the tree), the last mounted first.
#include <functional>
#include <memory>
#include <vector>

#include "platform/AppPresence.h"
#include "platform/FrameDue.h"
#include "platform/ui/Widget.h"

// What the app calls on a mounted controller besides its widgets' events. Outside the class, so
// that a default argument of the class's own functions may use its member initialisers.
struct ScreenHooks {
    std::function<void()> everyFrame;
    std::function<void(AppPresence)> presenceChanged;
    std::function<void()> back = {};
    // While the app runs on in the background (a minimised desktop window), at its slow beat.
    std::function<void()> everyBackgroundFrame = {};
    std::function<FrameDue()> nextFrameDue = {};
    std::function<bool(const std::function<void()>& quit)> closeRequested = {};
    std::function<void()> quitting = {};
};

class ScreenControllers {
  public:
    using Hooks = ScreenHooks;

    ScreenControllers() = default;
    ~ScreenControllers();
    ScreenControllers(const ScreenControllers&) = delete;
    ScreenControllers& operator=(const ScreenControllers&) = delete;

    template <typename Controller>
    Controller& Mount(Widget& panel, std::unique_ptr<Controller> controller, Hooks hooks = {}) {
        Controller& ref = *controller;
        std::shared_ptr<void> owner(std::move(controller));
        mounted_.push_back({panel.Handle(), std::move(owner), std::move(hooks)});
        return ref;
    }

    // The everyFrame hooks of shown panels, in the order they were mounted.
    void EveryFrame();
    void EveryBackgroundFrame();
    // The earliest nextFrameDue of the shown panels.
    FrameDue NextFrameDue() const;
    void PresenceChanged(AppPresence presence);
    // The back hook of the first shown panel that has one; false when none has.
    bool Back();
    // The closeRequested hooks of shown panels until one asks; false when none asks.
    bool CloseRequested(const std::function<void()>& quit);
    // Every quitting hook, shown or not.
    void Quitting();
    size_t Count() const { return mounted_.size(); }

  private:
    void RunOnShown(std::function<void()> Hooks::*which);

    struct Mounted {
        std::weak_ptr<Widget> panel;
        std::shared_ptr<void> controller;
        Hooks hooks;
    };
    std::vector<Mounted> mounted_;
};
