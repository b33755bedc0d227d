#include "app/App.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/AppServices.h"
#include "app/DocumentsFolder.h"
#include "app/ScreenControllers.h"
#include "app/ScreenMounts.h"
#include "app/ScreenNavigator.h"
#include "app/ScriptDriver.h"
#include "app/ScriptedPlatform.h"
#include "app/layout/SaveFailureBanner.h"
#include "app/layout/SceneLayout.h"
#include "app/layout/SyncProblemLine.h"
#include "app/layout/UndoLineLayout.h"
#include "data/FilePreferenceStore.h"
#include "data/SavedData.h"
#include "input/MobileVibrate.h"
#include "navigation/ApplicationManager.h"
#include "navigation/InterfaceManager.h"
#include "navigation/StartInterface.h"
#include "platform/FileSystem.h"
#include "platform/FrameTimedWaits.h"
#include "platform/NewFile.h"
#include "platform/SystemCulture.h"
#include "platform/posix/FlockFolderLock.h"
#include "platform/ui/Button.h"
#include "player/NotificationManager.h"
#include "player/SoundManager.h"
#include "screens/UndoLine.h"
#include "store/ExerciseManager.h"
#include "text/CsvExport.h"
#include "text/StringTools.h"

// The main scene and everything that lives as long as it. Members are destroyed bottom-up:
// controllers first, the widget tree they point into last.
struct MainScene {
    MainScene(AppPlatform& platform, ExerciseManager& store, PreferenceStore& preferences,
              const Culture& culture, DebugLog& log, FileSystem& files, const std::string& exportFolder,
              BackupActions& backups)
        : scene(SceneLayout::BuildMainScene()),
          interfaceManager(SceneLayout::PanelsOf(*scene), platform.Safe()), navigator(interfaceManager, log),
          soundManager(platform.Audio(), platform.Clock(),
                       SoundClips::MarimbaSingle(platform.AudioSampleRate()),
                       SoundClips::MarimbaDouble(platform.AudioSampleRate()),
                       SoundClips::MetronomeTick(platform.AudioSampleRate())),
          notificationManager(platform.Notifications()), mobileVibrate(platform.VibratorService()),
          stringTools(platform.Clock(), culture, store, store.Queries()),
          timedWaits(platform.Frames()), services{store,
                                                  stringTools,
                                                  soundManager,
                                                  notificationManager,
                                                  mobileVibrate,
                                                  navigator,
                                                  preferences,
                                                  platform.Wake(),
                                                  platform.SystemClipboard(),
                                                  timedWaits,
                                                  platform.Clock(),
                                                  platform.Frames(),
                                                  platform.Touch(),
                                                  culture,
                                                  log,
                                                  files,
                                                  exportFolder,
                                                  &backups,
                                                  &undoLine,
                                                  platform.UserFileExchange()},
          undoLine(timedWaits, UndoLineLayout::WidgetsOf(*scene)) {
        if (auto* undo = scene->FindAs<Button>(UndoLineLayout::buttonPath)) {
            undo->AddClickAction([this] { mobileVibrate.Tap(); });
            undo->AddClickAction([this] {
                undoLine.Undo();
                // The main list shows what the store holds when it shows; an undo done on it
                // shows it again. Other screens an undo is offered on refresh themselves.
                Widget* main = scene->Find(SceneLayout::PanelName(Screen::Main));
                if (main && main->IsShown()) {
                    main->SetShown(false);
                    main->SetShown(true);
                }
            });
        }
    }

    std::shared_ptr<Widget> scene;
    InterfaceManager interfaceManager;
    // Outlives the controllers it hands over to; they are destroyed first.
    ScreenNavigator navigator;
    SoundManager soundManager;
    NotificationManager notificationManager;
    MobileVibrate mobileVibrate;
    StringTools stringTools;
    FrameTimedWaits timedWaits;
    AppServices services; // holds the undo line's address, taken before it is made
    UndoLine undoLine;
    ScreenControllers controllers;
};

App::App(AppEnvironment environment)
    : environment_(std::move(environment)), errLines_(environment_.err ? *environment_.err : std::cerr) {
    log_ = std::make_unique<TranscriptLog>(sinkLog());
}

App::~App() {
    // Screens refer to the store and the platform; the store to SavedData and the preferences.
    mainScene_.reset();
    startInterface_.reset();
    store_.reset();
    savedData_.reset();
    preferences_.reset();
    backups_.reset();
    platform_.reset();
}

DebugLog& App::sinkLog() {
    return environment_.log ? *environment_.log : stderrLog_;
}
std::ostream& App::out() {
    return environment_.out ? *environment_.out : std::cout;
}
std::ostream& App::err() {
    return errStream_;
}
Widget* App::scene() {
    return mainScene_ ? mainScene_->scene.get() : nullptr;
}
const AppServices* App::services() const {
    return mainScene_ ? &mainScene_->services : nullptr;
}
ScreenControllers* App::controllers() {
    return mainScene_ ? &mainScene_->controllers : nullptr;
}
ScreenNavigator* App::navigator() {
    return mainScene_ ? &mainScene_->navigator : nullptr;
}

int App::Run(const std::vector<std::string>& arguments) {
    const CommandLine::Result parsed = CommandLine::Parse(arguments);
    if (!parsed.error.empty()) {
        err() << "brisklantern: " << parsed.error << "\n" << CommandLine::usage << "\n";
        return exitUsage;
    }
    const AppOptions& options = parsed.options;
    if (options.help) {
        out() << CommandLine::HelpText();
        return exitOk;
    }
    if (options.version) {
        out() << "brisklantern " << CommandLine::version << "\n";
        return exitOk;
    }

    if (options.exportFile) return RunExport(options);

    // A script that cannot be read stops the run before anything is opened or loaded.
    std::vector<ScriptLine> script;
    if (options.script) {
        std::string error;
        if (!ScriptDriver::Load(*options.script, script, error)) {
            err() << "brisklantern: " << error << "\n";
            return exitFailure;
        }
        log_->keepEntries = true;
    }
    if (!ChooseDataFolder(options) || !LockDataFolder(options) || !CheckDataFolder()) return exitFailure;
    if (!OpenPlatform(options)) return exitFailure;

    // Start-up: the app-wide settings, then the store is created and loaded, then the start
    // screen switches to the main scene (at once: no file is ever still downloading here).
    ApplicationManager settings(platform_->FrameRate());
    if (!PrepareDataFolder(options)) return exitFailure;
    webdavUrl_ = options.webdav;
    webdav_.SetWake(environment_.wakeFrameLoop);
    syncFolderOption_ = options.syncFolder;
    syncAllowed_ = true;
    LoadStore();
    startInterface_ = std::make_unique<StartInterface>([this] { return store_->cloudSyncInProgress(); },
                                                       [this] { LoadMainScene(); }, *log_);

    if (!options.script) return RunWindow();
    ScriptDriver driver(*this, *scripted_, *log_, out(), err());
    const bool passed = driver.Run(script);
    // The end of a script is where the app would be closed.
    SavePending(Journals::Fold);
    webdav_.SendBeforeQuitting();
    if (passed && options.screenshot) {
        if (!platform_->SaveScreenshot(*scene(), *options.screenshot)) {
            err() << "brisklantern: cannot write the screenshot " << *options.screenshot << "\n";
            return exitFailure;
        }
    }
    return passed ? exitOk : exitFailure;
}

bool App::ChooseDataFolder(const AppOptions& options) {
    std::optional<std::string> folder = options.dataDir;
    if (!folder && environment_.defaultDataFolder) folder = environment_.defaultDataFolder();
    if (!folder) {
        log_->LogError("No data folder: the user's data folder is unknown; choose one with --data-dir DIR.");
        err() << "brisklantern: the user's data folder is unknown; choose one with --data-dir DIR\n";
        return false;
    }
    while (folder->size() > 1 && folder->back() == '/')
        folder->pop_back();
    dataFolder_ = *folder;
    return true;
}

bool App::LockDataFolder(const AppOptions& options) {
    // Making the folder itself changes nothing in it; a folder that cannot be made fails below.
    // Made durably here, where it is first made: the folder check after finds it there already.
    CreateDirectoriesDurably(Files(), dataFolder_);
    DataFolderLock::Attempt attempt = environment_.lockDataFolder ? environment_.lockDataFolder(dataFolder_)
                                                                  : FlockFolderLock::Take(dataFolder_);
    switch (attempt.outcome) {
    case DataFolderLock::Outcome::Held:
        folderLock_ = std::move(attempt.lock);
        return true;
    case DataFolderLock::Outcome::Unsupported:
        log_->LogWarning("The data folder " + dataFolder_ + " cannot be locked (" + attempt.error +
                         "): nothing stops a second Brisk Lantern on it.");
        return true;
    case DataFolderLock::Outcome::InUse:
        log_->LogError("The data folder " + dataFolder_ +
                       " is in use by another Brisk Lantern; nothing in it was read or changed.");
        err() << "brisklantern: the data folder " << dataFolder_
              << " is in use by another Brisk Lantern; close that one first, or choose another folder "
                 "with --data-dir DIR\n";
        if (!options.script && !options.exportFile && environment_.showErrorWindow)
            environment_.showErrorWindow(
                "Brisk Lantern is already open",
                "Brisk Lantern is already open on the data folder " + dataFolder_ +
                    ".\n\nSwitch to that window, or close it and start again. Two at "
                    "once would each save over what the other saved.");
        return false;
    case DataFolderLock::Outcome::Failed:
        break;
    }
    log_->LogError("The data folder " + dataFolder_ + " cannot be used: " + attempt.error);
    err() << "brisklantern: the data folder " << dataFolder_ << " cannot be written and read ("
          << attempt.error << "); choose another with --data-dir DIR\n";
    return false;
}

bool App::OpenPlatform(const AppOptions& options) {
    std::string error;
    if (options.script) {
        auto scripted = std::make_unique<ScriptedPlatform>();
        if (!options.headless) {
            const ScriptWindowInput input =
                options.live ? ScriptWindowInput::FromUser : ScriptWindowInput::Ignored;
            auto window = environment_.openScriptWindow
                              ? environment_.openScriptWindow(scripted->safeArea, input, *log_, error)
                              : nullptr;
            if (!window) {
                err() << "brisklantern: cannot open a window ("
                      << (error.empty() ? "not in this build" : error)
                      << "); run it under xvfb-run, set SDL_VIDEODRIVER=offscreen, or use --headless\n";
                return false;
            }
            scripted->AttachWindow(std::move(window));
        }
        if (options.live) {
            // The services open after the window, so that they share the SDL it started.
            auto services =
                environment_.openLiveServices
                    ? environment_.openLiveServices(scripted->SystemClock(), !options.headless, *log_)
                    : nullptr;
            if (!services) {
                err() << "brisklantern: --live needs the desktop build's services, which this build lacks\n";
                return false;
            }
            scripted->GoLive(std::move(services));
        }
        scripted_ = scripted.get();
        platform_ = std::move(scripted);
        return true;
    }
    platform_ = environment_.openDesktop ? environment_.openDesktop(dataFolder_, *log_, error) : nullptr;
    if (!platform_) {
        err() << "brisklantern: cannot open the window (" << (error.empty() ? "not in this build" : error)
              << "); without a display run it under xvfb-run or set SDL_VIDEODRIVER=offscreen\n";
        return false;
    }
    return true;
}

int App::RunExport(const AppOptions& options) {
    if (!ChooseDataFolder(options) || !LockDataFolder(options) || !CheckDataFolder()) return exitFailure;
    if (!PrepareDataFolder(options)) return exitFailure;
    LoadStore();
    const std::string text = CsvExport::GetAllDataAsCSV(*store_);
    // What loading repaired is saved as at the end of any run.
    EndRun(Quit::WithoutAsking);
    const RealFile target = SplitPath(*options.exportFile);
    bool taken = false;
    const IoResult written = WriteNewFileNamed(Files(), target.directory, target.name, text, taken);
    if (taken) {
        err() << "brisklantern: " << *options.exportFile
              << " already exists and is left as it is; nothing was exported. Choose a new file name.\n";
        return exitFailure;
    }
    if (!written) {
        log_->LogError("Could not export the sessions to " + *options.exportFile + ": " + written.error);
        err() << "brisklantern: cannot write " << *options.exportFile << " (" << written.error << ")\n";
        return exitFailure;
    }
    log_->Log("Exported the sessions to " + *options.exportFile + ".");
    return exitOk;
}

const WallClock& App::Clock() const {
    return platform_ ? platform_->Clock() : systemClock_;
}

FileSystem& App::Files() {
    return environment_.fileSystem ? *environment_.fileSystem : fileSystem_;
}

bool App::CheckDataFolder() {
    FileSystem& files = Files();
    // Written, read back and removed the way a data file is saved, so whatever would stop a save
    // (a file where the folder should be, no permission, a read-only disk) shows up now.
    static constexpr const char* probeName = "brisklantern-check";
    const std::string probePath = dataFolder_ + "/" + probeName;
    static constexpr std::string_view probeText = "brisklantern\n";
    IoResult result = CreateDirectoriesDurably(files, dataFolder_);
    if (result) result = WriteFileAtomically(files, dataFolder_, probeName, probeText);
    std::string readBack;
    if (result) {
        result = files.ReadFile(probePath, readBack);
        files.Remove(probePath);
        if (result && readBack != probeText) result = IoResult::Failure("what was written did not read back");
    }
    if (result) return true;
    log_->LogError("The data folder " + dataFolder_ + " cannot be used: " + result.error);
    err() << "brisklantern: the data folder " << dataFolder_ << " cannot be written and read ("
          << result.error << "); choose another with --data-dir DIR\n";
    return false;
}

bool App::PrepareDataFolder(const AppOptions& options) {
    backups_ = std::make_unique<DataBackup>(Files(), archive_, dataFolder_, *log_, Clock());
    std::string message;
    if (!backups_->CompleteInterruptedRestore(message)) {
        err() << "brisklantern: " << message << "\n";
        return false;
    }
    if (!options.restore) {
        // A failed automatic backup is logged; it costs no data, so the app starts anyway.
        if (!options.exportFile) backups_->BackUpIfDue();
        return true;
    }
    // Outside a script the user may have started the app from a menu, with no terminal to read.
    auto refused = [&](const std::string& why) {
        err() << "brisklantern: " << why << "\n";
        if (!options.script && environment_.showErrorWindow)
            environment_.showErrorWindow("Brisk Lantern: not restored", why);
        return false;
    };
    const DataBackup::CheckResult checked = backups_->Check(*options.restore);
    if (!checked.archive) return refused(checked.message);
    const DataBackup::RestoreResult restored = backups_->Restore(*checked.archive);
    lastRestore_ = Outcome{restored.ok, restored.message, *options.restore};
    if (!restored.ok) return refused(restored.message);
    return true;
}

std::string App::DocumentsFolderPath() {
    // A scripted run keeps to its own data folder, as it does for the data files.
    if (scripted_) return dataFolder_ + "/Documents";
    const auto environment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    return DocumentsFolder::Find(environment, Files()).value_or(std::string());
}

BackupActions::Outcome App::BackUp() {
    if (!backups_ || folderUnusable_) return {false, "No backup was made: the data is not loaded.", {}};
    // What is still only in memory or in a journal goes into the files first, so the backup holds it.
    if (store_) store_->FoldJournals();
    const std::string folder = DocumentsFolderPath();
    if (folder.empty())
        return {false, "No backup was made: the documents folder is unknown (HOME is not set).", {}};
    UserFiles* userFiles = platform_ ? platform_->UserFileExchange() : nullptr;
    const DataBackup::BackupResult result = backups_->BackUp(folder, DataBackup::Kind::ByHand);
    Outcome outcome{result.ok, result.message, result.path};
    if (userFiles && result.ok) outcome = HandOverBackup(*userFiles, result.path);
    if (store_ && !store_->SaveFailures().empty())
        outcome.message += " Changes that could not be saved are not in it.";
    return outcome;
}

BackupActions::Outcome App::Restore(const std::string& archivePath) {
    if (!backups_ || folderUnusable_) return {false, "Not restored: the data is not loaded.", archivePath};
    DataBackup::CheckResult checked = backups_->Check(archivePath);
    if (!checked.archive) {
        refusedArchives_.insert(archivePath);
        return {false, checked.message, archivePath};
    }
    pendingRestore_ = std::move(checked.archive);
    return {true, checked.message, archivePath};
}

// The documents folder is then the app's own: the archive made there goes to the user, and
// only the copy they were given is kept.
BackupActions::Outcome App::HandOverBackup(UserFiles& userFiles, const std::string& archivePath) {
    const std::string name = archivePath.substr(archivePath.find_last_of('/') + 1);
    std::string bytes;
    const IoResult read = Files().ReadFile(archivePath, bytes);
    Files().Remove(archivePath);
    if (!read) return {false, "No backup was made: " + read.error, {}};
    const UserFiles::HandedOver how = userFiles.HandOver(name, "application/zip", bytes);
    if (how == UserFiles::HandedOver::Failed)
        return {false, "No backup was made: the browser refused it.", {}};
    return {true,
            how == UserFiles::HandedOver::Downloaded ? "Your backup was downloaded as " + name + "."
                                                     : "Your backup was offered to share as " + name + ".",
            {}};
}

bool App::PicksBackupFiles() const {
    return platform_ && platform_->UserFileExchange();
}

void App::PickBackupFile() {
    if (UserFiles* userFiles = platform_ ? platform_->UserFileExchange() : nullptr) userFiles->Pick(".zip");
}

std::optional<BackupActions::Listing> App::TakePickedBackup() {
    UserFiles* userFiles = platform_ ? platform_->UserFileExchange() : nullptr;
    if (!userFiles) return std::nullopt;
    std::optional<UserFiles::Picked> picked = userFiles->TakePicked();
    if (!picked) return std::nullopt;
    return Listing{picked->path, picked->name, false};
}

std::vector<BackupActions::Listing> App::AvailableBackups() {
    std::vector<Listing> listings;
    if (!backups_) return listings;
    for (const DataBackup::Listing& backup : backups_->ListBackups(DocumentsFolderPath()))
        listings.push_back({backup.path, backup.name, refusedArchives_.count(backup.path) != 0});
    return listings;
}

void App::RunPendingRestore() {
    const DataBackup::CheckedArchive archive = std::move(*pendingRestore_);
    pendingRestore_.reset();
    // The quiet point: every change the store holds reaches the files, so the backup made
    // before the restore has it, and nothing is written after the switch but by the new store.
    if (store_ && !store_->FoldJournals()) {
        lastRestore_ = Outcome{false,
                               "Not restored: the current data could not be saved first, so it could "
                               "not be backed up whole. Nothing was changed.",
                               archive.path};
        log_->LogError(lastRestore_->message);
        return;
    }
    const DataBackup::RestoreResult restored = backups_->Restore(archive);
    lastRestore_ = Outcome{restored.ok, restored.message, archive.path};
    if (restored.folderUnusable) {
        folderUnusable_ = true;
        return;
    }
    if (restored.ok) ReloadData();
}

void App::ReloadData() {
    // Screens refer to the store, the store to SavedData and the preferences: the same order as
    // at the end of the run.
    mainScene_.reset();
    lastShownPanel_ = nullptr;
    store_.reset();
    savedData_.reset();
    preferences_.reset();
    LoadStore();
    LoadMainScene();
}

void App::LoadStore() {
    FileSystem& files = Files();
    // Leftovers of a save that was interrupted; the files they were meant to replace are whole.
    RemoveStaleTempFiles(files, dataFolder_);

    const WallClock& clock = Clock();
    preferences_ = std::make_unique<FilePreferenceStore>(files, dataFolder_, *log_, clock);
    OpenSyncFolder();
    culture_ = SystemCulture::FromEnvironment();
    const bool writerThread =
        platform_ && environment_.threadsAvailable && (!scripted_ || environment_.scriptSavesOnWriterThread);
    // A script syncs only with the folder its command line names, never with a kept one.
    if (platform_)
        if (const std::string line = webdav_.StartBeforeLoad(webdavUrl_, !scripted_, *preferences_);
            !line.empty())
            log_->LogWarning(line);
    // One provider at a time: a chosen sync folder, else the WebDAV folder (copies only while
    // it is connected).
    CloudProvider& cloud = syncFolder_ || !webdav_.Provider() ? Cloud() : *webdav_.Provider();
    savedData_ = std::make_unique<SavedData>(files, dataFolder_, cloud, *log_, clock,
                                             writerThread ? SavedData::Writes::WriterThread
                                                          : SavedData::Writes::CallingThread);
    store_ = std::make_unique<ExerciseManager>(*savedData_, *preferences_, *log_, clock, *culture_);
    if (syncFolder_ || webdav_.IsConnected()) store_->KeepInStepWithCloud();
    if (backups_)
        store_->SetFileTraces(
            [this](const std::string& fileName) { return backups_->HoldsTraceOf(fileName); });
    store_->Start();
    log_->Log("Loaded " + std::to_string(store_->GetExercisesCount()) + " exercises, " +
              std::to_string(store_->GetSavedExerciseSetCount()) + " saved exercise sets, " +
              std::to_string(store_->GetRoutineCount() - 1) + " routines and " +
              std::to_string(store_->sessionData() ? store_->sessionData()->data.size() : 0) +
              " sessions from " + dataFolder_ + ".");
}

void App::LoadMainScene() {
    mainScene_ = std::make_unique<MainScene>(*platform_, *store_, *preferences_, *culture_, *log_, Files(),
                                             DocumentsFolderPath(), *this);
    mainScene_->services.webdav = &webdav_;
    if (SyncFolderOffered()) mainScene_->services.syncFolder = this;
    for (const ScreenMount& entry : ScreenMounts()) {
        Widget* panel = mainScene_->interfaceManager.PanelOf(entry.screen);
        if (panel)
            entry.mount(entry.screen, *panel, mainScene_->services, mainScene_->controllers,
                        mainScene_->navigator);
    }
    mainScene_->navigator.OpenMainInterface();
}

bool App::StepFrame() {
    // Between two frames, so no screen is in the middle of anything when the scene goes.
    if (pendingRestore_ && !folderUnusable_) RunPendingRestore();
    // Whatever the store holds must not be written over a half-switched folder: stop unsaved.
    if (folderUnusable_) return false;
    if (quitAnswered_) {
        EndRun(Quit::Answered);
        return false;
    }
    ServiceSyncFolder();
    // Connected on the tools screen: the store is loaded again, to keep in step with the folder.
    if (mainScene_ && !syncFolder_ && webdav_.IsConnected() && !store_->KeepsInStepWithCloud()) {
        SavePending();
        ReloadData();
    }
    const FrameEvents events = platform_->BeginFrame();
    const bool terminated = environment_.terminationRequested && environment_.terminationRequested();
    if (events.quitRequested || terminated) {
        EndRun(Quit::WithoutAsking);
        return false;
    }
    if (events.closeRequested && !AskBeforeClosing()) {
        EndRun(Quit::Answered);
        return false;
    }
    // Whatever was due before the switch still sounds: from this frame on the screens rest.
    if (events.wentToBackground && mainScene_) mainScene_->soundManager.Update();
    ApplyPresence(events);
    if (events.backRequested && mainScene_ && platform_->Presence() == AppPresence::Foreground)
        mainScene_->controllers.Back();
    webdav_.DeliverOnFrame(*log_);
    if (!startInterface_->SwitchRequested()) startInterface_->Update();
    // In the background the screens rest, as a phone app does; only the platform's own
    // services (held notifications, vibration patterns) keep their moments, and where the app
    // keeps running (a minimised window) the player still sounds the ends it notified. A page
    // hidden in a browser keeps playing: the workout goes on there as in front.
    if (mainScene_ && (platform_->Presence() == AppPresence::Foreground ||
                       platform_->InBackground() == BackgroundRun::KeepsPlaying)) {
        mainScene_->soundManager.Update();
        if (platform_->Presence() != AppPresence::Foreground)
            mainScene_->soundManager.HandAhead(SoundManager::hiddenPageAheadSeconds);
        mainScene_->timedWaits.RunDue();
        mainScene_->controllers.EveryFrame();
    } else if (mainScene_ && platform_->InBackground() == BackgroundRun::KeepsRunning) {
        mainScene_->controllers.EveryBackgroundFrame();
    }
    WatchScreensAndSaves();
    platform_->ServiceFrame();
    platform_->SetNextFrameDue(NextFrameDue());
    platform_->EndFrame(mainScene_ ? *mainScene_->scene : startScreen_);
    return true;
}

bool App::AskBeforeClosing() {
    if (!mainScene_) return false;
    // A minimised window would ask where no one sees it: the performance is kept instead.
    if (platform_->Presence() != AppPresence::Foreground) {
        mainScene_->controllers.Quitting();
        return false;
    }
    return mainScene_->controllers.CloseRequested([this] { quitAnswered_ = true; });
}

void App::EndRun(Quit how) {
    quit_ = how;
    if (how == Quit::WithoutAsking && mainScene_) mainScene_->controllers.Quitting();
    SavePending(Journals::Fold);
    // Saves already handed to the writer are on the disk before the run ends too.
    if (savedData_) savedData_->WaitForSaves();
    webdav_.SendBeforeQuitting();
}

void App::SavePending(Journals journals) {
    if (folderUnusable_) return;
    if (store_ && journals == Journals::Fold) store_->FoldJournals();
    if (store_ && store_->HasUnsavedChanges()) store_->SaveAllPending();
    if (mainScene_) SaveFailureBanner::Update(*mainScene_->scene, store_->SaveFailures());
}

void App::WatchScreensAndSaves() {
    // Asked first: a save that finishes after this frame's collection is taken in by the next.
    savesWereInFlight_ = savedData_ && savedData_->SavesInFlight();
    if (store_) store_->CollectFinishedSaves();
    if (!mainScene_) return;
    const Widget* shown = nullptr;
    for (const auto& panel : mainScene_->scene->Children())
        if (panel->IsShown() && panel->Name() != SaveFailureBanner::name &&
            panel->Name() != UndoLineLayout::name)
            shown = panel.get();
    if (shown != lastShownPanel_) {
        if (lastShownPanel_) SavePending();
        lastShownPanel_ = shown;
    }
    if (store_ && store_->recordsMergedCount() != recordsMergedShown_) {
        recordsMergedShown_ = store_->recordsMergedCount();
        ShowMergedRecords();
    }
    mainScene_->undoLine.NoteScreenInView(shown);
    UndoLineLayout::Place(*mainScene_->scene, platform_->Safe());
    SaveFailureBanner::Update(*mainScene_->scene, store_->SaveFailures());
    SyncProblemLine::Update(*mainScene_->scene, webdav_.ChangesHeldBack() ? webdav_.StatusLine() : "");
}

void App::ShowMergedRecords() {
    // The main list and the history fill themselves as they show, as after an undo: shown again,
    // they hold what another device's copy brought. The other screens hold one record each and
    // resolve it again when they next show.
    for (Screen screen : {Screen::Main, Screen::Log}) {
        Widget* panel = mainScene_->scene->Find(SceneLayout::PanelName(screen));
        if (!panel || !panel->IsShown()) continue;
        panel->SetShown(false);
        panel->SetShown(true);
    }
}

FrameDue App::NextFrameDue() const {
    // A save's outcome may change the failure line; starting up, every frame counts.
    if (!mainScene_ || savesWereInFlight_) return FrameDue::EveryFrame();
    if (platform_->Presence() != AppPresence::Foreground &&
        platform_->InBackground() != BackgroundRun::KeepsPlaying)
        return FrameDue::None();
    return mainScene_->soundManager.NextFrameDue()
        .Earliest(mainScene_->timedWaits.NextFrameDue())
        .Earliest(mainScene_->controllers.NextFrameDue())
        .Earliest(webdav_.NextFrameDue());
}

void App::ApplyPresence(const FrameEvents& events) {
    if (events.wentToBackground) {
        if (mainScene_) mainScene_->controllers.PresenceChanged(AppPresence::Background);
        // A phone app may be ended at any moment once it is in the background.
        SavePending(Journals::Fold);
    }
    if (events.returnedToForeground) {
        // Frames drawn before this one: 0 while the app is still starting.
        store_->OnApplicationReturned(platform_->Frames().FrameCount() - 1);
        if (mainScene_) mainScene_->controllers.PresenceChanged(AppPresence::Foreground);
    }
}

int App::RunWindow() {
    while (StepFrame()) {
    }
    return folderUnusable_ ? exitFailure : exitOk;
}
