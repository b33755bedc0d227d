#pragma once

// The whole program for one run. It reads the command line, chooses the platform (the window,
// or the manual clock and recording fakes of a scripted run), applies the app-wide settings,
// creates and loads the store, and then builds the main scene: the seven panels, the services
// the screens share and one controller per screen. Then it runs the frame loop until the window
// closes, or the script until its end.
//
// It knows no screen: what fills each panel is listed in ScreenMounts.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/AppPlatform.h"
#include "app/CommandLine.h"
#include "app/EscapedLines.h"
#include "app/LiveServices.h"
#include "app/ScriptWindow.h"
#include "app/TranscriptLog.h"
#include "app/WebDavSync.h"
#include "platform/CloudProvider.h"
#include "platform/DataFolderLock.h"
#include "platform/archive/ZipArchive.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/StderrLog.h"
#include "platform/posix/SystemClock.h"
#include "screens/BackupActions.h"
#include "screens/SyncFolderActions.h"
#include "store/DataBackup.h"

class ExerciseManager;
class FilePreferenceStore;
class Culture;
class SavedData;
class ScreenControllers;
class ScreenNavigator;
class ScriptedPlatform;
class StartInterface;
struct AppServices;
struct MainScene;

// What the App is started with: the parts that differ between the executable and tests.
struct AppEnvironment {
    // Where the data lives when the command line does not say; none when it cannot be known.
    std::function<std::optional<std::string>()> defaultDataFolder;
    // The window of a normal run, on the data folder (which may not exist yet); absent (or null,
    // with the reason) when there is no display.
    std::function<std::unique_ptr<AppPlatform>(const std::string& dataFolder, DebugLog& log,
                                               std::string& error)>
        openDesktop;
    // The window a script draws into, opened on the given safe area.
    std::function<std::unique_ptr<ScriptWindow>(SafeArea& safeArea, ScriptWindowInput input, DebugLog& log,
                                                std::string& error)>
        openScriptWindow;
    // The device's own services for a live script run, on the run's clock; absent where the
    // build has none.
    std::function<std::unique_ptr<LiveServices>(const WallClock& clock, bool withWindow, DebugLog& log)>
        openLiveServices;
    // Takes the data folder for the run; unset: the lock file in the folder (FlockFolderLock).
    std::function<DataFolderLock::Attempt(const std::string& dataFolder)> lockDataFolder;
    // Tells a desktop user what stopped the start, in a window (standard error may be unseen);
    // absent where the build has none.
    std::function<void(const std::string& title, const std::string& message)> showErrorWindow;
    // Ends the frame loop's wait for input; from any thread. Unset: the loop does not wait.
    std::function<void()> wakeFrameLoop;
    // Replace the standard-error log and the standard streams (tests listen to them).
    DebugLog* log = nullptr;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    // Replaces the real file system (tests make its calls fail).
    FileSystem* fileSystem = nullptr;
    // The window's frames hand saves to a writer thread. A script saves on its own thread, so
    // that a run repeats step for step, unless this is set.
    bool scriptSavesOnWriterThread = false;
    // A platform without threads (the browser build) saves on the frame's own thread.
    bool threadsAvailable = true;
    // True once the system has asked the process to end (a signal): the run ends at the next
    // frame, keeping what the screens hold. Absent where nothing can ask.
    std::function<bool()> terminationRequested;
};

class App final : public BackupActions, public SyncFolderActions {
  public:
    static constexpr int exitOk = 0;
    // No data folder, one another app holds, no window, a script that cannot be read or whose
    // check failed.
    static constexpr int exitFailure = 1;
    static constexpr int exitUsage = 2;

    explicit App(AppEnvironment environment);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Arguments without the program name. Returns the process exit code.
    int Run(const std::vector<std::string>& arguments);

    // One frame of the frame loop; false when the run ended (the window closed, the system
    // ended the app).
    bool StepFrame();
    // The run ended by a close or a quit, not by a fault.
    bool HasQuit() const { return quit_ != Quit::No; }

    // Present once Run got as far as loading, and the main scene.
    ExerciseManager* store() { return store_.get(); }
    const std::string& dataFolder() const { return dataFolder_; }
    Widget* scene();
    const AppServices* services() const;
    ScreenControllers* controllers();
    ScreenNavigator* navigator();
    // The platform of a scripted run; none otherwise.
    ScriptedPlatform* scriptedPlatform() { return scripted_; }
    WebDavSync& webdav() { return webdav_; }

    // Backups: "Back up" writes into DocumentsFolderPath(); a restore runs at the start of the next
    // frame (StepFrame), after the store's pending saves, and reloads the store and the main
    // scene.
    Outcome BackUp() override;
    Outcome Restore(const std::string& archivePath) override;
    std::vector<Listing> AvailableBackups() override;
    bool PicksBackupFiles() const override;
    void PickBackupFile() override;
    std::optional<Listing> TakePickedBackup() override;
    std::optional<Outcome> LastRestore() const override { return lastRestore_; }

    // Keeping in step through a folder (SyncFolderSetup.cpp): --sync-folder, or the folder last
    // chosen, kept in the preferences.
    std::string SyncFolder() const override;
    void ChooseSyncFolder(const std::string& folder) override;
    std::string SyncStatusLine() const override;
    // Where the build has a sync folder (not the browser's).
    bool SyncFolderOffered() const;
    // Where backups and the tools screen's export go: the user's documents folder; in a
    // scripted run "Documents" in its data folder, so a script never writes into the user's own
    // files. Empty when unknown.
    std::string DocumentsFolderPath();
    Outcome HandOverBackup(UserFiles& userFiles, const std::string& archivePath);

  private:
    DebugLog& sinkLog();
    std::ostream& out();
    std::ostream& err();
    bool OpenPlatform(const AppOptions& options);
    // --export: the store loaded as at start-up, its sessions written to a new file; no window.
    int RunExport(const AppOptions& options);
    // The platform's clock; the system's before there is a platform (an export opens none).
    const WallClock& Clock() const;
    bool ChooseDataFolder(const AppOptions& options);
    // The folder for this run alone, before anything in it is read or written.
    bool LockDataFolder(const AppOptions& options);
    // A folder the app cannot write and read back is an error now, not a loss at the first save.
    bool CheckDataFolder();
    FileSystem& Files();
    // Whatever did not reach the disk yet: on leaving a screen, going to the background, quitting.
    // Going to the background and quitting also fold the journals into the files.
    enum class Journals { Keep, Fold };
    void SavePending(Journals journals = Journals::Keep);
    void WatchScreensAndSaves();
    // After another device's copy was merged, the screen that lists records lists them again.
    void ShowMergedRecords();
    // Before the store loads: a restore a crash interrupted is finished, --restore is carried
    // out, or else the day's automatic backup is made (not by an export, which only reads).
    bool PrepareDataFolder(const AppOptions& options);
    void RunPendingRestore();
    // The store, the preferences and the main scene built again from the files.
    void ReloadData();
    // Before the store's files are opened: the provider of the chosen sync folder, if any.
    void OpenSyncFolder();
    CloudProvider& Cloud();
    // Between two frames: the provider's updates reach the store; a new folder is taken up.
    void ServiceSyncFolder();
    // The earliest moment anything in the main scene has work, from what this frame left.
    FrameDue NextFrameDue() const;
    void LoadStore();
    void LoadMainScene();
    int RunWindow();
    void ApplyPresence(const FrameEvents& events);
    // The user closed the window: false when the app may end now, true when a screen asked first.
    bool AskBeforeClosing();
    // The end of the run: what the screens hold is kept when no one could be asked, and
    // everything reaches the disk before Run returns.
    enum class Quit { No, Answered, WithoutAsking };
    void EndRun(Quit how);

    AppEnvironment environment_;
    // Released last, after the final saves.
    std::unique_ptr<DataFolderLock> folderLock_;
    StderrLog stderrLog_;
    EscapedLines errLines_;
    std::ostream errStream_{&errLines_};
    std::unique_ptr<TranscriptLog> log_;
    PosixFileSystem fileSystem_;
    SystemWallClock systemClock_;
    AbsentCloudProvider cloud_;
    // The folder kept in step with other devices, when one is chosen; before the store's files,
    // whose writer hands it their copies.
    // A SyncFolderProvider where the build has one (SyncFolderSetup.cpp).
    std::unique_ptr<CloudProvider> syncFolder_;
    std::optional<std::string> syncFolderOption_;  // --sync-folder
    bool syncAllowed_ = false;                     // not for an export, which only reads
    std::optional<std::string> pendingSyncFolder_; // chosen on the tools screen, for the next frame
    WebDavSync webdav_;                            // before SavedData, which it reports to
    std::optional<std::string> webdavUrl_;
    std::unique_ptr<AppPlatform> platform_;
    ScriptedPlatform* scripted_ = nullptr; // the platform, when a script runs
    std::string dataFolder_;
    std::unique_ptr<FilePreferenceStore> preferences_;
    std::unique_ptr<Culture> culture_;
    std::unique_ptr<SavedData> savedData_;
    std::unique_ptr<ExerciseManager> store_;
    std::unique_ptr<StartInterface> startInterface_;
    std::unique_ptr<MainScene> mainScene_;
    Widget startScreen_{"Start"}; // what the window shows until the main scene exists
    const Widget* lastShownPanel_ = nullptr;
    uint64_t recordsMergedShown_ = 0; // the store's count of merges the shown screen holds
    ZipArchive archive_;
    std::unique_ptr<DataBackup> backups_;
    std::optional<DataBackup::CheckedArchive> pendingRestore_;
    std::optional<Outcome> lastRestore_;
    // Archives whose restore was refused in this run, marked in the list of backups.
    std::set<std::string> refusedArchives_;
    // A restore stopped after its commit point: nothing may be saved into the folder now.
    bool folderUnusable_ = false;
    bool savesWereInFlight_ = false; // when this frame took in the finished saves
    Quit quit_ = Quit::No;
    bool quitAnswered_ = false; // the close question was answered: the run ends before the next frame
};
