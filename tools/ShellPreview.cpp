// Opens the real window with the seven placeholder screens, the sound cues, notifications and
// haptics wired up, to try the platform layer before the app's own screens exist.
//   bl_shell_preview [--frames N] [--screenshot FILE.png]
// With --frames it stops after N frames (writing the screenshot of the last one, if asked).
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/ApplicationManager.h"
#include "navigation/BackSwipeCheck.h"
#include "navigation/InterfaceManager.h"
#include "navigation/PlaceholderInterface.h"
#include "platform/FrameTimedWaits.h"
#include "platform/posix/StderrLog.h"
#include "platform/posix/SystemClock.h"
#include "platform/sdl/LibnotifyService.h"
#include "platform/sdl/SdlAudioVoice.h"
#include "platform/sdl/SdlHapticVibrator.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/Button.h"
#include "player/MobileVibrate.h"
#include "player/NotificationManager.h"
#include "player/SoundManager.h"

// Builds the platform services, then the widget tree, then runs the frame loop. Returns 1 when SDL
// or the window cannot start, otherwise 0.
int main(int argc, char** argv) {
    // A negative count means no limit; the loop condition tests for it.
    int frames = -1;
    std::string screenshot;
    // Arguments are read in pairs, so a flag in last place without a value is skipped, as are
    // unknown flags.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--frames") frames = std::atoi(argv[i + 1]);
        if (flag == "--screenshot") screenshot = argv[i + 1];
    }

    // Later objects are handed references to earlier ones. Locals are destroyed in reverse, so
    // keep this order: each user then goes before what it uses.
    StderrLog log;
    SystemWallClock wallClock;
    SteadyFrameClock frameClock;
    SafeArea safeArea;
    if (SDL_Init(0) != 0) return 1;
    auto window = SdlWindow::Open({}, safeArea, log);
    if (!window) return 1;
    ApplicationManager settings(*window);
    SdlAudioVoice voice(log);
    // The clips are made for the voice's sample rate, so the voice has to exist first.
    SoundManager sound(voice, wallClock, SoundClips::MarimbaSingle(voice.SampleRate()),
                       SoundClips::MarimbaDouble(voice.SampleRate()), SoundClips::MetronomeTick(voice.SampleRate()));
    LibnotifyService notificationService(wallClock, log);
    NotificationManager notifications(notificationService);
    SdlHapticVibrator vibrator(log);
    MobileVibrate haptics(&vibrator);
    FrameTimedWaits waits(frameClock);

    auto root = Widget::Create("Main");
    const char* names[] = {"MainPanel", "EditExercisePanel", "EditExerciseSetPanel", "ExercisePanel",
                           "BreakPanel", "ToolsPanel", "LogPanel"};
    // Panels start hidden. Their names must match the Find calls below, whose results are used as
    // panels.
    for (const char* name : names) root->Add<Widget>(name).SetShown(false);
    InterfaceManager interfaces({root->Find("MainPanel"), root->Find("EditExercisePanel"), root->Find("EditExerciseSetPanel"),
                                 root->Find("ExercisePanel"), root->Find("BreakPanel"), root->Find("ToolsPanel"),
                                 root->Find("LogPanel")},
                                safeArea);

    Widget& mainPanel = *root->Find("MainPanel");
    mainPanel.Add<Label>("Title", "Brisk Lantern <color=orange>●</color>").fontScale = 1.5f;
    struct Target {
        const char* caption;
        Screen screen;
        const char* title;
    };
    const Target targets[] = {{"Exercise editor", Screen::EditExercise, "Exercise editor"},
                              {"Exercise", Screen::Exercise, "Exercise"},
                              {"Break", Screen::ExerciseBreak, "Break"},
                              {"Set and routine editor", Screen::EditExerciseSet, "Set and routine editor"},
                              {"Tools", Screen::Tools, "Tools"},
                              {"History", Screen::Log, "History"}};
    std::vector<std::unique_ptr<PlaceholderInterface>> placeholders;
    // Declared after the placeholders so that it is destroyed first, since each check is given a
    // placeholder's back button.
    std::vector<std::unique_ptr<BackSwipeCheck>> swipes;
    // Both vectors grow in step with the targets, and the frame loop relies on it: swipes[i]
    // belongs to the panel of targets[i].
    for (const Target& t : targets) {
        auto& open = mainPanel.Add<Button>(std::string("Button") + t.caption, t.caption);
        open.AddClickAction([&haptics] { haptics.Tap(); });
        // The screen is copied into the action, while the interface manager is captured by
        // reference and must outlive the button's clicks.
        open.AddClickAction([&interfaces, screen = t.screen] { interfaces.OpenInterface(screen); });
        Widget& panel = *interfaces.PanelOf(t.screen);
        placeholders.push_back(std::make_unique<PlaceholderInterface>(panel, t.title, interfaces, haptics));
        swipes.push_back(std::make_unique<BackSwipeCheck>(window->Touch(), placeholders.back()->backButton, panel));
    }
    auto& metronome = mainPanel.Add<Button>("ButtonMetronome", "Metronome (1 s)");
    metronome.AddClickAction([&] {
        // The state is read at each click, so one button both starts and stops the beat.
        if (sound.IsMetronomePlaying())
            sound.StopMetronome();
        else
            sound.StartMetronome(1.0f, DateTime::Now(wallClock));
    });
    auto& cue = mainPanel.Add<Button>("ButtonCue", "Double note in 2 s");
    cue.AddClickAction([&] { sound.PlayReminderSound(DateTime::Now(wallClock).AddSeconds(2)); });
    // The first screen opens once all panels have their contents.
    interfaces.OpenInterface(Screen::Main);

    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        // The frame clock steps first, because the waits run below are built on it.
        frameClock.BeginFrame();
        const FrameInput input = window->PollEvents();
        // Quitting skips the rest of the frame, so a requested screenshot is not written if this
        // happens before the last one.
        if (input.quitRequested) break;
        // Going to the background schedules a notification five seconds ahead; coming back cancels
        // it.
        if (input.wentToBackground) notifications.ScheduleBreakEnd(DateTime::Now(wallClock).AddSeconds(5));
        if (input.returnedToForeground) notifications.CancelBreakEnd(true);
        sound.Update();
        waits.RunDue();
        notificationService.Update();
        vibrator.Update();
        // Swipes are checked just for panels on show, so a hidden screen does not react to them.
        for (size_t i = 0; i < swipes.size(); ++i)
            if (interfaces.PanelOf(targets[i].screen)->IsShown()) swipes[i]->Update();
        window->Render(*root);
        // With three frames this holds at index 2. Without a limit the count is -1 and no picture
        // is taken. Saving comes after drawing and before the frame is handed over for display.
        if (frame + 1 == frames && !screenshot.empty()) window->SaveScreenshotPng(screenshot);
        window->Present();
        window->WaitForNextFrame();
    }
    return 0;
}
