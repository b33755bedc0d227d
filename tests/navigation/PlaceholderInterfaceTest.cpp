/*
 * Opens the tools placeholder through a real navigator and interface manager, clicks its back
 * button, and checks that the main panel replaces it and that one vibration was requested.
 */
#include "navigation/PlaceholderInterface.h"

#include <gtest/gtest.h>

#include "app/ScreenNavigator.h"
#include "navigation/InterfaceManager.h"
#include "platform/headless/RecordingVibrator.h"
#include "support/ScreenServicesBed.h"

namespace {

TEST(PlaceholderInterfaceTest, BackTapsAndReturnsToTheMainScreen) {
    auto root = Widget::Create("Main");
    InterfacePanels panels;
    panels.mainPanel = &root->Add<Widget>("MainPanel");
    panels.toolsPanel = &root->Add<Widget>("ToolsPanel");
    SafeArea safeArea;
    InterfaceManager interfaces(panels, safeArea);
    StoreTestBed bed;
    ScreenNavigator navigator(interfaces, bed.log);
    RecordingVibrator vibrator(true);
    MobileVibrate haptics(&vibrator);
    ScreenServicesBed screens(bed, haptics, navigator);
    // The panel is empty until now: the placeholder adds the title and the back button that the
    // paths below look up.
    PlaceholderInterface tools(*panels.toolsPanel, "Tools", screens.services);

    navigator.OpenInterface(Screen::Tools);
    EXPECT_EQ(root->FindAs<Label>("ToolsPanel/Title")->text, "Tools");
    root->FindAs<Button>("ToolsPanel/ButtonBack")->Click();
    EXPECT_TRUE(panels.mainPanel->IsShown());
    EXPECT_FALSE(panels.toolsPanel->IsShown());
    EXPECT_EQ(vibrator.requests.size(), 1u);
}

} // namespace
