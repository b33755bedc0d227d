#pragma once

// A file system in memory that knows what a power cut would keep, as the fault-injection
// environments of databases do. Each file's bytes reach the "disk" only with an fsync of the
// file, and each name in a folder (a new file, a rename, a removal) only with an fsync of the
// folder. At a chosen sync point the power goes: what was not made durable by then is thrown
// away, every later call fails, and DurableImage() is what the next start finds.
//
// What the cut keeps, for each file:
//  - the folder's names as of its last fsync (a rename after it is undone, a removal too)
//  - a file's bytes as of its last fsync; a file truncated since then (opened for writing)
//    comes back empty, the worst a file system may leave
//  - a folder made since its parent's last fsync is gone, with everything in it
//  - bytes appended since a file's last fsync are lost; with torn appends, the first half of
//    them stays, as a cut in the middle of a write may leave a part of it
// There are no links. A file made with CreateNew and a move with RenameNoReplace are refused
// whenever the name is there, as the kernel refuses them.
//
// It also records every version each path has held whole (what a rename put there, and what a
// file held when it was closed), so a test can tell an old or a new version from a mix.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

class PowerLossFileSystem final : public FileSystem {
  public:
    // Path -> bytes; every folder named by a path exists.
    using Image = std::map<std::string, std::string>;

    // Starts with `image`, all of it durable.
    explicit PowerLossFileSystem(const Image& image = {});

    // The power goes at the `syncPoint`th sync (of a file or a folder, counted from 1), before it
    // happens; 0 for never.
    void CutAtSyncPoint(int syncPoint) { cutAt_ = syncPoint; }
    int SyncPoints() const { return syncPoints_; }
    // A cut keeps the first half of what was appended to a file since its last fsync.
    void TearAppends(bool tear) { tearAppends_ = tear; }
    bool PowerLost() const { return dead_; }

    // What the disk holds: after the cut, what it kept; before it, what a cut now would keep.
    Image DurableImage();
    // What a path has held whole: its first contents and what every rename or close put there.
    const std::set<std::string>& VersionsOf(const std::string& path) { return versions_[path]; }

    bool Exists(const std::string& path) override;
    IoResult ReadFile(const std::string& path, std::string& contents) override;
    IoResult ResolveLinks(const std::string& path, std::string& resolved) override;
    IoResult OpenForWrite(const std::string& path, int& handle) override;
    IoResult OpenForAppend(const std::string& path, int& handle) override;
    IoResult Write(int handle, const char* data, size_t size, size_t& written) override;
    IoResult Sync(int handle) override;
    IoResult Close(int handle) override;
    IoResult Rename(const std::string& from, const std::string& to) override;
    IoResult SyncDirectory(const std::string& directory) override;
    IoResult Remove(const std::string& path) override;
    IoResult CreateDirectories(const std::string& directory) override;
    std::vector<std::string> ListDirectory(const std::string& directory) override;
    IoResult CreateNew(const std::string& path, int& handle, bool& taken) override;
    IoResult RenameNoReplace(const std::string& from, const std::string& to, bool& taken) override;
    // A count of the changes made, not a clock: later changes have larger times.
    bool ModifiedAt(const std::string& path, int64_t& unixNanoseconds) override;

  private:
    struct Inode {
        std::string bytes;
        std::string synced;
        bool truncatedSinceSync = false;
        int64_t modified = 0;
    };
    struct Folder {
        std::map<std::string, int> names;
        std::map<std::string, int> durableNames;
        bool durable = false; // its name in its parent folder
    };
    struct Open {
        int inode;
        std::string path;
    };

    // Counts a sync point; true when the power goes now.
    bool CutsNow();
    Image ImageNow() const;
    Folder* FolderOf(const std::string& path, std::string& name);
    IoResult RenameLocked(const std::string& from, const std::string& to);
    IoResult OpenNew(Folder& folder, const std::string& name, const std::string& path, int& handle);
    // An existing file keeps its bytes unless `truncate`; a missing one is made.
    IoResult OpenFile(const std::string& path, int& handle, bool truncate);
    bool Durable(const std::string& directory) const;
    static IoResult Lost() { return IoResult::Failure("the power is off"); }

    std::mutex mutex_;
    std::map<std::string, Folder> folders_;
    std::map<int, Inode> inodes_;
    std::map<int, Open> open_;
    std::map<std::string, std::set<std::string>> versions_;
    int nextInode_ = 1;
    int64_t changes_ = 0;
    int nextHandle_ = 3;
    int syncPoints_ = 0;
    int cutAt_ = 0;
    bool dead_ = false;
    bool tearAppends_ = false;
    Image kept_;
};
