/*
 * Drives the tools screen on a widget tree without a display: tests click its buttons, step a
 * manual clock, and read back labels, visibility and what the fakes recorded. A copy sends the CSV
 * text to the clipboard and to a file in the export folder, or to UserFiles where one is given. A
 * restore goes from the list to a tapped row, then to the question in ConfirmPanel, and only a
 * confirmation passes the archive's path to the backup actions. Outcomes and picked files that
 * arrive later are found by Update, so the clock has to move before it for a new frame to count.
 */
#include "history/ToolsInterface.h"

#include <utility>

#include <gtest/gtest.h>

#include "app/ScreenMounts.h"
#include "app/ScreenNavigator.h"
#include "app/layout/ToolsScreenLayout.h"
#include "navigation/InterfaceManager.h"
#include "platform/UserFiles.h"
#include "platform/headless/RecordingVibrator.h"
#include "support/ScopedTimeZone.h"
#include "support/ScreenServicesBed.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"
#include "text/CsvExport.h"

namespace {

// The app's side of backups, as the tools screen sees it: what each call answers is set by the
// test, and what was asked is kept.
class FakeBackups final : public BackupActions {
  public:
    // Adds nothing to `listings`: a test that expects the new backup in the list puts it there
    // itself.
    Outcome BackUp() override {
        ++backUps;
        return backUpAnswer;
    }
    // The answer only says whether the archive was accepted. How the restore then went is told
    // through `lastRestore`, which the test sets separately.
    Outcome Restore(const std::string& archivePath) override {
        restoresAsked.push_back(archivePath);
        return restoreAnswer;
    }
    std::vector<Listing> AvailableBackups() override { return listings; }
    std::optional<Outcome> LastRestore() const override { return lastRestore; }
    bool PicksBackupFiles() const override { return picksFiles; }
    void PickBackupFile() override { ++picksAsked; }
    // The exchange empties `picked`, so a file is handed out once and later frames find nothing to
    // ask about.
    std::optional<Listing> TakePickedBackup() override { return std::exchange(picked, std::nullopt); }

    bool picksFiles = false;
    int picksAsked = 0;
    std::optional<Listing> picked;

    Outcome backUpAnswer{true, "Backed up to /home/me/Documents/brisklantern-backup-2026-06-15-120000.zip.",
                         "/home/me/Documents/brisklantern-backup-2026-06-15-120000.zip"};
    // Accepts by default, so only the test of a refusal has to change it.
    Outcome restoreAnswer{true, "can be restored", {}};
    std::optional<Outcome> lastRestore;
    std::vector<Listing> listings;
    int backUps = 0;
    std::vector<std::string> restoresAsked;
};

// The user's files as a browser passes them: what a hand-over answers is set by the test.
class FakeUserFiles final : public UserFiles {
  public:
    // Keeps the name and the bytes for comparison and drops the argument between them. The
    // hand-over is recorded even when the answer is Failed.
    HandedOver HandOver(const std::string& name, const std::string&, const std::string& bytes) override {
        handed.emplace_back(name, bytes);
        return answer;
    }
    // Picking does nothing here, because the screen asks for a backup file through BackupActions,
    // where FakeBackups counts it.
    void Pick(const std::string&) override {}
    std::optional<Picked> TakePicked() override { return std::nullopt; }

    HandedOver answer = HandedOver::Downloaded;
    std::vector<std::pair<std::string, std::string>> handed;
};

// Members are built from top to bottom and destroyed in reverse, and several hold references or
// pointers to earlier ones, so their order matters.
class ToolsInterfaceTest : public ::testing::Test {
  protected:
    ToolsInterfaceTest() {
        store.Start();
        // Has to be set before the screen is made: the screen gets its services from this call's
        // state, and without backups it hides the backup buttons.
        screens.services.backups = &backups;
        tools = ToolsScreenLayout::Create(*panel, ToolsInterfaceServicesOf(screens.services),
                                          {&bed.fileSystem, exportFolder});
    }

    // Fixes the local time zone, so that local dates do not depend on the machine. It comes first
    // so that it is in force before the other members are built and until they are gone.
    ScopedTimeZone zone{"Europe/Berlin"};
    StoreTestBed bed;
    // Refers into `bed`, which therefore has to be declared before it.
    ExerciseManager& store = bed.store();
    RecordingVibrator vibrator;
    MobileVibrate mobileVibrate{&vibrator};
    std::shared_ptr<Widget> root = Widget::Create("Main");
    // Owned by `root`. The lookup helpers below start from this pointer, so a test that builds its
    // screen elsewhere can redirect them by assigning it.
    Widget* panel = &root->Add<Widget>("ToolsPanel");
    InterfacePanels panels{};
    SafeArea safeArea;
    InterfaceManager interfaceManager{panels, safeArea};
    ScreenNavigator navigator{interfaceManager, bed.log};
    ScreenServicesBed screens{bed, mobileVibrate, navigator};
    std::string exportFolder = bed.folder() + "/Documents";
    FakeBackups backups;
    // Last, so that the screen is destroyed while its widgets, services and fakes still exist.
    std::unique_ptr<ToolsInterface> tools;

    // The path is relative to `panel` and must lead to a button, as the result is used unchecked.
    Button& Find(const char* path) { return *panel->FindAs<Button>(path); }
    Label& Status() { return *panel->FindAs<Label>("BackupText"); }
    Widget& List() { return *panel->Find("RestorePanel/BackupListScroll/BackupList"); }
    // The index must be below List().ChildCount(). Rows are found anew on each call, since a
    // rebuild of the list may replace the buttons.
    Button& Row(size_t index) { return *dynamic_cast<Button*>(List().Child(index)); }
    Widget& Confirm() { return *panel->Find("ConfirmPanel"); }
    Widget& Restore() { return *panel->Find("RestorePanel"); }
    // The clock moves first, so that Update sees a later frame. Calling tools->Update() alone
    // stays in the current frame, which the restore test relies on.
    void NextFrame() {
        bed.clock.StepFrame(1.0 / 60);
        tools->Update();
    }
};

const char* const backUpPath = "BackupButtons/BackUpButton";
const char* const restorePath = "BackupButtons/RestoreButton";
const char* const confirmPath = "ConfirmPanel/ConfirmButtons/ConfirmRestoreButton";
const char* const cancelPath = "ConfirmPanel/ConfirmButtons/CancelRestoreButton";

TEST_F(ToolsInterfaceTest, WhereTheFolderIsOutOfReachTheExportIsHandedOverAndSaysHow) {
    FakeUserFiles userFiles;
    // A separate panel keeps this screen's widgets apart from those the fixture's constructor laid
    // out.
    panel = &root->Add<Widget>("ToolsPanelInABrowser");
    tools = ToolsScreenLayout::Create(*panel, ToolsInterfaceServicesOf(screens.services),
                                      {&bed.fileSystem, exportFolder, &userFiles});
    // The name comes from the clock, which this test never steps, so one name holds for all three
    // cases.
    const std::string name = ToolsInterface::ExportFileName(DateTime::Now(bed.clock));
    const struct {
        UserFiles::HandedOver answer;
        std::string said;
    } cases[] = {
        {UserFiles::HandedOver::Downloaded, "Also downloaded as " + name},
        {UserFiles::HandedOver::Shared, "Also offered to share as " + name},
        {UserFiles::HandedOver::Failed, "Could not hand over " + name},
    };
    for (const auto& c : cases) {
        userFiles.answer = c.answer;
        // Cleared for each case, so that a size of 1 means exactly one hand-over per copy.
        userFiles.handed.clear();
        tools->ButtonCopyDataToClipboard();
        ASSERT_EQ(userFiles.handed.size(), 1u);
        EXPECT_EQ(userFiles.handed[0].first, name);
        EXPECT_EQ(userFiles.handed[0].second, CsvExport::GetAllDataAsCSV(store));
        EXPECT_EQ(panel->FindAs<Label>("ExportFileText")->text, c.said);
    }
    // The hand-over takes the place of the file: nothing is written to the export folder, even in
    // the Failed case.
    EXPECT_FALSE(bed.fileSystem.Exists(exportFolder + "/" + name));
}

TEST_F(ToolsInterfaceTest, APickedBackupFileIsAskedAboutAndRestoredLikeAListedOne) {
    backups.picksFiles = true;
    backups.listings = {
        {"/data/backups/brisklantern-auto-2026-06-14-080000.zip", "brisklantern-auto-2026-06-14-080000.zip"}};
    Find(restorePath).Click();
    // One listing makes two rows, because the row for picking a file is placed before the backups.
    ASSERT_EQ(List().ChildCount(), 2u);
    EXPECT_EQ(Row(0).caption, ToolsInterface::pickFileCaption);
    Row(0).Click();
    EXPECT_EQ(backups.picksAsked, 1);
    // A frame with nothing picked yet must not open the question.
    NextFrame();
    EXPECT_FALSE(Confirm().IsShown());

    // The file arrives on a later frame.
    backups.picked = BackupActions::Listing{"/tmp/picked/1", "brisklantern-backup-2026-06-15-120000.zip"};
    NextFrame();
    ASSERT_TRUE(Confirm().IsShown());
    EXPECT_FALSE(Restore().IsShown());
    EXPECT_EQ(panel->FindAs<Label>("ConfirmPanel/ConfirmText")->text,
              ToolsInterface::ConfirmRestoreText("brisklantern-backup-2026-06-15-120000.zip"));
    Find(confirmPath).Click();
    // The path is what gets restored, while the listing's name only served for the question.
    EXPECT_EQ(backups.restoresAsked, std::vector<std::string>{"/tmp/picked/1"});
}

TEST_F(ToolsInterfaceTest, CopyPutsTheTextOnTheClipboardWritesTheFileAndConfirmsForThreeSeconds) {
    Exercise& plank = SaveExercise(store, {.name = "Plank"});
    const DateTime start = DateTime::Local({2024, 3, 5, 9, 7, 3, 0});
    // A stored session gives the export some data to compare.
    SaveSession(store, {.exerciseId = plank.id, .start = start, .end = start.AddSeconds(61.5)});
    Button& copy = *panel->FindAs<Button>("CopyButton");
    Widget& copied = *panel->Find("CopyText");
    EXPECT_FALSE(copied.IsShown());
    copy.Click();
    const std::string text = CsvExport::GetAllDataAsCSV(store);
    EXPECT_EQ(screens.clipboard.text, text);
    EXPECT_FALSE(copy.IsShown());
    EXPECT_TRUE(copied.IsShown());
    // The clock has not moved since the click, so this yields the same name the export used.
    const std::string name = ToolsInterface::ExportFileName(DateTime::Now(bed.clock));
    std::string written;
    ASSERT_TRUE(bed.fileSystem.ReadFile(exportFolder + "/" + name, written));
    EXPECT_EQ(written, text);
    EXPECT_EQ(panel->FindAs<Label>("ExportFileText")->text, "Also saved as " + exportFolder + "/" + name);

    // 2.9 s falls short of the three seconds, and the further 0.2 s makes 3.1 s. The wait ends
    // only when RunDue is called, so each step is followed by it.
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
    // Hiding brings the button back at once, without the clock moving or RunDue being called.
    EXPECT_TRUE(copy.IsShown());
    EXPECT_FALSE(copied.IsShown());
    panel->SetShown(true);
    // Goes past the time at which the wait begun before hiding would have ended, to show that it
    // does not disturb the reopened screen.
    bed.clock.StepFrame(3.5);
    screens.timedWaits.RunDue();
    EXPECT_TRUE(copy.IsShown());
}

TEST_F(ToolsInterfaceTest, AFileThatCannotBeWrittenIsShownAndTheClipboardStillGetsTheText) {
    bed.fileSystem.refuseWrites = true;
    panel->FindAs<Button>("CopyButton")->Click();
    // The failed write must not cost the user the clipboard copy.
    EXPECT_EQ(screens.clipboard.setCount, 1);
    const Label& line = *panel->FindAs<Label>("ExportFileText");
    EXPECT_TRUE(line.IsShown());
    // rfind from position 0 matches only at the start, so this pins the opening words and the
    // folder but leaves the rest of the message free.
    EXPECT_EQ(line.text.rfind("Could not save " + exportFolder, 0), 0u) << line.text;
    EXPECT_EQ(line.color, ToolsInterface::failureColor);
    EXPECT_EQ(bed.log.CountAt(LogLevel::Error), 1);
}

TEST_F(ToolsInterfaceTest, BackupNamesReadAsTheirDateAndWhereTheyCameFrom) {
    struct Case {
        const char* name;
        const char* caption; // the name itself when it is not one the app gives
    };
    // A name is turned into a date only if its whole stamp is valid: month 13, a time of just "12"
    // and the time "2461xx" all give the name back unchanged. A "-2" after the time is left out of
    // the caption, so that backup reads the same as the one without it. The day loses its leading
    // zero, as in 2026-01-02 becoming 2 Jan 2026.
    const Case cases[] = {
        {"brisklantern-backup-2026-06-15-120005.zip", "15 Jun 2026, 12:00:05 (your backup)"},
        {"brisklantern-auto-2026-01-02-235959.zip", "2 Jan 2026, 23:59:59 (automatic)"},
        {"brisklantern-before-restore-2025-12-31-000000.zip", "31 Dec 2025, 00:00:00 (before a restore)"},
        {"brisklantern-backup-2026-06-15-120005-2.zip", "15 Jun 2026, 12:00:05 (your backup)"},
        {"brisklantern-backup-2026-13-15-120005.zip", "brisklantern-backup-2026-13-15-120005.zip"},
        {"brisklantern-backup-2026-06-15-12.zip", "brisklantern-backup-2026-06-15-12.zip"},
        {"brisklantern-backup-2026-06-15-2461xx.zip", "brisklantern-backup-2026-06-15-2461xx.zip"},
        {"holiday.zip", "holiday.zip"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolsInterface::BackupCaption(c.name), c.caption) << c.name;
    // The question uses the same date but leaves out the origin, here "(automatic)".
    EXPECT_EQ(
        ToolsInterface::ConfirmRestoreText("brisklantern-auto-2026-01-02-235959.zip"),
        "Replace your data with the backup of 2 Jan 2026, 23:59:59? Your current data is backed up first.");
}

TEST_F(ToolsInterfaceTest, BackUpSaysWhereTheBackupWentOrWhyThereIsNone) {
    EXPECT_FALSE(Status().IsShown());
    Find(backUpPath).Click();
    EXPECT_EQ(backups.backUps, 1);
    EXPECT_TRUE(Status().IsShown());
    EXPECT_EQ(Status().text, backups.backUpAnswer.message);
    // Only failures get the failure colour, and the next click must switch the same label over to
    // it.
    EXPECT_NE(Status().color, ToolsInterface::failureColor);
    EXPECT_EQ(vibrator.requests.size(), 1u) << "the tap is felt";

    backups.backUpAnswer = {
        false, "No backup was made: the documents folder is unknown (HOME is not set).", {}};
    Find(backUpPath).Click();
    EXPECT_EQ(Status().text, backups.backUpAnswer.message);
    EXPECT_EQ(Status().color, ToolsInterface::failureColor);

    // An open list takes in the new backup.
    Find(restorePath).Click();
    // With no listings the panel still opens, and the hint explains the empty list.
    EXPECT_EQ(List().ChildCount(), 0u);
    EXPECT_EQ(panel->FindAs<Label>("RestorePanel/RestoreHint")->text, "There are no backups yet.");
    backups.listings = {
        {"/d/brisklantern-backup-2026-06-15-120000.zip", "brisklantern-backup-2026-06-15-120000.zip"}};
    // The answer is still the failed one set above, so the open list is read again whatever the
    // outcome of the backup.
    Find(backUpPath).Click();
    EXPECT_EQ(List().ChildCount(), 1u);
}

TEST_F(ToolsInterfaceTest, RestoreListsTheBackupsAsksFirstAndRestoresTheOneTapped) {
    backups.listings = {
        {"/data/backups/brisklantern-before-restore-2026-06-15-120002.zip",
         "brisklantern-before-restore-2026-06-15-120002.zip"},
        {"/home/me/Documents/brisklantern-backup-2026-06-15-120000.zip",
         "brisklantern-backup-2026-06-15-120000.zip"},
        {"/data/backups/brisklantern-auto-2026-06-14-080000.zip", "brisklantern-auto-2026-06-14-080000.zip"},
    };
    EXPECT_FALSE(Restore().IsShown());
    Find(restorePath).Click();
    ASSERT_TRUE(Restore().IsShown());
    // Rows keep the order in which AvailableBackups gave the listings. The count is asserted first
    // because Row does not check its index.
    ASSERT_EQ(List().ChildCount(), 3u);
    EXPECT_EQ(Row(0).caption, "15 Jun 2026, 12:00:02 (before a restore)");
    EXPECT_EQ(Row(1).caption, "15 Jun 2026, 12:00:00 (your backup)");
    EXPECT_EQ(Row(2).caption, "14 Jun 2026, 08:00:00 (automatic)");

    // Asked, then let be: nothing restored, the list is back.
    Row(1).Click();
    EXPECT_FALSE(Restore().IsShown());
    EXPECT_TRUE(Confirm().IsShown());
    EXPECT_EQ(
        panel->FindAs<Label>("ConfirmPanel/ConfirmText")->text,
        "Replace your data with the backup of 15 Jun 2026, 12:00:00? Your current data is backed up first.");
    Find(cancelPath).Click();
    EXPECT_FALSE(Confirm().IsShown());
    EXPECT_TRUE(Restore().IsShown());
    // Tapping a row only asks: Restore is not called until the confirmation.
    EXPECT_TRUE(backups.restoresAsked.empty());

    // Confirmed: the tapped one is restored, whatever the order of the list's rebuilds.
    Row(1).Click();
    Find(confirmPath).Click();
    ASSERT_EQ(backups.restoresAsked.size(), 1u);
    // The middle of three rows is used, so restoring the first or last one by mistake would show
    // here.
    EXPECT_EQ(backups.restoresAsked[0], "/home/me/Documents/brisklantern-backup-2026-06-15-120000.zip");
    EXPECT_FALSE(Confirm().IsShown());
    // An accepted restore is announced with the backup's date, not with the answer's own "can be
    // restored".
    EXPECT_EQ(Status().text, "Restoring the backup of 15 Jun 2026, 12:00:00...");

    // A restore that succeeds rebuilds the screen; one that fails after it was accepted (the data
    // could not be saved first) is told here once the app has run it, before the next frame.
    backups.lastRestore = BackupActions::Outcome{
        false, "Not restored: the current data could not be saved first.", backups.restoresAsked[0]};
    tools->Update(); // later in the frame of the tap: the app has not run it yet
    EXPECT_EQ(Status().text, "Restoring the backup of 15 Jun 2026, 12:00:00...");
    // Now the clock has moved on from the tap, so Update takes up the outcome and replaces the
    // "Restoring" line.
    NextFrame();
    EXPECT_EQ(Status().text, backups.lastRestore->message);
    EXPECT_EQ(Status().color, ToolsInterface::failureColor);
}

TEST_F(ToolsInterfaceTest, ARefusedArchiveIsShownAndNothingElseHappens) {
    backups.listings = {
        {"/d/brisklantern-backup-2026-06-15-120000.zip", "brisklantern-backup-2026-06-15-120000.zip"}};
    backups.restoreAnswer = {false, "Not restored: the archive is damaged. Nothing was changed.", {}};
    Find(restorePath).Click();
    Row(0).Click();
    Find(confirmPath).Click();
    // The archive was passed on once, and the refusal came from the answer rather than from the
    // screen.
    EXPECT_EQ(backups.restoresAsked.size(), 1u);
    EXPECT_EQ(Status().text, backups.restoreAnswer.message);
    EXPECT_EQ(Status().color, ToolsInterface::failureColor);
    NextFrame();
    EXPECT_EQ(Status().text, backups.restoreAnswer.message) << "no earlier restore's outcome over it";
    // A second tap on the confirmation that is no longer there asks nothing.
    tools->ButtonConfirmRestore();
    EXPECT_EQ(backups.restoresAsked.size(), 1u);
}

TEST_F(ToolsInterfaceTest, TheLastRestoreIsToldWhenTheScreenShowsAndHidingClosesTheList) {
    backups.lastRestore =
        BackupActions::Outcome{true, "Restored the backup of 2026-06-15 12:00:00.", "/d/a.zip"};
    // A second screen on its own widget, made after `lastRestore` was set, tells the outcome as
    // soon as it is built. It shares the services with the fixture's screen.
    ToolsInterface rebuilt(ToolsScreenLayout::Build(root->Add<Widget>("Rebuilt")),
                           ToolsInterfaceServicesOf(screens.services), {&bed.fileSystem, exportFolder});
    EXPECT_EQ(root->Find("Rebuilt/BackupText")->IsShown(), true);
    EXPECT_EQ(root->FindAs<Label>("Rebuilt/BackupText")->text, backups.lastRestore->message);

    Find(restorePath).Click();
    EXPECT_TRUE(Restore().IsShown());
    // Hiding closes the open list, so the screen does not come back in the middle of a restore.
    panel->SetShown(false);
    EXPECT_FALSE(Restore().IsShown());
    EXPECT_FALSE(Confirm().IsShown());
    // The fixture's screen was built before there was an outcome, so it has to look again each
    // time it is shown.
    panel->SetShown(true);
    EXPECT_EQ(Status().text, backups.lastRestore->message);
    EXPECT_NE(Status().color, ToolsInterface::failureColor);
}

TEST_F(ToolsInterfaceTest, WithoutBackupsTheButtonsAreNotOffered) {
    // Cleared before `bare` is built, as its services are gathered at that point.
    screens.services.backups = nullptr;
    ToolsInterface bare(ToolsScreenLayout::Build(root->Add<Widget>("Bare")),
                        ToolsInterfaceServicesOf(screens.services), {&bed.fileSystem, exportFolder});
    EXPECT_FALSE(root->Find("Bare/BackupButtons/BackUpButton")->IsShown());
    EXPECT_FALSE(root->Find("Bare/BackupButtons/RestoreButton")->IsShown());
    // Called directly because the buttons are hidden. Both calls must do nothing when there are no
    // backup actions.
    bare.ButtonBackUp();
    bare.ButtonShowBackups();
    EXPECT_EQ(backups.backUps, 0);
    // Put back so that the fixture ends with the services its own screen was built with.
    screens.services.backups = &backups;
}

} // namespace
