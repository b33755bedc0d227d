#pragma once

// The tools screen's sync part written in code, inside the tools panel: a hint, the folder's
// field, "Use this folder" and "Stop syncing", and the line that says how it stands.
#include <memory>

#include "history/SyncFolderSection.h"

class MobileVibrate;
class SyncFolderActions;

class SyncFolderSectionLayout {
  public:
    static constexpr const char* inputPath = "SyncFolderRow/SyncFolderInput";

    static SyncFolderSectionWidgets Build(Widget& panel);
    // The widgets Build made in the tools panel.
    static SyncFolderSectionWidgets WidgetsOf(Widget& panel);
    static void Bind(Widget& panel, SyncFolderSection& controller);
    // None without the app's actions: the part is hidden then.
    static std::unique_ptr<SyncFolderSection> Create(Widget& panel, SyncFolderActions* actions,
                                                     MobileVibrate& mobileVibrate);
};
