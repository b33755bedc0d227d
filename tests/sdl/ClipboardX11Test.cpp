// The tools screen's copy, read back by another program: xclip asks the app's X11 selection for
// the text while the app keeps answering events, as it does in its frame loop.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/ScreenMounts.h"
#include "app/ScreenNavigator.h"
#include "app/layout/ToolsScreenLayout.h"
#include "navigation/InterfaceManager.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/sdl/SdlDesktopServices.h"
#include "support/ScreenServicesBed.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"
#include "text/CsvExport.h"

// POSIX leaves it to the program to declare this. Both spawns pass it on, so xclip inherits the
// DISPLAY the test sets.
extern char** environ;

namespace {

// The shell's own lookup decides: the exit status is 0 only when it finds the program, and the
// output is thrown away.
bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A private X server on a display it picks itself; stopped with the test.
class XvfbServer {
  public:
    // With -displayfd the server picks a free display and writes its number and a newline to the
    // pipe, so reading that line also waits until it is up. "99\n" becomes ":99". When the pipe or
    // the spawn fails, display_ stays empty, which the test asserts against.
    XvfbServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                              "640x480x24", "-nolisten",  "tcp",      nullptr};
        // A failed spawn leaves the pid unspecified, so it is set back to 0, which the read loop
        // and the destructor take as no server.
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
        // Our copy of the write end must go before reading: while it is open, a server that exits
        // without writing would never cause an end of file, and read would block forever.
        close(fds[1]);
        std::string display;
        char c = 0;
        while (pid_ && read(fds[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(fds[0]);
        if (!display.empty()) display_ = ":" + display;
    }
    ~XvfbServer() {
        // The check matters because kill with pid 0 would signal the test's whole process group.
        // The wait then reaps the server, so no zombie is left.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

// Runs xclip for the clipboard's text while SDL answers the selection requests.
std::string ReadClipboardWithXclip(bool& finished) {
    // The pipe becomes xclip's standard output, and its end of file is the sign of a complete
    // answer. finished is set true only then; a failed pipe or spawn returns early without
    // touching it, so the caller starts it as false.
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING", nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xclip", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Only xclip may hold the write end now, or its exit would not show as an end of file.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    // This process owns the selection, so xclip gets its text only while events are pumped here. A
    // blocking read would wait for xclip while xclip waits for us.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string text;
    finished = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A read of -1, usually because nothing has arrived yet, just goes round again after 5 ms; 0
    // means xclip has closed its output. Ten seconds bound the wait.
    while (std::chrono::steady_clock::now() < deadline) {
        SDL_PumpEvents();
        char buffer[4096];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0) text.append(buffer, static_cast<size_t>(got));
        if (got == 0) {
            finished = true;
            break;
        }
        SDL_Delay(5);
    }
    close(out[0]);
    // An xclip still waiting for its answer would make waitpid block, so it is ended first.
    if (!finished) kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return text;
}

TEST(ClipboardX11Test, AnotherProgramReadsTheExportFromTheClipboard) {
    if (!OnPath("Xvfb") || !OnPath("xclip"))
        GTEST_SKIP() << "needs Xvfb and xclip (tools/bootstrap installs them)";
    XvfbServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    // Both variables must be set before SDL_Init, which reads them to choose the video driver and
    // the display.
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();

    StoreTestBed bed;
    bed.store().Start();
    // The comma, the quotes and the non-ASCII dash make the name need CSV quoting and make the
    // clipboard carry UTF-8.
    SaveExercise(bed.store(), {.name = "Squat, \"goblet\" – 24 kg", .id = 0});
    SaveSession(bed.store(), {.exerciseId = 0,
                              .start = DateTime::Now(bed.clock).AddSeconds(-90),
                              .end = DateTime::Now(bed.clock),
                              .repetitions = 8,
                              .amount = 24,
                              .id = 0});

    RecordingVibrator vibrator;
    MobileVibrate mobileVibrate(&vibrator);
    SafeArea safeArea;
    InterfaceManager interfaceManager(InterfacePanels{}, safeArea);
    ScreenNavigator navigator(interfaceManager, bed.log);
    ScreenServicesBed screens(bed, mobileVibrate, navigator);
    SdlClipboard clipboard;
    AppServices services = screens.services;
    // The same services as the test bed's, except that the clipboard is SDL's, so the copy button
    // reaches the X server.
    AppServices withClipboard{services.store,
                              services.stringTools,
                              services.soundManager,
                              services.notificationManager,
                              services.mobileVibrate,
                              services.navigation,
                              services.preferences,
                              services.screenWake,
                              clipboard,
                              services.timedWaits,
                              services.clock,
                              services.frameClock,
                              services.touch,
                              services.culture,
                              services.log,
                              services.files,
                              ""};
    auto root = Widget::Create("Main");
    Widget& panel = root->Add<Widget>("ToolsPanel");
    auto tools = ToolsScreenLayout::Create(panel, ToolsInterfaceServicesOf(withClipboard), {});
    panel.FindAs<Button>("CopyButton")->Click();

    bool finished = false;
    // Must run before SDL_Quit: an X11 selection is served by its owner on request, so once SDL is
    // gone there is nobody left to answer.
    const std::string read = ReadClipboardWithXclip(finished);
    tools.reset();
    SDL_Quit();
    ASSERT_TRUE(finished) << "xclip got no answer";
    EXPECT_EQ(read, CsvExport::GetAllDataAsCSV(bed.store()));
    // The session runs from 90 seconds ago until now, hence 90.00, followed by its 8 repetitions
    // and amount of 24. The name is wrapped in quotes, and each quote inside it is doubled.
    EXPECT_NE(read.find(",\"Squat, \"\"goblet\"\" – 24 kg\",90.00,8,24\n"), std::string::npos) << read;
}

} // namespace
