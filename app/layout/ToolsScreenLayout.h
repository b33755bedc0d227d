#pragma once

// The tools screen's panel written in code: the top bar with the back button and the title, the
// copy button and the confirmation that stands in its place for a moment, and the line that
// says where the export file went; then the backups: "Back up" and "Restore", the line that says
// how they went, the question before a restore and the list of backups to choose from.
#include <memory>

#include "history/ToolsInterface.h"

class ToolsScreenLayout {
  public:
    static constexpr const char* backButtonPath = "TopBar/ButtonBack";

    static ToolsInterfaceWidgets Build(Widget& panel);
    static void Bind(Widget& panel, ToolsInterface& controller);
    static std::unique_ptr<ToolsInterface> Create(Widget& panel, const ToolsInterfaceServices& services,
                                                  ExportFolder exportFolder);
};
