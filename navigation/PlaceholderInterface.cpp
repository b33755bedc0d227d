#include "navigation/PlaceholderInterface.h"

PlaceholderInterface::PlaceholderInterface(Widget& panel, const std::string& titleText,
                                           InterfaceManager& interfaceManager_, MobileVibrate& mobileVibrate_)
    : title(panel.Add<Label>("Title", titleText)), backButton(panel.Add<Button>("ButtonBack", "Back")),
      interfaceManager(interfaceManager_), mobileVibrate(mobileVibrate_) {
    title.fontScale = 1.5f;
    backButton.AddClickAction([this] { ButtonVibrate(); });
    backButton.AddClickAction([this] { OnPressedBack(); });
}
