/*
 * Keeps one tag with its button, colours the caption by whether the tag is added, and hands a
 * press on to the callback given at construction.
 */
#include "editors/EditTagButton.h"

#include "input/MobileVibrate.h"

EditTagButton::EditTagButton(Button& button, MobileVibrate& mobileVibrate_,
                             std::function<void(EditTagButton&)> onPressed)
    : button_(button.Handle()), mobileVibrate(mobileVibrate_), onPressed_(std::move(onPressed)) {}

void EditTagButton::SetTag(const std::string& tag, bool added) {
    tag_ = tag;
    // The tag is kept even when the widget is gone.
    if (Button* b = button()) {
        b->caption = tag;
        b->captionColor = added ? selectedColor : unselectedColor;
    }
}

void EditTagButton::OnButtonPressed() {
    if (onPressed_) onPressed_(*this);
}

void EditTagButton::ButtonVibrate() {
    mobileVibrate.Tap();
}
