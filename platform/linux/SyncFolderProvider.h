#pragma once

// The cloud copies of the data files kept in a folder that a file sync tool (Syncthing, a
// Nextcloud client, any other) keeps in step between devices.
//  - a copy's text is the file of that name in the folder; a sync tool's conflict copies of it
//    ("sessions.sync-conflict-20270102-101500-ABCDEFG.data") are copies too, named as they are
//  - a copy is still downloading while a sync tool's temporary file for it is there:
//    Syncthing's ".syncthing.NAME.tmp" and "~syncthing~NAME.tmp", Nextcloud's ".~..." and
//    "NAME.part"
//  - changes are watched with inotify on a thread of the provider's own, which wakes the frame
//    loop; DeliverUpdates then hands the names to the store on the frame thread. Our own writes
//    are not reported back.
//  - our saves write the copy atomically: a temporary file in the folder, flushed, renamed over
//    the copy, the folder flushed. A conflict copy that was read is removed once the merged file
//    has been written over the copy it belongs to.
// It does not merge anything (the store does) and never writes outside its folder.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/CloudProvider.h"

class SyncFolderProvider final : public CloudProvider {
  public:
    // `wake` is called on the watch thread when something is waiting for DeliverUpdates.
    SyncFolderProvider(std::string folder, std::function<void()> wake);
    ~SyncFolderProvider() override;
    SyncFolderProvider(const SyncFolderProvider&) = delete;
    SyncFolderProvider& operator=(const SyncFolderProvider&) = delete;

    std::string GetCloudText(const std::string& fileName) override;
    bool IsStillDownloading(const std::string& fileName) override;
    void SetFilesUpdatedHandler(FilesUpdatedHandler handler) override;
    void PutCloudText(const std::string& fileName, std::string text) override;
    bool WantsCloudText(const std::string&) const override { return true; } // every save is its copy
    std::string StatusLine() const override;

    // On the frame thread: the files changed since the last call go to the handler. Conflict
    // copies already in the folder count as changed at the first call.
    void DeliverUpdates();
    // Whether anything waits for DeliverUpdates; cheap, for the frame loop.
    bool UpdatesWaiting() const;

    const std::string& Folder() const { return folder_; }

    // The file a copy's name belongs to: the name itself, or a conflict copy's file.
    static std::string FileOfCopy(const std::string& name);
    // Whether a folder entry is a sync tool's temporary file for `fileName`.
    static bool IsTemporaryFileOf(const std::string& entry, const std::string& fileName);

  private:
    void Watch();
    void NoteChanged(const std::string& name, bool evenIfOurs = false);
    bool Interesting(const std::string& name) const;
    void SetStatus(std::string status);

    const std::string folder_;
    const std::function<void()> wake_;
    FilesUpdatedHandler handler_;

    mutable std::mutex mutex_;
    std::set<std::string> changed_;                     // waiting for DeliverUpdates
    std::map<std::string, std::string> written_;        // our last text of each copy
    std::map<std::string, std::set<std::string>> read_; // per file, the conflict copies read
    std::string status_;
    bool waiting_ = false;

    int inotify_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_; // last: it starts once everything above exists
};
