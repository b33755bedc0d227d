/*
 * Creates the scene with one empty, hidden panel per screen and answers lookups from a screen to
 * its panel or title. The Panels table is the single source for both, so building a panel and
 * finding it again use the same name. A new screen needs a row there and, to reach the interface
 * manager, a line in PanelsOf.
 */
#include "app/layout/SceneLayout.h"

#include "app/layout/SaveFailureBanner.h"
#include "app/layout/UndoLineLayout.h"

namespace SceneLayout {

namespace {

struct PanelEntry {
    Screen screen;
    const char* panel;
    const char* title;
};

// In the order OpenInterface sets them.
constexpr PanelEntry Panels[] = {
    {Screen::Main, "MainPanel", "Brisk Lantern"},
    {Screen::EditExercise, "EditExercisePanel", "Exercise editor"},
    {Screen::EditExerciseSet, "EditExerciseSetPanel", "Set and routine editor"},
    {Screen::ExerciseBreak, "BreakPanel", "Break"},
    {Screen::Exercise, "ExercisePanel", "Exercise"},
    {Screen::Tools, "ToolsPanel", "Tools"},
    {Screen::Log, "LogPanel", "History"},
};

// A screen without a row gets the first entry, the main screen, so callers always receive a valid
// reference; that row must stay first.
const PanelEntry& EntryOf(Screen screen) {
    for (const PanelEntry& entry : Panels)
        if (entry.screen == screen) return entry;
    return Panels[0];
}

} // namespace

std::shared_ptr<Widget> BuildMainScene() {
    auto scene = Widget::Create(SceneName);
    for (const PanelEntry& entry : Panels)
        scene->Add<Widget>(entry.panel).SetShown(false);
    // Added after the panels, because later children are drawn over earlier ones.
    SaveFailureBanner::Build(*scene);
    UndoLineLayout::Build(*scene);
    return scene;
}

InterfacePanels PanelsOf(const Widget& scene) {
    auto find = [&scene](Screen screen) { return scene.Find(EntryOf(screen).panel); };
    InterfacePanels panels;
    panels.mainPanel = find(Screen::Main);
    panels.editExercisePanel = find(Screen::EditExercise);
    panels.editExerciseSetPanel = find(Screen::EditExerciseSet);
    panels.exercisePanel = find(Screen::Exercise);
    panels.breakPanel = find(Screen::ExerciseBreak);
    panels.toolsPanel = find(Screen::Tools);
    panels.logPanel = find(Screen::Log);
    return panels;
}

const char* PanelName(Screen screen) {
    return EntryOf(screen).panel;
}
const char* ScreenTitle(Screen screen) {
    return EntryOf(screen).title;
}

} // namespace SceneLayout
