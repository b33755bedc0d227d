/*
 * A filled undo_ marks a standing offer, and Dismiss ends it the same way whether it was used,
 * replaced, timed out or left behind by a switch of screens.
 */
#include "screens/UndoLine.h"

#include <utility>

UndoLine::UndoLine(TimedWaits& waits, const Widgets& widgets) : waits_(waits), w(widgets) {
    if (w.line) w.line->SetShown(false);
}

UndoLine::~UndoLine() {
    // The waiting callback holds `this`, so it may not outlive the object.
    if (wait_) waits_.Cancel(*wait_);
}

void UndoLine::Offer(std::string text, std::function<void()> undo) {
    Dismiss();
    if (!undo) return;
    text_ = std::move(text);
    undo_ = std::move(undo);
    if (w.text) w.text->text = text_;
    if (w.line) w.line->SetShown(true);
    wait_ = waits_.RunAfter(shownSeconds, [this] {
        // Reset first, so that Dismiss does not cancel the wait that is running now.
        wait_.reset();
        Dismiss();
    });
}

void UndoLine::Undo() {
    if (!undo_) return;
    // Taken first: the undo may offer something new, or switch screens.
    std::function<void()> undo = std::move(undo_);
    Dismiss();
    undo();
}

void UndoLine::Dismiss() {
    if (wait_) waits_.Cancel(*wait_);
    wait_.reset();
    undo_ = nullptr;
    text_.clear();
    offeredOn_.reset();
    if (w.line) w.line->SetShown(false);
}

void UndoLine::NoteScreenInView(const Widget* screen) {
    if (!undo_) return;
    if (!offeredOn_)
        offeredOn_ = screen;
    else if (*offeredOn_ != screen)
        Dismiss();
}
