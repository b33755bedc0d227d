/*
 * Shows one full-screen panel and hides the others, and keeps the interface's reference resolution
 * in step with the screen. A Screen value becomes seven flags, which are then applied to the
 * panels in a fixed order. The resolution is set once on construction and again whenever the safe
 * area signals a change.
 */
#include "navigation/InterfaceManager.h"

InterfaceManager::InterfaceManager(const InterfacePanels& panels_, SafeArea& safeArea_)
    : panels(panels_), safeArea(safeArea_) {
    OnResolutionChanged();
    resolutionListener = safeArea.onResolutionChanged.Add([this] { OnResolutionChanged(); });
}

InterfaceManager::~InterfaceManager() {
    // The listener captures this object, so it must go before the object does; the safe area
    // therefore has to outlive the manager.
    safeArea.onResolutionChanged.Remove(resolutionListener);
}

void InterfaceManager::OpenInterface(bool main, bool editExercise, bool exercise, bool exerciseBreak,
                                     bool editExerciseSet, bool tools, bool log) {
    // This order is what the screens rely on: for instance the break panel shows before the
    // exercise panel hides, so the break screen is set up while the exercise screen still is.
    auto set = [](Widget* panel, bool shown) {
        if (panel) panel->SetShown(shown);
    };
    set(panels.mainPanel, main);
    set(panels.editExercisePanel, editExercise);
    set(panels.editExerciseSetPanel, editExerciseSet);
    set(panels.breakPanel, exerciseBreak);
    set(panels.exercisePanel, exercise);
    set(panels.toolsPanel, tools);
    set(panels.logPanel, log);
}

void InterfaceManager::OpenInterface(Screen screen) {
    // For a named screen exactly one flag is true. The flags follow the parameter order, which
    // differs from the order in which the panels are switched.
    OpenInterface(screen == Screen::Main, screen == Screen::EditExercise, screen == Screen::Exercise,
                  screen == Screen::ExerciseBreak, screen == Screen::EditExerciseSet, screen == Screen::Tools,
                  screen == Screen::Log);
}

Widget* InterfaceManager::PanelOf(Screen screen) const {
    switch (screen) {
    case Screen::Main:
        return panels.mainPanel;
    case Screen::EditExercise:
        return panels.editExercisePanel;
    case Screen::Exercise:
        return panels.exercisePanel;
    case Screen::ExerciseBreak:
        return panels.breakPanel;
    case Screen::EditExerciseSet:
        return panels.editExerciseSetPanel;
    case Screen::Tools:
        return panels.toolsPanel;
    case Screen::Log:
        return panels.logPanel;
    }
    // Reached only by a value outside the enum; a missing panel also gives null, so callers must
    // check.
    return nullptr;
}

Vec2 InterfaceManager::ReferenceResolution(int screenWidth, int screenHeight) {
    // Whole-number division: 1080 x 2400 gives 2 and the square reference, while 1080 x 1920 gives
    // 1 and a height of 960 * 0.30487806 + 1600, about 1892.7. A width of 0 counts as 0 and takes
    // the formula too.
    const int q = screenWidth == 0 ? 0 : screenHeight / screenWidth;
    if (q > 1) return {2048.0f, 2048.0f};
    const float height = static_cast<float>(screenHeight - 960) * 0.30487806f + 1600.0f;
    return {2048.0f, height};
}

void InterfaceManager::OnResolutionChanged() {
    const Vec2 reference = ReferenceResolution(safeArea.ScreenWidth(), safeArea.ScreenHeight());
    safeArea.SetReferenceResolution(reference.x, reference.y);
}
