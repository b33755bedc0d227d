/*
 * Keeps one status line and a folder field in agreement with the app's sync choice. Update() polls
 * the status each frame and ShowStatus() writes the label only when the text changed. After a
 * button press the section's own message stands instead: asked_ stops the polling until OnShow()
 * clears it.
 */
#include "history/SyncFolderSection.h"

#include "input/MobileVibrate.h"
#include "screens/SyncFolderActions.h"

namespace {
constexpr Color statusColor{0.63f, 0.63f, 0.63f, 1};
}

SyncFolderSection::SyncFolderSection(const SyncFolderSectionWidgets& widgets, SyncFolderActions& actions,
                                     MobileVibrate& mobileVibrate)
    : w(widgets), actions_(actions), mobileVibrate_(mobileVibrate) {
    lifecycle_.Hook(
        w.panel, [this] { OnShow(); }, [] {});
    OnShow();
}

std::string SyncFolderSection::StatusText(const std::string& folder, const std::string& providerStatus) {
    // The provider's report goes before the folder text, so a problem shows even while a folder is
    // in use.
    if (!providerStatus.empty()) return providerStatus;
    if (folder.empty()) return "Not kept in step with other devices.";
    return "Kept in step with other devices through " + folder + ".";
}

void SyncFolderSection::OnShow() {
    asked_ = false;
    if (w.folderInput) {
        w.folderInput->text = actions_.SyncFolder();
        w.folderInput->problem.clear();
    }
    if (w.StopSyncingButton) w.StopSyncingButton->SetShown(!actions_.SyncFolder().empty());
    // StatusText() never returns an empty text, so clearing this makes ShowStatus() write the
    // label even if the status is the same as before a button's message replaced it.
    shownStatus_.clear();
    ShowStatus();
}

void SyncFolderSection::Update() {
    if (!asked_) ShowStatus();
}

void SyncFolderSection::ShowStatus() {
    const std::string problem = actions_.SyncStatusLine();
    const std::string text = StatusText(actions_.SyncFolder(), problem);
    if (!w.syncText || text == shownStatus_) return;
    shownStatus_ = text;
    w.syncText->text = text;
    w.syncText->color = problem.empty() ? statusColor : problemColor;
}

void SyncFolderSection::ButtonUseFolder() {
    const std::string folder = w.folderInput ? w.folderInput->text : std::string();
    // A relative folder would depend on where the app was started from.
    if (folder.empty() || folder.front() != '/') {
        if (w.folderInput) w.folderInput->problem = "A full path, from /.";
        if (w.syncText) {
            w.syncText->text = "Give the folder's full path, starting with /.";
            w.syncText->color = problemColor;
        }
        shownStatus_.clear();
        // No change was requested here; the flag only keeps Update() from replacing the hint on
        // the next frame.
        asked_ = true;
        return;
    }
    if (w.folderInput) w.folderInput->problem.clear();
    actions_.ChooseSyncFolder(folder);
    asked_ = true;
    if (w.syncText) {
        w.syncText->text = "Merging with the copies in " + folder + "\u2026";
        w.syncText->color = statusColor;
    }
}

void SyncFolderSection::ButtonStopSyncing() {
    // An empty folder stands for none, the same meaning StatusText() and OnShow() give it.
    actions_.ChooseSyncFolder({});
    asked_ = true;
    if (w.syncText) {
        w.syncText->text = "Stopping: the data stays on this device as it is.";
        w.syncText->color = statusColor;
    }
}

void SyncFolderSection::ButtonVibrate() {
    mobileVibrate_.Tap();
}
