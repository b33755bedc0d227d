/*
 * Exports the sessions as CSV and runs the backup and restore dialogue of the tools screen. An
 * export goes to the clipboard and then to a file or a hand-over, with a timed confirmation in
 * place of the copy button. A restore takes several steps: a listed or picked backup becomes
 * chosen_, the confirm panel asks about it, and ButtonConfirmRestore() requests it. Its outcome is
 * read by Update() in a later frame. Leaving the screen cancels the timer and drops the choice, so
 * the next visit starts from closed panels.
 */
#include "history/ToolsInterface.h"

#include <cstdio>

#include "data/DateTime.h"
#include "input/MobileVibrate.h"
#include "platform/Clipboard.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/FrameClock.h"
#include "platform/NewFile.h"
#include "platform/UserFiles.h"
#include "screens/Navigation.h"
#include "store/DataBackup.h"
#include "store/ExerciseManager.h"
#include "text/CsvExport.h"

namespace {

void Show(Widget* widget, bool shown) {
    if (widget) widget->SetShown(shown);
}

constexpr Color statusColor{0.63f, 0.63f, 0.63f, 1};

struct NamedKind {
    DataBackup::Kind kind;
    const char* caption;
};
constexpr NamedKind namedKinds[] = {
    {DataBackup::Kind::ByHand, "your backup"},
    {DataBackup::Kind::Automatic, "automatic"},
    {DataBackup::Kind::BeforeRestore, "before a restore"},
};

const NamedKind* KindOfName(std::string_view name) {
    // The result points into the static table, so it stays valid; null means the name carries none
    // of the known prefixes.
    for (const NamedKind& named : namedKinds)
        if (name.starts_with(DataBackup::NamePrefix(named.kind))) return &named;
    return nullptr;
}

// Digits at `at`, as a number; -1 unless all `count` of them are digits.
int DigitsAt(std::string_view text, size_t at, size_t count) {
    // Checked first so the loop can't read past the end of a short name.
    if (at + count > text.size()) return -1;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        // "06" gives 0, then 0 * 10 + 6 = 6. A real zero is therefore distinct from the -1 for a
        // failure.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

ToolsInterface::ToolsInterface(const ToolsInterfaceWidgets& widgets, const ToolsInterfaceServices& services_,
                               ExportFolder exportFolder)
    : w(widgets), services(services_), exportFolder_(std::move(exportFolder)) {
    lifecycle_.Hook(
        w.panel, [this] { OnShow(); }, [this] { OnHide(); });
    ShowReady();
    Show(w.exportFileText, false);
    Show(w.restorePanel, false);
    Show(w.confirmPanel, false);
    ShowLastRestore();
    // Without the app's backups there is nothing to offer.
    Show(w.BackUpButton, services.backups != nullptr);
    Show(w.RestoreButton, services.backups != nullptr);
}

ToolsInterface::~ToolsInterface() {
    // The waiting callback captures this object and must not run after it is gone.
    if (pendingWait_) services.timedWaits.Cancel(*pendingWait_);
}

std::string ToolsInterface::ExportFileName(const DateTime& localNow) {
    return "brisklantern-sessions-" + CsvExport::DateText(localNow) + ".csv";
}

void ToolsInterface::ButtonCopyDataToClipboard() {
    const std::string text = CsvExport::GetAllDataAsCSV(services.store);
    services.clipboard.SetText(text);
    WriteExportFile(text);
    Show(w.CopyButton, false);
    Show(w.CopyText, true);
    // A wait still running from an earlier copy would end the new confirmation too soon.
    if (pendingWait_) services.timedWaits.Cancel(*pendingWait_);
    pendingWait_ = services.timedWaits.RunAfter(confirmationSeconds, [this] {
        pendingWait_.reset();
        ShowReady();
    });
}

void ToolsInterface::WriteExportFile(const std::string& text) {
    // A hand-over replaces the folder export: when userFiles is set, the folder is not used at
    // all.
    if (exportFolder_.userFiles) {
        HandOverExportFile(text);
        return;
    }
    // With no place for a file, the clipboard copy alone is the export.
    if (!exportFolder_.files || exportFolder_.folder.empty()) return;
    FileSystem& files = *exportFolder_.files;
    const std::string name = ExportFileName(DateTime::Now(services.clock));
    // The folder is the user's: an export of the same day, perhaps edited since, stays as it is.
    std::string path = exportFolder_.folder + "/" + name;
    // The path is filled in before this step, so a failure to create the folder can still name it.
    // The file is written only if the folder is there, and result keeps the first error.
    IoResult result = CreateDirectoriesDurably(files, exportFolder_.folder);
    if (result) result = WriteNewFile(files, exportFolder_.folder, name, text, path);
    if (w.exportFileText) {
        w.exportFileText->text =
            result ? "Also saved as " + path : "Could not save " + path + ": " + result.error;
        w.exportFileText->color = result ? Color{0.63f, 0.63f, 0.63f, 1} : failureColor;
        w.exportFileText->SetShown(true);
    }
    if (result)
        services.log.Log("Exported the sessions to " + path + ".");
    else
        services.log.LogError("Could not export the sessions to " + path + ": " + result.error);
}

void ToolsInterface::HandOverExportFile(const std::string& text) {
    const std::string name = ExportFileName(DateTime::Now(services.clock));
    const UserFiles::HandedOver how = exportFolder_.userFiles->HandOver(name, "text/csv", text);
    const bool ok = how != UserFiles::HandedOver::Failed;
    if (w.exportFileText) {
        w.exportFileText->text = how == UserFiles::HandedOver::Downloaded ? "Also downloaded as " + name
                                 : how == UserFiles::HandedOver::Shared   ? "Also offered to share as " + name
                                                                          : "Could not hand over " + name;
        w.exportFileText->color = ok ? statusColor : failureColor;
        w.exportFileText->SetShown(true);
    }
    if (ok)
        services.log.Log("Handed over the sessions as " + name + ".");
    else
        services.log.LogError("Could not hand over the sessions as " + name + ".");
}

void ToolsInterface::ShowReady() {
    Show(w.CopyButton, true);
    Show(w.CopyText, false);
}

void ToolsInterface::OnHide() {
    if (pendingWait_) services.timedWaits.Cancel(*pendingWait_);
    pendingWait_.reset();
    ShowReady();
    Show(w.exportFileText, false);
    Show(w.restorePanel, false);
    Show(w.confirmPanel, false);
    // Without a choice ButtonConfirmRestore() does nothing, so a question left open can't be
    // answered on a later visit.
    chosen_.reset();
}

void ToolsInterface::OnShow() {
    ShowLastRestore();
    // A file picked after the screen was left is not what the user comes back for.
    if (services.backups) services.backups->TakePickedBackup();
}

void ToolsInterface::Update() {
    // A picked file arrives some time after the picker was opened, so it is polled for here and
    // then takes the same confirmation as a listed backup.
    if (services.backups)
        if (std::optional<BackupActions::Listing> picked = services.backups->TakePickedBackup())
            AskToRestore(std::move(*picked));
    // Restore() only accepts the request, so the outcome is read from the next frame on. Asked in
    // frame 100, this still returns in frame 100 and shows the result in frame 101, once.
    if (restoreAskedInFrame_ == noFrame || services.frameClock.FrameCount() <= restoreAskedInFrame_) return;
    restoreAskedInFrame_ = noFrame;
    ShowLastRestore();
}

std::optional<std::string> ToolsInterface::BackupDateText(std::string_view archiveName) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const NamedKind* named = KindOfName(archiveName);
    if (!named) return std::nullopt;
    // "2026-06-15-120005" after the prefix, then ".zip" or "-2.zip" for a second in the same second.
    const std::string_view stamp = archiveName.substr(DataBackup::NamePrefix(named->kind).size());
    // The stamp is 17 characters long: dashes at 4, 7 and 10, and six time digits from 11 to 16.
    // Checking the length first keeps the index reads in range.
    if (stamp.size() < 17 || stamp[4] != '-' || stamp[7] != '-' || stamp[10] != '-') return std::nullopt;
    const int year = DigitsAt(stamp, 0, 4), month = DigitsAt(stamp, 5, 2), day = DigitsAt(stamp, 8, 2);
    const int hour = DigitsAt(stamp, 11, 2), minute = DigitsAt(stamp, 13, 2), second = DigitsAt(stamp, 15, 2);
    // A part that isn't all digits came back as -1 and fails here too. The month check also guards
    // the table lookup below.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    char text[64];
    // Months count from 1 and the table from 0: "2026-06-15-120005" reads months[5] and gives "15
    // Jun 2026, 12:00:05".
    std::snprintf(text, sizeof text, "%d %s %04d, %02d:%02d:%02d", day, months[month - 1], year, hour, minute,
                  second);
    return std::string(text);
}

std::string ToolsInterface::BackupCaption(std::string_view archiveName) {
    const std::optional<std::string> date = BackupDateText(archiveName);
    if (!date) return std::string(archiveName);
    // A date exists only if KindOfName() found the prefix, so the pointer can't be null here.
    return *date + " (" + KindOfName(archiveName)->caption + ")";
}

std::string ToolsInterface::ConfirmRestoreText(std::string_view archiveName) {
    return "Replace your data with the backup of " +
           BackupDateText(archiveName).value_or(std::string(archiveName)) +
           "? Your current data is backed up first.";
}

// Backups and restores share this one label; an empty message hides it.
void ToolsInterface::ShowBackupStatus(const std::string& message, bool ok) {
    if (!w.backupText) return;
    w.backupText->text = message;
    w.backupText->color = ok ? statusColor : failureColor;
    w.backupText->SetShown(!message.empty());
}

void ToolsInterface::ShowLastRestore() {
    const std::optional<BackupActions::Outcome> last =
        services.backups ? services.backups->LastRestore() : std::nullopt;
    if (last)
        ShowBackupStatus(last->message, last->ok);
    else
        ShowBackupStatus({}, true);
}

void ToolsInterface::ButtonBackUp() {
    if (!services.backups) return;
    const BackupActions::Outcome outcome = services.backups->BackUp();
    ShowBackupStatus(outcome.message, outcome.ok);
    // A closed list needs no refresh, as it is filled again whenever it opens.
    if (w.restorePanel && w.restorePanel->IsShown()) FillBackupList();
}

// Works as a toggle for the list. Either way an open restore question is withdrawn first, so the
// list and the question are not shown together.
void ToolsInterface::ButtonShowBackups() {
    if (!services.backups) return;
    chosen_.reset();
    Show(w.confirmPanel, false);
    const bool open = w.restorePanel && w.restorePanel->IsShown();
    if (open) {
        Show(w.restorePanel, false);
        return;
    }
    FillBackupList();
    Show(w.restorePanel, true);
}

void ToolsInterface::FillBackupList() {
    listed_ = services.backups ? services.backups->AvailableBackups() : std::vector<BackupActions::Listing>{};
    if (w.restoreHint)
        w.restoreHint->text = listed_.empty() ? "There are no backups yet." : "Tap the backup to restore:";
    if (!w.backupList || !w.backupRowTemplate) return;
    // The old rows carry indexes into the previous listed_, so they go before rows for the new one
    // are made.
    w.backupList->DestroyChildren();
    // Where the user can pick a file, that row comes first and is offered even when no backup is
    // listed.
    if (services.backups && services.backups->PicksBackupFiles()) {
        if (listed_.empty() && w.restoreHint) w.restoreHint->text = "No backups in this browser yet.";
        auto* button = dynamic_cast<Button*>(&w.backupList->InstantiateRow(*w.backupRowTemplate));
        if (button) {
            button->caption = pickFileCaption;
            button->AddClickAction([this] { ButtonVibrate(); });
            button->AddClickAction([this] { services.backups->PickBackupFile(); });
        }
    }
    for (size_t i = 0; i < listed_.size(); ++i) {
        Widget& row = w.backupList->InstantiateRow(*w.backupRowTemplate);
        auto* button = dynamic_cast<Button*>(&row);
        if (!button) continue;
        button->caption = BackupCaption(listed_[i].name) + (listed_[i].refused ? refusedMark : "");
        button->AddClickAction([this] { ButtonVibrate(); });
        // The index is captured by value and matches listed_ as filled above; ChooseBackup()
        // checks it against the current size.
        button->AddClickAction([this, i] { ChooseBackup(i); });
    }
}

void ToolsInterface::ChooseBackup(size_t index) {
    if (index >= listed_.size()) return;
    AskToRestore(listed_[index]);
}

// Takes its own copy, so refilling listed_ while the question is open can't change which backup is
// restored. After the move only chosen_ holds the name, which is why the text is built from it.
void ToolsInterface::AskToRestore(BackupActions::Listing listing) {
    chosen_ = std::move(listing);
    // What the last attempt said is not about this question.
    ShowBackupStatus({}, true);
    if (w.confirmText) w.confirmText->text = ConfirmRestoreText(chosen_->name);
    Show(w.restorePanel, false);
    Show(w.confirmPanel, true);
}

void ToolsInterface::ButtonConfirmRestore() {
    if (!services.backups || !chosen_) return;
    // Copied out before the reset, because the path and name are needed below. With the choice
    // already cleared, a second press does nothing.
    const BackupActions::Listing chosen = *chosen_;
    chosen_.reset();
    Show(w.confirmPanel, false);
    const BackupActions::Outcome accepted = services.backups->Restore(chosen.path);
    if (!accepted.ok) {
        ShowBackupStatus(accepted.message, false);
        return;
    }
    ShowBackupStatus("Restoring the backup of " + BackupDateText(chosen.name).value_or(chosen.name) + "...",
                     true);
    // Set only for an accepted request; a refused one has shown its message and leaves Update()
    // nothing to wait for.
    restoreAskedInFrame_ = services.frameClock.FrameCount();
}

void ToolsInterface::ButtonCancelRestore() {
    chosen_.reset();
    Show(w.confirmPanel, false);
    // Filled anew rather than just shown again, since the backups may have changed while the
    // question was open.
    FillBackupList();
    Show(w.restorePanel, true);
}

void ToolsInterface::ButtonBackToMainInterface() {
    services.navigation.OpenMainInterface();
}

void ToolsInterface::ButtonVibrate() {
    services.mobileVibrate.Tap();
}
