#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/DataFiles.h"

// A save that did not reach the disk, and why.
struct SaveFailure {
    std::string fileName;
    std::string reason;
};

// What the store knows of its files that do not hold their records as they stand in memory: the
// saves that failed (with the writer's reason) and the changes noted but not written yet. It
// only keeps that state; it writes nothing and does not decide when to try again.
class PendingSaves {
  public:
    void NoteFailed(DataFile file, std::string reason) { failed_[file] = std::move(reason); }
    // True when the file's last save had failed.
    bool NoteSaved(DataFile file) { return failed_.erase(file) != 0; }
    void NoteUnsaved(DataFile file) { unsaved_.insert(file); }
    // The records were handed to the writer as they stand.
    void NoteHandedOver(DataFile file) { unsaved_.erase(file); }

    // The store's own files beside the four (the change memory), by name.
    void NoteFailed(const std::string& fileName, std::string reason) {
        failedOthers_[fileName] = std::move(reason);
    }
    bool NoteSaved(const std::string& fileName) { return failedOthers_.erase(fileName) != 0; }
    bool Failed(const std::string& fileName) const { return failedOthers_.count(fileName) != 0; }

    bool Failed(DataFile file) const { return failed_.count(file) != 0; }
    // Failed, or holding a noted change: the file wants writing.
    bool Wanted(DataFile file) const { return Failed(file) || unsaved_.count(file) != 0; }
    bool AnyFailed() const { return !failed_.empty() || !failedOthers_.empty(); }
    bool AnyUnsaved() const { return !unsaved_.empty(); }
    // In the order of allDataFiles, then the others by name; empty when every save succeeded.
    std::vector<SaveFailure> Failures() const;

  private:
    std::map<DataFile, std::string> failed_;
    std::map<std::string, std::string> failedOthers_;
    std::set<DataFile> unsaved_;
};
