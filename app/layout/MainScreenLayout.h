#pragma once

// The main screen's panel written in code: the title bar with the add and tools buttons, the
// sort bar, the three panels for an empty store, and the scrolling exercise list; and the
// bindings of its buttons to the controller.
#include <memory>

#include "navigation/MainInterface.h"

class MainScreenLayout {
  public:
    static constexpr const char* listPath = "ExerciseListScroll/ExerciseList";

    static MainInterfaceWidgets Build(Widget& mainPanel);
    // The templates and factories of the main list; the main bar leaves out the second "Sets"
    // (one entry per set), which is for picking sets in the editor.
    static MainListLayout ListLayout();
    static void Bind(Widget& mainPanel, MainInterface& controller);
    static std::unique_ptr<MainInterface> Create(Widget& mainPanel, const ExerciseListServices& services,
                                                 Navigation& navigation);
};
