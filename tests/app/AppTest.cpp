/*
 * Runs the app in-process and checks its command line, start, script commands, error reports and
 * session export. MakeApp builds an environment whose log, streams and error windows are captured
 * by the fixture, and RunScript writes a script and starts the app on a folder with it. Tests that
 * need a window get ClosingWindow, which stands on the scripted platform and asks to quit after a
 * few frames, so the run ends by itself. Restart tests use two App objects on one folder, the
 * first destroyed before the second is made. The captured streams are shared by the apps of a
 * test, so loops clear them between cases.
 */
#include "app/App.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/AppServices.h"
#include "app/ScriptedPlatform.h"
#include "data/DataFileFormat.h"
#include "platform/FrameClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/FlockFolderLock.h"
#include "store/ExerciseManager.h"
#include "support/ScopedTimeZone.h"
#include "support/TempFolder.h"

namespace {

// A window run that the user closes after a few frames, standing on the scripted platform.
class ClosingWindow final : public AppPlatform {
  public:
    explicit ClosingWindow(int frames) : framesLeft(frames) {}
    const WallClock& Clock() const override { return p.Clock(); }
    const FrameClock& Frames() const override { return p.Frames(); }
    const TouchInput& Touch() const override { return p.Touch(); }
    AudioVoice& Audio() override { return p.Audio(); }
    int AudioSampleRate() const override { return p.AudioSampleRate(); }
    NotificationService& Notifications() override { return p.Notifications(); }
    Vibrator* VibratorService() override { return p.VibratorService(); }
    ScreenWake& Wake() override { return p.Wake(); }
    Clipboard& SystemClipboard() override { return p.SystemClipboard(); }
    FrameRateControl& FrameRate() override { return p.FrameRate(); }
    SafeArea& Safe() override { return p.Safe(); }
    FrameEvents BeginFrame() override {
        FrameEvents events = p.BeginFrame();
        // The count is compared before it is lowered: with 3, the calls see 3, 2 and 1 and go on,
        // and the fourth sees 0 and asks to quit. The scripted platform's other events pass
        // through unchanged.
        events.quitRequested = framesLeft-- <= 0;
        return events;
    }
    void EndFrame(Widget& root) override { p.EndFrame(root); }
    // Reports failure without writing a file, so no test can take a screenshot through this
    // window.
    bool SaveScreenshot(Widget&, const std::string&) override { return false; }
    AppPresence Presence() const override { return p.Presence(); }
    BackgroundRun InBackground() const override { return p.InBackground(); }

    ScriptedPlatform p;
    int framesLeft;
};

// The whole app in-process on the headless platform: a script file in a fresh folder, the data
// in a folder beside it, the log and both streams captured.
class AppTest : public ::testing::Test {
  protected:
    // By default the app has neither a default folder nor a window opener of the test's own. Tests
    // pass one of the two, or both, so that only the part under test can make the start fail.
    App MakeApp(std::optional<std::string> defaultFolder = std::nullopt, bool withWindow = false) {
        AppEnvironment environment;
        // Captured by value, because the app calls this after MakeApp has returned and its
        // parameter is gone.
        environment.defaultDataFolder = [defaultFolder] { return defaultFolder; };
        if (withWindow)
            environment.openDesktop = [](const std::string&, DebugLog&,
                                         std::string&) -> std::unique_ptr<AppPlatform> {
                return std::make_unique<ClosingWindow>(3);
            };
        environment.log = &log;
        environment.out = &out;
        environment.err = &err;
        // Collects the message instead of opening anything, so a test can tell an error shown in a
        // window from one that went only to the error stream. It captures the fixture, which has
        // to outlive the app.
        environment.showErrorWindow = [this](const std::string&, const std::string& message) {
            errorWindows.push_back(message);
        };
        return App(std::move(environment));
    }
    // Runs `script` headless on `dataFolder` (the folder "data" in the test folder by default).
    int RunScript(App& app, const std::string& script, std::string dataFolder = {}) {
        // Each call overwrites the same script file, so line numbers in error messages refer to
        // the script of the latest call.
        temp.Write("test.script", script);
        if (dataFolder.empty()) dataFolder = temp.PathOf("data");
        return app.Run({"--headless", "--data-dir", dataFolder, "--script", temp.PathOf("test.script")});
    }

    TempFolder temp;
    RecordingLog log;
    std::ostringstream out;
    std::ostringstream err;
    std::vector<std::string> errorWindows; // the messages shown in a window of their own
};

TEST_F(AppTest, BadCommandLinesGetTheUsageExitCodeAndTouchNothing) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unknown argument 'stray'"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--data-dir", "a", "--data-dir", "b"}, "--data-dir is given twice"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--live", "--data-dir", "d"}, "--live needs --script FILE"},
        {{"--screenshot", "x.png"}, "--screenshot needs --script FILE"},
        {{"--script", "s", "--headless"}, "--script needs --data-dir DIR"},
        {{"--data-dir", "d", "--script", "s", "--headless", "--screenshot", "x.png"}, "leave out --headless"},
        {{"--export"}, "--export needs a value"},
        {{"--export", "a.csv", "--data-dir", "d", "--script", "s"},
         "--export runs on its own; leave out --script"},
        {{"--export", "a.csv", "--restore", "b.zip"}, "--export runs on its own; leave out --restore"},
        {{"--headless", "--export", "a.csv"}, "--export runs on its own; leave out --headless"},
        {{"--sync-folder"}, "--sync-folder needs a value"},
        {{"--export", "a.csv", "--sync-folder", "s"}, "--export runs on its own; leave out --sync-folder"},
    };
    for (const auto& [arguments, message] : cases) {
        // Without this, the message or usage text of an earlier case could satisfy the searches
        // below.
        err.str("");
        // The default folder is the test folder itself, so a bad command line that still went on
        // to load would leave its files where the last check of this test looks.
        App app = MakeApp(temp.Path());
        EXPECT_EQ(app.Run(arguments), App::exitUsage) << message;
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("usage: brisklantern"), std::string::npos);
        EXPECT_EQ(app.store(), nullptr);
    }
    EXPECT_TRUE(temp.List().empty());
}

TEST_F(AppTest, HelpAndVersionPrintAndStop) {
    App help = MakeApp(temp.Path());
    EXPECT_EQ(help.Run({"--help"}), App::exitOk);
    EXPECT_NE(out.str().find("--data-dir DIR"), std::string::npos);
    EXPECT_NE(out.str().find("SDL_VIDEODRIVER=offscreen"), std::string::npos);
    // Drops the help text, so that the comparison below sees only what the two version runs print.
    out.str("");
    App version = MakeApp(temp.Path());
    // A wrong option beside --version is still a usage error. As the output must equal a single
    // version line after both runs, this one must print nothing to it.
    EXPECT_EQ(version.Run({"--version", "--bogus-is-never-read"}), App::exitUsage);
    EXPECT_EQ(version.Run({"--version"}), App::exitOk);
    EXPECT_EQ(out.str(), std::string("brisklantern ") + CommandLine::version + "\n");
    EXPECT_EQ(version.store(), nullptr);
}

TEST_F(AppTest, WithoutAWindowTheErrorNamesTheFix) {
    // A usable default folder is given but no window, so the failure comes from the missing window
    // and not from the folder.
    App app = MakeApp(temp.PathOf("data"));
    EXPECT_EQ(app.Run({}), App::exitFailure);
    const std::string message = err.str();
    // Exactly one newline means that the whole error is a single line.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find("xvfb-run"), std::string::npos);
    EXPECT_NE(message.find("SDL_VIDEODRIVER=offscreen"), std::string::npos);
}

TEST_F(AppTest, AnEmptyDataFolderStartsOnTheMainPanel) {
    App app = MakeApp();
    ASSERT_EQ(RunScript(app, "expect-shown MainPanel\n"), App::exitOk) << err.str();
    for (const char* file : {"routines.data", "exercises.data", "exercisesets.data", "sessions.data"})
        EXPECT_EQ(log.Count(std::string(file) + " doesn't exist yet. creating new data container."), 1)
            << file;
    EXPECT_TRUE(log.Contains("Loaded 0 exercises, 0 saved exercise sets, 0 routines and 0 sessions from " +
                             temp.PathOf("data") + "."));
    ASSERT_NE(app.scene(), nullptr);
    // Adds one for each top-level panel that is shown. A second panel left open would make it 2,
    // which the check on MainPanel alone would not notice.
    int shown = 0;
    for (const auto& panel : app.scene()->Children())
        shown += panel->IsShown();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(app.scene()->Find("MainPanel")->IsShown());
    // Starting writes nothing but the folder.
    EXPECT_EQ(temp.List(), (std::vector<std::string>{"data", "test.script"}));
}

TEST_F(AppTest, TheChosenSortingAndACollapsedGroupSurviveARestart) {
    TempFolder data;
    data.Write("exercises.data", "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":1,\"name\":\"Plank\"},"
                                 "{\"id\":2,\"name\":\"Squat\"}]}\n");
    data.Write("routines.data", "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":7,\"name\":\"Evening\","
                                "\"exerciseIds\":[1,2]}]}\n");
    const std::string group = "MainPanel/ExerciseListScroll/ExerciseList/ExerciseListSet";
    {
        // This app is destroyed at the end of the block, so what the second one shows has to come
        // from the files in the data folder.
        App first = MakeApp();
        ASSERT_EQ(RunScript(first,
                            "tap MainPanel/SortBar/SortButton[3]/Button\n"
                            "tap " +
                                group +
                                "/Top/CollapseArrowDown\n"
                                "expect-hidden " +
                                group + "/ItemParent/ExerciseListItem\n",
                            data.Path()),
                  App::exitOk)
            << err.str();
    }
    App second = MakeApp();
    // The title and the right-pointing arrow are checked before any tap, so they can only reflect
    // the stored state. Opening the group afterwards shows that its item was collapsed and not
    // lost.
    ASSERT_EQ(RunScript(second,
                        "expect MainPanel/TopBar/TitleArea/Title Routines\n"
                        "expect-shown " +
                            group +
                            "/Top/CollapseArrowRight\n"
                            "expect-hidden " +
                            group +
                            "/ItemParent/ExerciseListItem[1]\n"
                            "tap " +
                            group +
                            "/Top/CollapseArrowRight\n"
                            "expect-shown " +
                            group + "/ItemParent/ExerciseListItem[1]\n",
                        data.Path()),
              App::exitOk)
        << err.str();
}

TEST_F(AppTest, TheDefaultFolderIsUsedAndStaleTempFilesGo) {
    TempFolder data;
    DataContainer<Exercise> exercises;
    exercises.data.push_back(std::make_shared<Exercise>());
    exercises.data.back()->id = 3;
    data.Write("exercises.data", DataFileFormat::Serialize(exercises) + "\n");
    // Stands for a save that was cut off halfway. The name comes from TempFileName, which is how
    // the app can tell its own leftovers from the similarly named file of the user's below.
    data.Write(TempFileName("exercises.data"), "{\"half a sa");
    data.Write("exercises.data.tmp", "the user's own file");
    data.Write("exercisesets.data", "{\"lastSaveSinceEpoch\":1,\"data\":[]}\n");
    // Exercise 77 does not exist in this folder, so loading has to drop it from the routine: the
    // list 3, 77 becomes just 3.
    data.Write("routines.data", "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":0,\"exerciseIds\":[3,77]}]}\n");

    // The slash at the end is deliberate: the app is expected to report the folder without it. The
    // window is needed because this run has no script.
    App app = MakeApp(data.Path() + "/", true);
    ASSERT_EQ(app.Run({}), App::exitOk) << err.str();
    EXPECT_TRUE(app.scene()->Find("MainPanel")->IsShown());
    EXPECT_EQ(app.dataFolder(), data.Path());
    EXPECT_FALSE(data.Exists(TempFileName("exercises.data")));
    EXPECT_TRUE(data.Exists("exercises.data.tmp"));
    EXPECT_EQ(app.store()->GetExercisesCount(), 1);
    EXPECT_EQ(log.Count("Found and fixed 'illegal' exercise in routine."), 1);
    EXPECT_EQ(app.store()->GetRoutine(0)->exerciseIds, (std::vector<int>{3}));
}

TEST_F(AppTest, ADataFolderThatIsAFileIsAnErrorAndStaysAsItWas) {
    // A plain file sits where the data folder should be, so the app can neither create the folder
    // nor use it.
    temp.Write("data", "my own notes\n");
    App app = MakeApp();
    EXPECT_EQ(RunScript(app, "expect-shown MainPanel\n"), App::exitFailure);
    EXPECT_NE(err.str().find("brisklantern: the data folder " + temp.PathOf("data") +
                             " cannot be written and read"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(app.store(), nullptr);
    EXPECT_EQ(temp.Read("data"), "my own notes\n");
    // This message is logged for a data file that is missing from a usable folder. Its absence
    // shows that the app stopped before trying to load.
    EXPECT_FALSE(log.Contains("routines.data doesn't exist yet. creating new data container."));
}

TEST_F(AppTest, ARefusedRestoreTellsAWindowUserInAWindowAndAScriptOnStandardErrorOnly) {
    temp.Write("not-a-backup.zip", "hello");
    const std::string refusal = "Not restored: " + temp.PathOf("not-a-backup.zip") + " is not a zip archive";
    // The data folder is passed on the command line, so no default is needed, and with a window
    // available the refused restore is what ends the run.
    App window = MakeApp(std::nullopt, true);
    EXPECT_EQ(window.Run({"--data-dir", temp.PathOf("data"), "--restore", temp.PathOf("not-a-backup.zip")}),
              App::exitFailure);
    ASSERT_EQ(errorWindows.size(), 1u);
    // Only the beginning is compared, which leaves room for further text after the reason.
    EXPECT_TRUE(errorWindows[0].starts_with(refusal)) << errorWindows[0];
    EXPECT_NE(err.str().find(refusal), std::string::npos) << err.str();

    // The list is shared by both apps, so the first app's message has to go before the check that
    // the second one shows none.
    errorWindows.clear();
    temp.Write("test.script", "");
    App scripted = MakeApp();
    EXPECT_EQ(scripted.Run({"--headless", "--data-dir", temp.PathOf("data"), "--script",
                            temp.PathOf("test.script"), "--restore", temp.PathOf("not-a-backup.zip")}),
              App::exitFailure);
    EXPECT_TRUE(errorWindows.empty());
}

TEST_F(AppTest, AnUnknownDefaultFolderIsAnError) {
    // The opposite of the test without a window: here a window could open, but the default folder
    // is unknown and no --data-dir replaces it.
    App app = MakeApp(std::nullopt, true);
    EXPECT_EQ(app.Run({}), App::exitFailure);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_NE(err.str().find("--data-dir DIR"), std::string::npos);
}

TEST_F(AppTest, ALiveRunWithoutTheDesktopServicesStopsBeforeLoading) {
    // The script is empty but present, so an unreadable script cannot be the cause of the failure.
    temp.Write("test.script", "");
    App app = MakeApp();
    EXPECT_EQ(app.Run({"--live", "--headless", "--data-dir", temp.PathOf("data"), "--script",
                       temp.PathOf("test.script")}),
              App::exitFailure);
    EXPECT_NE(err.str().find("--live needs the desktop build's services"), std::string::npos) << err.str();
    EXPECT_EQ(app.store(), nullptr);
}

TEST_F(AppTest, ADamagedFileLoadsAsEmptyAndStaysOnDisk) {
    TempFolder data;
    data.Write("sessions.data", "not json at all\n");
    App app = MakeApp();
    // A file that cannot be read does not fail the start; the error goes to the log and the
    // sessions begin empty.
    ASSERT_EQ(RunScript(app, "", data.Path()), App::exitOk);
    EXPECT_TRUE(app.store()->GetAllSessions().empty());
    EXPECT_GE(log.CountAt(LogLevel::Error), 1);
    // Compared after the run, so this also shows that the empty list was not saved over the
    // damaged file.
    EXPECT_EQ(data.Read("sessions.data"), "not json at all\n");
}

TEST_F(AppTest, AFailingExpectStopsTheScriptWithPathExpectedAndActual) {
    App app = MakeApp();
    EXPECT_EQ(RunScript(app, "# a comment\n\nexpect MainPanel/TopBar/TitleArea/Title A different text\ntap "
                             "MainPanel/TopBar/ButtonTools\n"),
              App::exitFailure);
    EXPECT_EQ(err.str(), temp.PathOf("test.script") +
                             ":3: expect: MainPanel/TopBar/TitleArea/Title: expected \"A "
                             "different text\", actual \"Exercises\"\n");
    EXPECT_TRUE(app.scene()->Find("MainPanel")->IsShown()) << "nothing after the failure ran";
}

TEST_F(AppTest, AScriptThatDoesNotReadIsRefusedBeforeAnythingLoads) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"wait 1\nfly away\n", ":2: unknown command 'fly'"},
        {"tap\n", ":1: usage: tap PATH"},
        {"tap A B\n", ":1: usage: tap PATH"},
        {"expect MainPanel/TopBar/TitleArea/Title\n", ":1: usage: expect PATH TEXT"},
        {"background phone now\n", ":1: usage: background [phone|browser]"},
    };
    for (const auto& [script, message] : cases) {
        err.str("");
        App app = MakeApp();
        EXPECT_EQ(RunScript(app, script), App::exitFailure) << script;
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
        EXPECT_EQ(app.store(), nullptr);
    }
    App missing = MakeApp();
    EXPECT_EQ(missing.Run({"--headless", "--data-dir", temp.PathOf("data"), "--script", temp.PathOf("none")}),
              App::exitFailure);
    EXPECT_NE(err.str().find("cannot read the script"), std::string::npos);
    // Checked after all the cases, so none of the refused scripts, nor the missing one, has even
    // created the data folder.
    EXPECT_FALSE(temp.Exists("data"));
}

TEST_F(AppTest, CommandsThatCannotActSayWhy) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tap MainPanel/NoSuchButton", "tap: no widget at MainPanel/NoSuchButton"},
        {"tap ToolsPanel/TopBar/ButtonBack", "tap: ToolsPanel/TopBar/ButtonBack is not shown"},
        {"tap MainPanel/TopBar/TitleArea/Title",
         "tap: MainPanel/TopBar/TitleArea/Title is a label, not a button"},
        {"type MainPanel/TopBar/TitleArea/Title x",
         "type: MainPanel/TopBar/TitleArea/Title is a label, not an input"},
        {"expect MainPanel x", "expect: MainPanel is a panel, which has no text"},
        {"expect-hidden MainPanel", "expect-hidden: MainPanel is shown"},
        {"expect-log nothing like this", "the log has no message \"nothing like this\""},
        {"wait soon", "'soon' is not a number"},
        {"frames 1.5", "'1.5' is not a whole number"},
    };
    // Each line gets a new app, as a failing command ends the run, but all of them share the one
    // data folder.
    for (const auto& [line, message] : cases) {
        err.str("");
        App app = MakeApp();
        EXPECT_EQ(RunScript(app, line + "\n"), App::exitFailure) << line;
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
    }
}

TEST_F(AppTest, WaitRunsSixtyFramesASecondAndTheBackgroundBeatsSlowly) {
    App app = MakeApp();
    ASSERT_EQ(RunScript(app, "wait 1\nframes 3\nbackground\nwait 1\nforeground\n"), App::exitOk) << err.str();
    // The first frame, 60 + 3 frames, the frame going to the background, four of a quarter
    // second, and the frame of the return.
    EXPECT_EQ(app.services()->frameClock.FrameCount(), 1 + 60 + 3 + 1 + 4 + 1);
}

TEST_F(AppTest, QuotedTextsKeepTheirSpacesAndDumpShowsWhatIsShown) {
    App app = MakeApp();
    // The first dump names a panel and the second names none, so the second starts at whatever is
    // on show after the tap. The tap also causes the 20 ms vibration that the last command prints.
    ASSERT_EQ(
        RunScript(
            app,
            "echo \"  two spaces \"\ndump MainPanel\ntap MainPanel/TopBar/ButtonTools\ndump\nvibrations\n"),
        App::exitOk)
        << err.str();
    const std::string text = out.str();
    // Searching backwards from position 0 can match only at the very start, so this requires the
    // output to begin with this text, including the two spaces kept by the quotes.
    EXPECT_EQ(text.rfind("  two spaces \nMainPanel panel\n  TopBar panel\n    TitleArea panel\n      Width "
                         "image\n      Title label \"Exercises\"\n",
                         0),
              0u)
        << text;
    // The newline directly before ToolsPanel requires it to stand unindented, as a top-level
    // panel.
    EXPECT_NE(
        text.find(
            "\nToolsPanel panel\n  TopBar panel\n    ButtonBack button \"Back\"\n    TitleArea panel\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find("  CopyButton button \"Copy all sessions to the clipboard\"\n  Gap image\n  Gap image\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("    RestoreButton button \"Restore\"\n  Gap image\n  SyncPanel panel\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    SyncText label \"Not kept in step with other devices.\"\n"), std::string::npos)
        << text;
    // The hidden question and list of backups after it are left out.
    EXPECT_NE(text.find("    WebDavStatus label \"Not syncing.\"\nvibrate 20 ms\n"), std::string::npos)
        << text;
    // The echoed line takes 14 characters, so the first dump's MainPanel begins at 14. Starting at
    // 20 skips it, and a hit would have to come from the second dump.
    EXPECT_EQ(text.find("MainPanel panel", 20), std::string::npos) << "hidden panels are left out";
}

} // namespace

namespace {

TEST_F(AppTest, IdleNoFrameIsDueAndARunningCountDownAsksForItsNextSecond) {
    {
        App idle = MakeApp();
        ASSERT_EQ(RunScript(idle, "wait 1\n"), App::exitOk) << err.str();
        // With nothing moving or counting, the app asks for no further frame, so an idle screen
        // costs no redraws.
        EXPECT_TRUE(idle.scriptedPlatform()->NextFrameDue().IsNone());
    }
    TempFolder data;
    data.Write("exercises.data", "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":1,\"name\":\"Wall sit\","
                                 "\"defaultTime\":60,\"defaultSetupTime\":5,\"type\":4}]}\n");
    App running = MakeApp();
    ASSERT_EQ(RunScript(running,
                        "tap MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem/Line/ButtonOpen\n"
                        "tap ExercisePanel/ActionButtons/ButtonStart\n"
                        "wait 1.5\n",
                        data.Path()),
              App::exitOk)
        << err.str();
    // At 1.5 seconds the 5-second setup time is still counting. The next frame must lie ahead,
    // hence more than 0, but no more than a second away, or a change of the shown number would
    // come late.
    const FrameDue due = running.scriptedPlatform()->NextFrameDue();
    EXPECT_GT(due.Seconds(), 0);
    EXPECT_LE(due.Seconds(), 1);
}

// The data folder of a user with one exercise and two sessions, in UTC.
void WriteTwoSessions(const TempFolder& data) {
    DataContainer<Exercise> exercises;
    exercises.data.push_back(std::make_shared<Exercise>());
    exercises.data.back()->id = 3;
    // The comma in the name forces the export to put the field in quotes.
    exercises.data.back()->name = "Squat, goblet";
    data.Write("exercises.data", DataFileFormat::Serialize(exercises) + "\n");
    DataContainer<Session> sessions;
    // The newer day is stored first, and the expected export has the same order. The day also
    // serves as id and repetitions, which keeps the two rows apart.
    for (int day : {6, 5}) {
        auto session = std::make_shared<Session>();
        session->id = day;
        session->exerciseId = 3;
        const DateTime start = DateTime::Local({2024, 3, day, 9, 7, 3, 0});
        session->setStartTime(start);
        // From 09:07:03 this ends at 09:08:04.5. The export drops the half second from the end
        // time, 09:08:04, but keeps it in the total, 61.50.
        session->setEndTime(start.AddSeconds(61.5));
        session->repetitions = day;
        session->amount = 24;
        sessions.data.push_back(std::move(session));
    }
    data.Write("sessions.data", DataFileFormat::Serialize(sessions) + "\n");
}

TEST_F(AppTest, ExportWritesTheSessionsWithoutAWindowAndNeverOverAFile) {
    ScopedTimeZone zone("UTC");
    TempFolder data;
    WriteTwoSessions(data);
    const std::string file = temp.PathOf("sessions.csv");
    const std::string expected = "Date,Start Time,End Time,Exercise Name,Total Time,Repetitions,Amount\n"
                                 "2024-03-06,09:07:03,09:08:04,\"Squat, goblet\",61.50,6,24\n"
                                 "2024-03-05,09:07:03,09:08:04,\"Squat, goblet\",61.50,5,24\n";
    {
        App app = MakeApp(); // no window: one would fail the run
        ASSERT_EQ(app.Run({"--data-dir", data.Path(), "--export", file}), App::exitOk) << err.str();
        EXPECT_EQ(temp.Read("sessions.csv"), expected);
        EXPECT_TRUE(out.str().empty());
        EXPECT_FALSE(data.Exists(DataBackup::backupsFolderName)) << "an export only reads";
    }
    // A file of that name, the export's own or not, stays as it is.
    {
        // Replaces the export's own file with other text, so that any write by the second run
        // would show.
        temp.Write("sessions.csv", "my own notes\n");
        err.str("");
        App again = MakeApp();
        EXPECT_EQ(again.Run({"--data-dir", data.Path(), "--export", file}), App::exitFailure);
        EXPECT_NE(err.str().find(file + " already exists and is left as it is; nothing was exported"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(temp.Read("sessions.csv"), "my own notes\n");
    }
    err.str("");
    // The folder of the target does not exist. The export reports that it cannot write there and
    // is not expected to create the folder.
    App nowhere = MakeApp();
    EXPECT_EQ(
        nowhere.Run({"--data-dir", data.Path(), "--export", temp.PathOf("no-such-folder/sessions.csv")}),
        App::exitFailure);
    EXPECT_NE(err.str().find("brisklantern: cannot write " + temp.PathOf("no-such-folder/sessions.csv")),
              std::string::npos)
        << err.str();
}

TEST_F(AppTest, ExportWaitsForNoOneAndReadsNothingFromAFolderInUse) {
    TempFolder data;
    WriteTwoSessions(data);
    // The test itself plays the other running app. The result is kept in a variable for the rest
    // of the test, so the folder is still taken when the export starts.
    DataFolderLock::Attempt held = FlockFolderLock::Take(data.Path());
    ASSERT_EQ(held.outcome, DataFolderLock::Outcome::Held) << held.error;
    App app = MakeApp();
    EXPECT_EQ(app.Run({"--data-dir", data.Path(), "--export", temp.PathOf("sessions.csv")}),
              App::exitFailure);
    EXPECT_NE(err.str().find("is in use by another Brisk Lantern"), std::string::npos) << err.str();
    EXPECT_TRUE(errorWindows.empty()) << "an export is a command, not a window";
    EXPECT_EQ(app.store(), nullptr);
    // Not even an empty file may be left, as a later export to the same name would then be
    // refused.
    EXPECT_FALSE(temp.Exists("sessions.csv"));
}

} // namespace
