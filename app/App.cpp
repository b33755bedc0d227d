#include "app/App.h"

#include <fstream>
#include <iostream>

#include "app/AppServices.h"
#include "app/SceneLayout.h"
#include "app/ScreenControllers.h"
#include "app/ScreenMounts.h"
#include "app/ScriptDriver.h"
#include "app/ScriptedPlatform.h"
#include "data/SavedData.h"
#include "navigation/ApplicationManager.h"
#include "navigation/InterfaceManager.h"
#include "navigation/StartInterface.h"
#include "platform/FilePreferenceStore.h"
#include "platform/FileSystem.h"
#include "platform/FrameTimedWaits.h"
#include "platform/icu/IcuCulture.h"
#include "player/MobileVibrate.h"
#include "player/NotificationManager.h"
#include "player/SoundManager.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

// The main scene and everything that lives as long as it. Members are destroyed bottom-up:
// controllers first, the widget tree they point into last.
struct MainScene {
    MainScene(AppPlatform& platform, ExerciseManager& store, PreferenceStore& preferences,
              const Culture& culture, DebugLog& log)
        : scene(SceneLayout::BuildMainScene()),
          interfaceManager(SceneLayout::PanelsOf(*scene), platform.Safe()),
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
                                                  interfaceManager,
                                                  preferences,
                                                  platform.Wake(),
                                                  platform.SystemClipboard(),
                                                  timedWaits,
                                                  platform.Clock(),
                                                  platform.Frames(),
                                                  platform.Touch(),
                                                  culture,
                                                  log} {}

    std::shared_ptr<Widget> scene;
    InterfaceManager interfaceManager;
    SoundManager soundManager;
    NotificationManager notificationManager;
    MobileVibrate mobileVibrate;
    StringTools stringTools;
    FrameTimedWaits timedWaits;
    AppServices services;
    ScreenControllers controllers;
};

App::App(AppEnvironment environment) : environment_(std::move(environment)) {
    log_ = std::make_unique<TranscriptLog>(sinkLog());
}

App::~App() {
    // Screens refer to the store and the platform; the store to SavedData and the preferences.
    mainScene_.reset();
    startInterface_.reset();
    store_.reset();
    savedData_.reset();
    preferences_.reset();
    platform_.reset();
}

DebugLog& App::sinkLog() {
    return environment_.log ? *environment_.log : stderrLog_;
}
std::ostream& App::out() {
    return environment_.out ? *environment_.out : std::cout;
}
std::ostream& App::err() {
    return environment_.err ? *environment_.err : std::cerr;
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
    if (!ChooseDataFolder(options)) return exitFailure;
    if (!OpenPlatform(options)) return exitFailure;

    // Start-up: the app-wide settings, then the store is created and loaded, then the start
    // screen switches to the main scene (at once: no file is ever still downloading here).
    ApplicationManager settings(platform_->FrameRate());
    LoadStore();
    startInterface_ = std::make_unique<StartInterface>([this] { return store_->cloudSyncInProgress(); },
                                                       [this] { LoadMainScene(); }, *log_);

    if (!options.script) return RunWindow();
    ScriptDriver driver(*this, *scripted_, *log_, out(), err());
    const bool passed = driver.Run(script);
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
    platform_ = environment_.openDesktop ? environment_.openDesktop(*log_, error) : nullptr;
    if (!platform_) {
        err() << "brisklantern: cannot open the window (" << (error.empty() ? "not in this build" : error)
              << "); without a display run it under xvfb-run or set SDL_VIDEODRIVER=offscreen\n";
        return false;
    }
    return true;
}

void App::LoadStore() {
    // A folder that cannot be made still lets the app run on what it has in memory; every
    // save then logs its own failure.
    if (IoResult made = fileSystem_.CreateDirectories(dataFolder_); !made)
        log_->LogError("Unable to create the data folder " + dataFolder_ + ": " + made.error);
    // Leftovers of a save that was interrupted; the files they were meant to replace are whole.
    RemoveStaleTempFiles(fileSystem_, dataFolder_);

    const WallClock& clock = platform_->Clock();
    preferences_ = std::make_unique<FilePreferenceStore>(fileSystem_, dataFolder_, *log_, clock);
    culture_ = IcuCulture::FromEnvironment();
    savedData_ = std::make_unique<SavedData>(fileSystem_, dataFolder_, cloud_, *log_, clock);
    store_ = std::make_unique<ExerciseManager>(*savedData_, *preferences_, *log_, clock, *culture_);
    store_->Start();
    log_->Log("Loaded " + std::to_string(store_->GetExercisesCount()) + " exercises, " +
              std::to_string(store_->GetSavedExerciseSetCount()) + " saved exercise sets, " +
              std::to_string(store_->GetRoutineCount() - 1) + " routines and " +
              std::to_string(store_->GetAllSessions().size()) + " sessions from " + dataFolder_ + ".");
}

void App::LoadMainScene() {
    mainScene_ = std::make_unique<MainScene>(*platform_, *store_, *preferences_, *culture_, *log_);
    for (const ScreenMount& entry : ScreenMounts()) {
        Widget* panel = mainScene_->interfaceManager.PanelOf(entry.screen);
        if (panel) entry.mount(entry.screen, *panel, mainScene_->services, mainScene_->controllers);
    }
    mainScene_->interfaceManager.OpenInterface(Screen::Main);
}

bool App::StepFrame() {
    const FrameEvents events = platform_->BeginFrame();
    if (events.quitRequested) return false;
    ApplyPresence(events);
    if (!startInterface_->SwitchRequested()) startInterface_->Update();
    // In the background the screens rest, as a phone app does; only the platform's own
    // services (held notifications, vibration patterns) keep their moments.
    if (mainScene_ && platform_->Presence() == AppPresence::Foreground) {
        mainScene_->soundManager.Update();
        mainScene_->timedWaits.RunDue();
        mainScene_->controllers.EveryFrame();
    }
    platform_->ServiceFrame();
    platform_->EndFrame(mainScene_ ? *mainScene_->scene : startScreen_);
    return true;
}

void App::ApplyPresence(const FrameEvents& events) {
    if (events.wentToBackground && mainScene_)
        mainScene_->controllers.PresenceChanged(AppPresence::Background);
    if (events.returnedToForeground) {
        // Frames drawn before this one: 0 while the app is still starting.
        store_->OnApplicationReturned(platform_->Frames().FrameCount() - 1);
        if (mainScene_) mainScene_->controllers.PresenceChanged(AppPresence::Foreground);
    }
}

int App::RunWindow() {
    while (StepFrame()) {
    }
    return exitOk;
}
