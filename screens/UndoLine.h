#pragma once

// The line that offers, for a few seconds, to take back what the user just deleted or discarded
// ("Deleted Plank." and an Undo button), so that nothing in the app is final at once.
//
// One offer at a time: a new one replaces the last, whose change then stands. An offer ends when
// its seconds have passed on the frame clock (through the timed waits), when it is used, or when
// the user leaves the screen it was made for (the screen in view at the end of the frame of the
// offer), so an undo never changes what a screen shows behind the user's back.
//
// It shows the offer and runs the undo the offering screen gave; what the undo puts back, and
// that the data on disk stays whole meanwhile, is the store's and that screen's business.
#include <functional>
#include <optional>
#include <string>

#include "platform/TimedWaits.h"
#include "platform/ui/Label.h"

class UndoLine {
  public:
    static constexpr double shownSeconds = 5.0;

    struct Widgets {
        Widget* line = nullptr; // shown while an offer stands
        Label* text = nullptr;
    };

    UndoLine(TimedWaits& waits, const Widgets& widgets);
    ~UndoLine();
    UndoLine(const UndoLine&) = delete;
    UndoLine& operator=(const UndoLine&) = delete;

    void Offer(std::string text, std::function<void()> undo);
    // Runs the standing offer's undo, once; nothing without one.
    void Undo();
    void Dismiss();
    // The screen in view once a frame's events have run.
    void NoteScreenInView(const Widget* screen);

    bool IsOffered() const { return undo_ != nullptr; }
    const std::string& Text() const { return text_; }

  private:
    TimedWaits& waits_;
    Widgets w;
    std::string text_;
    std::function<void()> undo_;
    std::optional<TimedWaits::WaitId> wait_;
    // Unknown until the end of the frame the offer was made in: the offer's own switch of
    // screens (a delete that goes back to the main screen) is part of it.
    std::optional<const Widget*> offeredOn_;
};
