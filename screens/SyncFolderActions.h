#pragma once

// What the tools screen may ask of the app about keeping the data in step with other devices
// through a folder that a file sync tool keeps (the app implements it). A change of folder runs
// between two frames: everything is saved first, then the store is loaded again and merged with
// the copies in the new folder, and every screen goes back to the main screen.
#include <string>

class SyncFolderActions {
  public:
    virtual ~SyncFolderActions() = default;
    // The folder in use; empty when none.
    virtual std::string SyncFolder() const = 0;
    // An empty folder stops syncing; the files in the data folder stay as they are.
    virtual void ChooseSyncFolder(const std::string& folder) = 0;
    // What the folder's provider says about its state; empty when all is well.
    virtual std::string SyncStatusLine() const = 0;
};
