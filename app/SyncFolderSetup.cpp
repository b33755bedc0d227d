// The app's side of keeping the data in step through a sync folder: which folder, its
// provider's life, and the frame-thread delivery of its updates.
#include "app/App.h"
#include "data/FilePreferenceStore.h"
#include "platform/DebugLog.h"
#include "store/ExerciseManager.h"
#ifndef __EMSCRIPTEN__
#include "platform/linux/SyncFolderProvider.h"
#endif

#ifndef __EMSCRIPTEN__

namespace {
// The folder last chosen, in the data folder's preferences.
constexpr const char* syncFolderKey = "SyncFolder";

SyncFolderProvider& FolderOf(CloudProvider& provider) {
    return static_cast<SyncFolderProvider&>(provider);
}
} // namespace

void App::OpenSyncFolder() {
    syncFolder_.reset();
    if (!syncAllowed_ || !preferences_) return;
    if (syncFolderOption_) {
        preferences_->SetString(syncFolderKey, *syncFolderOption_);
        syncFolderOption_.reset();
    }
    const std::string folder = preferences_->GetString(syncFolderKey);
    if (folder.empty()) return;
    // A sync tool may not have made it yet; its files arrive there.
    if (!Files().CreateDirectories(folder)) log_->LogError("Cannot make the sync folder " + folder);
    syncFolder_ = std::make_unique<SyncFolderProvider>(folder, environment_.wakeFrameLoop);
    log_->Log("Keeping the data in step through " + folder + ".");
    if (const std::string status = syncFolder_->StatusLine(); !status.empty()) log_->LogWarning(status);
}

CloudProvider& App::Cloud() {
    if (syncFolder_) return *syncFolder_;
    return cloud_;
}

void App::ServiceSyncFolder() {
    if (pendingSyncFolder_) {
        const std::string folder = std::move(*pendingSyncFolder_);
        pendingSyncFolder_.reset();
        // Everything reaches the old folder's copies before the store is loaded again.
        if (store_) store_->SaveAllPending();
        if (preferences_) preferences_->SetString(syncFolderKey, folder);
        if (mainScene_) ReloadData();
        return;
    }
    if (syncFolder_) FolderOf(*syncFolder_).DeliverUpdates();
}

bool App::SyncFolderOffered() const {
    return true;
}

std::string App::SyncFolder() const {
    return syncFolder_ ? FolderOf(*syncFolder_).Folder() : std::string();
}

std::string App::SyncStatusLine() const {
    return syncFolder_ ? syncFolder_->StatusLine() : std::string();
}

#else

bool App::SyncFolderOffered() const {
    return false;
}
void App::OpenSyncFolder() {}
CloudProvider& App::Cloud() {
    return cloud_;
}
void App::ServiceSyncFolder() {}
std::string App::SyncFolder() const {
    return {};
}
std::string App::SyncStatusLine() const {
    return {};
}

#endif

void App::ChooseSyncFolder(const std::string& folder) {
    pendingSyncFolder_ = folder;
}
