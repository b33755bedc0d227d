#pragma once

// A button. A tap runs its click actions; a held button (the exercise screen's steppers) also
// reports pressing down and releasing. The renderer raises these; tests call them directly.
#include "platform/ui/Widget.h"

class Button : public Widget {
  public:
    using ActionId = Signal<>::ListenerId;

    explicit Button(std::string name, std::string captionText = {})
        : Widget(std::move(name), WidgetKind::Button), caption(std::move(captionText)) {}

    ActionId AddClickAction(std::function<void()> action) { return onClick.Add(std::move(action)); }
    void RemoveClickAction(ActionId id) { onClick.Remove(id); }
    void RemoveAllClickActions() { onClick.Clear(); }
    size_t ClickActionCount() const { return onClick.Count(); }

    // Runs the click actions as a tap does. An action may destroy the button (a row rebuilt by
    // its own click); the button stays alive until the actions return.
    void Click() { Raise(onClick); }
    void PressDown() { Raise(onPressDown); }
    void Release() { Raise(onRelease); }

    Signal<> onPressDown;
    Signal<> onRelease;

    std::string caption;
    Color color{0.20f, 0.24f, 0.30f, 1};
    Color captionColor = Color::White();
    // A caption too wide for the button is drawn smaller to fit; one that holds a user's own
    // text, of any length, is cut with an ellipsis instead, once it would be drawn much smaller.
    bool elideCaption = false;
    // A button that is not interactable is drawn dimmed and ignores taps from the user.
    bool interactable = true;

  protected:
    Button(const Button&) = default;
    std::shared_ptr<Widget> CloneSelf() const override { return std::shared_ptr<Widget>(new Button(*this)); }

  private:
    void Raise(Signal<>& signal) {
        auto keepAlive = weak_from_this().lock();
        signal.Invoke();
    }
    Signal<> onClick;
};
