#pragma once

// Stands in for a screen that is not built yet: a title and a back button to the main screen.
// If the panel is shown by mistake for a screen that needs a record, the user can always leave.
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/AppServices.h"
#include "services/MobileVibrate.h"
#include "services/Navigation.h"

class PlaceholderInterface {
  public:
    // Fills `panel` with a "Title" label and a "ButtonBack" button. `services` must outlive it.
    PlaceholderInterface(Widget& panel, const std::string& title, const AppServices& services);

    void ButtonVibrate() { services.mobileVibrate.Tap(); }
    void OnPressedBack() { services.navigation.OpenMainInterface(); }

    Label& title;
    Button& backButton;

  private:
    const AppServices& services;
};
