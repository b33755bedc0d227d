#pragma once

// The tools screen's part about keeping the data in step with other devices through a folder
// that Syncthing, a Nextcloud client or another file sync keeps: the folder in use (or none),
// a field to choose another, "Use this folder" and "Stop syncing", and a line that says what
// is in use, or what the folder's provider reports as wrong. The choice itself is the app's
// (SyncFolderActions), taken up before the next frame.
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanelLifecycle.h"
#include "platform/ui/Widget.h"

class MobileVibrate;
class SyncFolderActions;

struct SyncFolderSectionWidgets {
    Widget* panel = nullptr; // the tools screen's
    InputField* folderInput = nullptr;
    Button* UseFolderButton = nullptr;
    Button* StopSyncingButton = nullptr;
    Label* syncText = nullptr;
};

class SyncFolderSection {
  public:
    static constexpr Color problemColor{1.0f, 0.45f, 0.40f, 1.0f};

    SyncFolderSection(const SyncFolderSectionWidgets& widgets, SyncFolderActions& actions,
                      MobileVibrate& mobileVibrate);
    SyncFolderSection(const SyncFolderSection&) = delete;
    SyncFolderSection& operator=(const SyncFolderSection&) = delete;

    void ButtonUseFolder();
    void ButtonStopSyncing();
    void ButtonVibrate();
    void OnShow();
    // Every frame while shown: the provider's state may change from its own thread.
    void Update();

    // What the line says for a folder in use (empty: none) and the provider's report.
    static std::string StatusText(const std::string& folder, const std::string& providerStatus);

  private:
    void ShowStatus();

    SyncFolderSectionWidgets w;
    SyncFolderActions& actions_;
    MobileVibrate& mobileVibrate_;
    std::string shownStatus_;
    bool asked_ = false; // a change is on its way: the line says so until the screen is rebuilt
    PanelLifecycle lifecycle_;
};
