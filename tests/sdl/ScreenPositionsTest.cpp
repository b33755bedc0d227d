#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/App.h"
#include "app/desktop/SdlScriptWindow.h"
#include "app/layout/EditExerciseScreenLayout.h"
#include "platform/headless/RecordingLog.h"
#include "support/TempFolder.h"

namespace {

// The real screens in the real window under SDL's offscreen driver: where a script's `where`
// says a button was drawn is where the user's pointer finds it.
class ScreenPositionsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    ScreenPositionsTest() {
        std::filesystem::create_directories(temp.PathOf("data"));
        const std::string empty = R"({"lastSaveSinceEpoch":1781000000,"data":[]})"
                                  "\n";
        temp.Write("data/exercises.data",
                   R"({"lastSaveSinceEpoch":1781000000,"data":[{"id":1,"name":"Plank","defaultTime":60,)"
                   R"("defaultSetupTime":0,"defaultReps":0,"defaultAmount":0,"amountSuffix":"","type":0,)"
                   R"("notes":"","tags":[],"metronome":false,"metronomeTime":1,"reminderSound":false,)"
                   R"("reminderSoundTime":30}]})"
                   "\n");
        for (const char* file : {"data/routines.data", "data/exercisesets.data", "data/sessions.data"})
            temp.Write(file, empty);
    }

    // Each `where` line of the run, in order: the path and its rectangle.
    std::vector<std::pair<std::string, std::vector<int>>> Run(const std::string& script) {
        temp.Write("run.script", script);
        AppEnvironment environment;
        environment.openScriptWindow = SdlScriptWindow::Open;
        environment.log = &log;
        environment.out = &out;
        environment.err = &err;
        App app(std::move(environment));
        EXPECT_EQ(app.Run({"--data-dir", temp.PathOf("data"), "--script", temp.PathOf("run.script"),
                           "--screenshot", temp.PathOf("last.png")}),
                  App::exitOk)
            << err.str();
        std::vector<std::pair<std::string, std::vector<int>>> places;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string path, at, size;
            std::vector<int> rect(4);
            if (words >> path >> at >> rect[0] >> rect[1] >> size >> rect[2] >> rect[3] && at == "at")
                places.emplace_back(path, rect);
        }
        return places;
    }
    static bool Inside(const std::vector<int>& rect, int x, int y) {
        return x >= rect[0] && x < rect[0] + rect[2] && y >= rect[1] && y < rect[1] + rect[3];
    }

    TempFolder temp;
    RecordingLog log;
    std::ostringstream out;
    std::ostringstream err;
};

// Tapping an entry's "•••" opens its options; a second tap at the same spot must find no Start
// there, or it starts an exercise the user did not mean to.
TEST_F(ScreenPositionsTest, OpeningAnEntrysOptionsPutsNoStartWhereItsOptionsButtonWas) {
    const std::string entry = "MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem[0]/";
    const auto places = Run("frames 3\n"
                            "where " +
                            entry + "Line/ButtonOpen\nwhere " + entry + "Line/ButtonOptions\ntap " + entry +
                            "Line/ButtonOptions\nframes 3\nwhere " + entry + "Line/ButtonOpen\n");
    ASSERT_EQ(places.size(), 3u) << out.str();
    const std::vector<int>& options = places[1].second;
    const std::vector<int>& startAfter = places[2].second;
    EXPECT_FALSE(Inside(startAfter, options[0] + options[2] / 2, options[1] + options[3] / 2))
        << "Start lies under the pointer that opened the options";
    EXPECT_EQ(startAfter, places[0].second) << "Start stays where it was";
}

// "Copied to the clipboard." stands in for the copy button for a few seconds; when it goes, the
// buttons below stay where the pointer may already be. (Measured on the second copy, once every
// text size the screen shows has been built: a slow build may still draw the first frames of the
// first copy from the nearest size.)
TEST_F(ScreenPositionsTest, TheToolsScreenDoesNotMoveWhenItsConfirmationGoes) {
    const auto places = Run("tap MainPanel/TopBar/ButtonTools\n"
                            "tap ToolsPanel/CopyButton\n"
                            "wait 10\n"
                            "tap ToolsPanel/CopyButton\n"
                            "frames 3\n"
                            "where ToolsPanel/BackupButtons/BackUpButton\n"
                            "wait 10\n"
                            "expect-shown ToolsPanel/CopyButton\n"
                            "frames 3\n"
                            "where ToolsPanel/BackupButtons/BackUpButton\n");
    ASSERT_EQ(places.size(), 2u) << out.str();
    EXPECT_EQ(places[1].second, places[0].second);
}

// A tag button is never wider than the row of tags, however long the tag: the renderer cuts
// its caption inside it, and the window never has a button running off its edge.
TEST(TagButtonSize, NeverWiderThanTheRowOfTags) {
    EXPECT_LT(EditExerciseScreenLayout::TagButtonSize("core").x, EditExerciseScreenLayout::tagRowWidth);
    EXPECT_LE(EditExerciseScreenLayout::TagButtonSize(std::string(200, 'w')).x,
              EditExerciseScreenLayout::tagRowWidth);
}

} // namespace
