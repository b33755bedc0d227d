#pragma once

// Stands in for a screen that is not built yet: a title and a back button to the main screen.
// If the panel is shown by mistake for a screen that needs a record, the user can always leave.
#include <string>

#include "navigation/InterfaceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "player/MobileVibrate.h"

class PlaceholderInterface {
  public:
    // Fills `panel` with a "Title" label and a "ButtonBack" button.
    PlaceholderInterface(Widget& panel, const std::string& title, InterfaceManager& interfaceManager,
                         MobileVibrate& mobileVibrate);

    void ButtonVibrate() { mobileVibrate.Tap(); }
    void OnPressedBack() { interfaceManager.OpenInterface(Screen::Main); }

    Label& title;
    Button& backButton;

  private:
    InterfaceManager& interfaceManager;
    MobileVibrate& mobileVibrate;
};
