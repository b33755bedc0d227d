/*
 * Fills a panel with a title and a back button whose click is given the vibration first and then
 * the return to the main screen.
 */
#include "navigation/PlaceholderInterface.h"

PlaceholderInterface::PlaceholderInterface(Widget& panel, const std::string& titleText,
                                           const AppServices& services_)
    : title(panel.Add<Label>("Title", titleText)), backButton(panel.Add<Button>("ButtonBack", "Back")),
      services(services_) {
    title.fontScale = 1.5f;
    backButton.AddClickAction([this] { ButtonVibrate(); });
    backButton.AddClickAction([this] { OnPressedBack(); });
}
