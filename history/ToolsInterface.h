#pragma once

// The tools screen: copies every stored session to the clipboard as comma-separated text, one
// line per session, newest first, and writes the same text to a new file in the user's documents
// folder, named with the date (and numbered when that name is taken: a file there is never
// replaced). For three seconds after a copy a confirmation stands in place of the copy button;
// a line below says where the file went, or why it could not be written.
//
// It also makes and restores backups through the app (BackupActions): "Back up" writes one and
// says where; "Restore" lists the backups to choose from, newest first, and asks before one
// replaces the data. The app carries an accepted restore out before the next frame and rebuilds
// every screen; the status line tells how the last restore ended whenever the screen shows.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TimedWaits.h"
#include "platform/ui/Button.h"
#include "platform/ui/Container.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanelLifecycle.h"
#include "screens/BackupActions.h"

class DateTime;
class ExerciseManager;
class FileSystem;
class UserFiles;

struct ToolsInterfaceWidgets {
    Widget* panel = nullptr;
    Button* CopyButton = nullptr;
    Label* CopyText = nullptr;
    Label* exportFileText = nullptr; // where the file went

    Button* BackUpButton = nullptr;
    Button* RestoreButton = nullptr; // shows or hides the list of backups
    Label* backupText = nullptr;     // where the backup went, why not, how a restore ended
    Widget* restorePanel = nullptr;  // the list and its hint
    Label* restoreHint = nullptr;
    Container* backupList = nullptr;
    std::shared_ptr<Widget> backupRowTemplate; // a Button, its caption the backup's date
    Widget* confirmPanel = nullptr;
    Label* confirmText = nullptr;
    Button* ConfirmRestoreButton = nullptr;
    Button* CancelRestoreButton = nullptr;
};

// Where the export file is written; no file is written without a folder.
struct ExportFolder {
    FileSystem* files = nullptr;
    std::string folder;
    // Set where the user cannot reach the folder: the file is handed over instead.
    UserFiles* userFiles = nullptr;
};

class Clipboard;
class DebugLog;
class ExerciseManager;
class FrameClock;
class MobileVibrate;
class Navigation;
class TimedWaits;
class WallClock;

// What the tools screen uses besides its export folder; the App owns all of it for the whole run.
struct ToolsInterfaceServices {
    ExerciseManager& store;
    Clipboard& clipboard;
    TimedWaits& timedWaits;
    MobileVibrate& mobileVibrate;
    Navigation& navigation;
    const WallClock& clock;
    const FrameClock& frameClock;
    DebugLog& log;
    // None where the app offers no backups.
    BackupActions* backups = nullptr;
};

class ToolsInterface {
  public:
    static constexpr double confirmationSeconds = 3.0;
    static constexpr Color failureColor{1.0f, 0.45f, 0.40f, 1.0f};
    // After the caption of a backup whose restore was refused.
    static constexpr const char* refusedMark = " \u2014 refused";
    // The first row of the list where backups come from the user's own files.
    static constexpr const char* pickFileCaption = "Choose a backup file\u2026";

    ToolsInterface(const ToolsInterfaceWidgets& widgets, const ToolsInterfaceServices& services,
                   ExportFolder exportFolder);
    ~ToolsInterface();
    ToolsInterface(const ToolsInterface&) = delete;
    ToolsInterface& operator=(const ToolsInterface&) = delete;

    void ButtonCopyDataToClipboard();
    void ButtonBackToMainInterface();
    void ButtonVibrate();
    void OnShow();
    void OnHide();
    // Every frame while shown: the end of a restore that was accepted but could not be carried
    // out (one that succeeded rebuilds the screen instead).
    void Update();

    void ButtonBackUp();
    void ButtonShowBackups();
    void ChooseBackup(size_t index);
    void AskToRestore(BackupActions::Listing listing);
    void ButtonConfirmRestore();
    void ButtonCancelRestore();

    // The clipboard and the file get the same text (CsvExport).
    // "brisklantern-sessions-2026-06-15.csv" for a local date.
    static std::string ExportFileName(const DateTime& localNow);

    // "15 Jun 2026, 12:00:05" from an archive name the app gave; none for any other name.
    static std::optional<std::string> BackupDateText(std::string_view archiveName);
    // The row of a backup in the list: its date and where it came from.
    static std::string BackupCaption(std::string_view archiveName);
    static std::string ConfirmRestoreText(std::string_view archiveName);

    bool IsConfirming() const { return pendingWait_.has_value(); }
    const std::vector<BackupActions::Listing>& ListedBackups() const { return listed_; }

  private:
    void WriteExportFile(const std::string& text);
    void HandOverExportFile(const std::string& text);
    void ShowReady();
    void FillBackupList();
    void ShowBackupStatus(const std::string& message, bool ok);
    void ShowLastRestore();

    static constexpr int noFrame = -1;

    ToolsInterfaceWidgets w;
    const ToolsInterfaceServices services;
    ExportFolder exportFolder_;
    std::optional<TimedWaits::WaitId> pendingWait_;
    std::vector<BackupActions::Listing> listed_;
    std::optional<BackupActions::Listing> chosen_;
    // The frame in which an accepted restore was asked for; it runs before the next one.
    int restoreAskedInFrame_ = noFrame;
    // Last, so that it lets go of the panel before the members its handlers use.
    PanelLifecycle lifecycle_;
};
