#pragma once

// One tag of the tag editor: a button whose caption is the tag and whose colour says whether the
// exercise has it (orange) or not (grey). Pressing it toggles the tag in its tag editor.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"

class MobileVibrate;

class EditTagButton {
  public:
    static constexpr Color selectedColor{242.0f / 255.0f, 168.0f / 255.0f, 59.0f / 255.0f, 1.0f};
    static constexpr Color unselectedColor = Color::Grey();

    // `onPressed` is the tag editor's toggle of this button.
    EditTagButton(Button& button, MobileVibrate& mobileVibrate,
                  std::function<void(EditTagButton&)> onPressed);

    void SetTag(const std::string& tag, bool added);
    void OnButtonPressed();
    void ButtonVibrate();

    const std::string& tag() const { return tag_; }
    Button* button() const { return dynamic_cast<Button*>(button_.lock().get()); }

  private:
    std::weak_ptr<Widget> button_;
    MobileVibrate& mobileVibrate;
    std::function<void(EditTagButton&)> onPressed_;
    std::string tag_;
};
