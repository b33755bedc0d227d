// The stand-in for a screen that is not built yet: its title, a back button to the main
// screen, and the back swipe that presses it.
#include <memory>

#include "app/SceneLayout.h"
#include "app/ScreenMounts.h"
#include "navigation/PlaceholderInterface.h"
#include "services/AppServices.h"

void MountPlaceholderScreen(Screen screen, Widget& panel, const AppServices& services,
                            ScreenControllers& controllers, ScreenNavigator&) {
    auto& placeholder = controllers.Mount(
        panel, std::make_unique<PlaceholderInterface>(panel, SceneLayout::ScreenTitle(screen), services));
    MountBackSwipe(panel, placeholder.backButton, services, controllers);
}
