#include "history/ToolsInterface.h"

#include <gtest/gtest.h>

#include "app/ScreenNavigator.h"
#include "app/ToolsScreenLayout.h"
#include "navigation/InterfaceManager.h"
#include "platform/headless/RecordingVibrator.h"
#include "support/ScopedTimeZone.h"
#include "support/ScreenServicesBed.h"
#include "support/StoreTestBed.h"

namespace {

class ToolsInterfaceTest : public ::testing::Test {
  protected:
    ToolsInterfaceTest() {
        store.Start();
        tools = ToolsScreenLayout::Create(*panel, screens.services, {&bed.fileSystem, exportFolder});
    }

    Exercise& AddExercise(const std::string& name) {
        auto e = std::make_shared<Exercise>();
        e->id = store.GetNewUniqueExerciseId();
        e->name = name;
        Exercise& added = *e;
        store.SaveNewExercise(std::move(e));
        return added;
    }
    void AddSession(int exerciseId, const DateTimeFields& start, double seconds, int reps, int amount) {
        auto s = std::make_shared<Session>();
        s->id = store.GetNewUniqueSessionId();
        s->exerciseId = exerciseId;
        const DateTime begin = DateTime::Local(start);
        s->setStartTime(begin);
        s->setEndTime(begin.AddSeconds(seconds));
        s->repetitions = reps;
        s->amount = amount;
        store.SaveNewSession(std::move(s));
    }
    std::string Line(size_t index) {
        const std::string text = ToolsInterface::GetAllDataAsCSV(store);
        size_t start = 0;
        for (size_t i = 0; i < index; ++i)
            start = text.find('\n', start) + 1;
        return text.substr(start, text.find('\n', start) - start);
    }

    ScopedTimeZone zone{"Europe/Berlin"};
    StoreTestBed bed;
    ExerciseManager& store = bed.store();
    RecordingVibrator vibrator;
    MobileVibrate mobileVibrate{&vibrator};
    std::shared_ptr<Widget> root = Widget::Create("Main");
    Widget* panel = &root->Add<Widget>("ToolsPanel");
    InterfacePanels panels{};
    SafeArea safeArea;
    InterfaceManager interfaceManager{panels, safeArea};
    ScreenNavigator navigator{interfaceManager, bed.log};
    ScreenServicesBed screens{bed, mobileVibrate, navigator};
    std::string exportFolder = bed.folder() + "/Documents";
    std::unique_ptr<ToolsInterface> tools;
};

TEST_F(ToolsInterfaceTest, AnEmptyStoreGivesTheHeaderLineAlone) {
    EXPECT_EQ(ToolsInterface::GetAllDataAsCSV(store),
              "Date,Start Time,End Time,Exercise Name,Total Time,Repetitions,Amount\n");
}

TEST_F(ToolsInterfaceTest, OneLinePerSessionNewestFirstInLocalTime) {
    Exercise& plank = AddExercise("Plank");
    AddSession(plank.id, {2024, 3, 5, 9, 7, 3, 0}, 61.5, 1, 0);
    AddSession(plank.id, {2024, 3, 5, 23, 59, 0, 0}, 3725, 12, 20); // ends after midnight
    AddSession(plank.id, {2024, 3, 7, 10, 0, 0, 0}, 0.004, 0, 0);
    EXPECT_EQ(Line(1), "2024-03-07,10:00:00,10:00:00,Plank,0.00,0,0");
    EXPECT_EQ(Line(2), "2024-03-05,23:59:00,01:01:05,Plank,3725.00,12,20");
    EXPECT_EQ(Line(3), "2024-03-05,09:07:03,09:08:04,Plank,61.50,1,0");
    {
        ScopedTimeZone elsewhere("America/New_York");
        EXPECT_EQ(Line(3), "2024-03-05,03:07:03,03:08:04,Plank,61.50,1,0") << "the device's zone now";
    }
}

TEST_F(ToolsInterfaceTest, NamesThatWouldBreakTheLineAreQuoted) {
    struct Case {
        const char* name;
        const char* field;
    };
    const Case cases[] = {
        {"Squat, goblet", "\"Squat, goblet\""},
        {"The \"big\" one", "\"The \"\"big\"\" one\""},
        {"Two\nlines", "\"Two\nlines\""},
        {"Plain name", "Plain name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolsInterface::CsvField(c.name), c.field) << c.name;
    Exercise& squat = AddExercise("Squat, goblet");
    AddSession(squat.id, {2024, 3, 5, 9, 0, 0, 0}, 10, 5, 24);
    EXPECT_EQ(Line(1), "2024-03-05,09:00:00,09:00:10,\"Squat, goblet\",10.00,5,24");
}

TEST_F(ToolsInterfaceTest, CopyPutsTheTextOnTheClipboardWritesTheFileAndConfirmsForThreeSeconds) {
    Exercise& plank = AddExercise("Plank");
    AddSession(plank.id, {2024, 3, 5, 9, 7, 3, 0}, 61.5, 1, 0);
    Button& copy = *panel->FindAs<Button>("CopyButton");
    Widget& copied = *panel->Find("CopyText");
    EXPECT_FALSE(copied.IsShown());
    copy.Click();
    const std::string text = ToolsInterface::GetAllDataAsCSV(store);
    EXPECT_EQ(screens.clipboard.text, text);
    EXPECT_FALSE(copy.IsShown());
    EXPECT_TRUE(copied.IsShown());
    const std::string name = ToolsInterface::ExportFileName(DateTime::Now(bed.clock));
    std::string written;
    ASSERT_TRUE(bed.fileSystem.ReadFile(exportFolder + "/" + name, written));
    EXPECT_EQ(written, text);
    EXPECT_EQ(panel->FindAs<Label>("ExportFileText")->text, "Also saved as " + exportFolder + "/" + name);

    bed.clock.StepFrame(2.9);
    screens.timedWaits.RunDue();
    EXPECT_FALSE(copy.IsShown());
    bed.clock.StepFrame(0.2);
    screens.timedWaits.RunDue();
    EXPECT_TRUE(copy.IsShown());
    EXPECT_FALSE(copied.IsShown());

    // Hidden while confirming: it opens again ready.
    copy.Click();
    panel->SetShown(false);
    EXPECT_TRUE(copy.IsShown());
    EXPECT_FALSE(copied.IsShown());
    panel->SetShown(true);
    bed.clock.StepFrame(3.5);
    screens.timedWaits.RunDue();
    EXPECT_TRUE(copy.IsShown());
}

TEST_F(ToolsInterfaceTest, AFileThatCannotBeWrittenIsShownAndTheClipboardStillGetsTheText) {
    bed.fileSystem.refuseWrites = true;
    panel->FindAs<Button>("CopyButton")->Click();
    EXPECT_EQ(screens.clipboard.setCount, 1);
    const Label& line = *panel->FindAs<Label>("ExportFileText");
    EXPECT_TRUE(line.IsShown());
    EXPECT_EQ(line.text.rfind("Could not save " + exportFolder, 0), 0u) << line.text;
    EXPECT_EQ(line.color, ToolsInterface::failureColor);
    EXPECT_EQ(bed.log.CountAt(LogLevel::Error), 1);
}

} // namespace
