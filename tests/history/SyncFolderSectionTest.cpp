// The tools screen's sync part over a stand-in for the app's choice of folder.
#include "history/SyncFolderSection.h"

#include <gtest/gtest.h>

#include "app/layout/SyncFolderSectionLayout.h"
#include "input/MobileVibrate.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/ui/Widget.h"
#include "screens/SyncFolderActions.h"

namespace {

// SyncFolder and SyncStatusLine answer whatever the test has put in the fields. ChooseSyncFolder
// only records the choice and leaves `folder` alone, so a test that wants a folder to be in use
// sets the field itself.
class ChosenFolder final : public SyncFolderActions {
  public:
    std::string SyncFolder() const override { return folder; }
    void ChooseSyncFolder(const std::string& chosen) override { choices.push_back(chosen); }
    std::string SyncStatusLine() const override { return status; }

    std::string folder;
    std::string status;
    std::vector<std::string> choices;
};

// The constructor lays out the panel without a section, so a test can set up `actions` before
// Open. `vibrate` points at `vibrator` and has to follow it, and `section` comes last so that it
// is destroyed before what it was given.
struct Bed {
    std::shared_ptr<Widget> panel = Widget::Create<Panel>("ToolsPanel");
    ChosenFolder actions;
    RecordingVibrator vibrator;
    MobileVibrate vibrate{&vibrator};
    std::unique_ptr<SyncFolderSection> section;
    Bed() { SyncFolderSectionLayout::Build(*panel); }
    // Can be called again: the new section is made on the same widgets before the assignment
    // destroys the old one.
    void Open() { section = SyncFolderSectionLayout::Create(*panel, &actions, vibrate); }
    std::string Line() const { return panel->FindAs<Label>("SyncPanel/SyncText")->text; }
    InputField& Input() const {
        return *panel->FindAs<InputField>("SyncPanel/SyncFolderRow/SyncFolderInput");
    }
    // The name must be that of a button in SyncButtons, since the lookup is used unchecked.
    void Tap(const char* button) const {
        panel->FindAs<Button>(std::string("SyncPanel/SyncButtons/") + button)->Click();
    }
};

TEST(SyncFolderSection, SaysWhatIsInUseAndWhatTheFolderReports) {
    Bed bed;
    bed.Open();
    EXPECT_EQ(bed.Line(), "Not kept in step with other devices.");
    EXPECT_FALSE(bed.panel->Find("SyncPanel/SyncButtons/StopSyncingButton")->IsShown());

    bed.actions.folder = "/home/me/Sync";
    // A second section over the same panel picks up the folder just set.
    bed.Open();
    EXPECT_EQ(bed.Input().text, "/home/me/Sync");
    EXPECT_EQ(bed.Line(), "Kept in step with other devices through /home/me/Sync.");
    // A report from the provider's own thread shows at the next frame.
    bed.actions.status =
        "Not synced: sessions.data could not be written to /home/me/Sync (No space left on device).";
    bed.section->Update();
    EXPECT_EQ(bed.Line(), bed.actions.status);
}

TEST(SyncFolderSection, AFolderMustBeAFullPathAndStoppingChoosesNone) {
    Bed bed;
    bed.Open();
    bed.Input().EndEdit("Sync");
    // "Sync" lacks the leading slash, so it is refused before it reaches ChooseSyncFolder.
    bed.Tap("UseFolderButton");
    EXPECT_TRUE(bed.actions.choices.empty());
    EXPECT_EQ(bed.Line(), "Give the folder's full path, starting with /.");
    EXPECT_FALSE(bed.Input().problem.empty());

    bed.Input().EndEdit("/home/me/Sync");
    bed.Tap("UseFolderButton");
    EXPECT_EQ(bed.actions.choices, (std::vector<std::string>{"/home/me/Sync"}));
    // An accepted path also clears the problem that "Sync" left on the input.
    EXPECT_TRUE(bed.Input().problem.empty());
    bed.Tap("StopSyncingButton");
    // Stopping goes through ChooseSyncFolder too, as a second entry after the folder.
    EXPECT_EQ(bed.actions.choices, (std::vector<std::string>{"/home/me/Sync", ""}));
}

TEST(SyncFolderSection, HiddenWhereTheAppOffersNoSyncFolder) {
    Bed bed;
    MobileVibrate vibrate{nullptr};
    // Without actions no section is made, and Create itself hides the SyncPanel that the bed had
    // already laid out.
    EXPECT_EQ(SyncFolderSectionLayout::Create(*bed.panel, nullptr, vibrate), nullptr);
    EXPECT_FALSE(bed.panel->Find("SyncPanel")->IsShown());
}

} // namespace
