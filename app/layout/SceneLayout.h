#pragma once

// The main scene "Main" and its seven full-screen panels, with the name and title of each.
// What goes inside a panel is the business of that screen's layout (see ScreenMounts).
#include <memory>
#include <string_view>

#include "navigation/InterfaceManager.h"
#include "platform/ui/Widget.h"

namespace SceneLayout {

inline constexpr const char* SceneName = "Main";

// The root "Main" with the panels "MainPanel", "EditExercisePanel", "EditExerciseSetPanel",
// "BreakPanel", "ExercisePanel", "ToolsPanel" and "LogPanel", all hidden: the interface manager
// shows the first one. Above them, hidden too, the banner of failed saves.
std::shared_ptr<Widget> BuildMainScene();
InterfacePanels PanelsOf(const Widget& scene);

const char* PanelName(Screen screen);
// A screen's title, as the main screen's buttons name it.
const char* ScreenTitle(Screen screen);

} // namespace SceneLayout
