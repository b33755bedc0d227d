/*
 * Keeps two views of one tree: folders map names to inode numbers, and both the names and the
 * inode's bytes exist in a live and a durable form. Writes, renames and removals change the live
 * form; Sync copies a file's bytes to the durable one and SyncDirectory a folder's names. ImageNow
 * joins durable names to durable bytes, and CutsNow freezes that image in kept_ when the power
 * goes. One mutex guards the state: OpenFile takes it itself, while the other private helpers that
 * touch the state expect their caller to hold it.
 */
#include "PowerLossFileSystem.h"

PowerLossFileSystem::PowerLossFileSystem(const Image& image) {
    for (const auto& [path, bytes] : image) {
        const RealFile split = SplitPath(path);
        if (!CreateDirectories(split.directory)) continue;
        // CreateDirectories leaves new folders not durable, since no parent has been synced; a
        // starting image must survive a cut at the very first sync.
        for (auto& [unused, made] : folders_)
            made.durable = true;
        const int inode = nextInode_++;
        // Live and synced bytes start equal. The change count stays 0, below that of any later
        // change, which starts at 1.
        inodes_[inode] = {bytes, bytes, false};
        Folder& folder = folders_[split.directory];
        folder.names[split.name] = inode;
        folder.durableNames[split.name] = inode;
        versions_[path].insert(bytes);
    }
}

// The image is taken before the caller applies its sync, so the sync at which the power goes saves
// nothing. With cutAt_ 2, the first sync takes effect and the second finds 2 == 2, keeps the image
// and fails. The count is at least 1 when compared, so a cutAt_ of 0 never matches.
bool PowerLossFileSystem::CutsNow() {
    ++syncPoints_;
    if (dead_ || syncPoints_ != cutAt_) return false;
    kept_ = ImageNow();
    dead_ = true;
    return true;
}

// One folder not yet durable on the way up hides all below it: /a/b is lost if /a is not durable,
// even when /a/b itself is. The root is not looked up.
bool PowerLossFileSystem::Durable(const std::string& directory) const {
    for (std::string at = directory; at != "/"; at = SplitPath(at).directory) {
        auto folder = folders_.find(at);
        if (folder == folders_.end() || !folder->second.durable) return false;
    }
    return true;
}

PowerLossFileSystem::Image PowerLossFileSystem::ImageNow() const {
    Image image;
    for (const auto& [directory, folder] : folders_) {
        if (!Durable(directory)) continue;
        for (const auto& [name, inode] : folder.durableNames) {
            // The lookup cannot miss: inodes are never erased, so a name that was removed or
            // replaced since the folder's last sync still finds its file.
            const Inode& file = inodes_.at(inode);
            std::string kept = file.truncatedSinceSync ? std::string() : file.synced;
            // An append is known by content: the synced bytes must be the start of the live ones.
            // With "abcd" synced and "abcdefghi" live, 5 bytes are new and 5 / 2 = 2 stay, giving
            // "abcdef"; a single new byte is lost whole.
            const bool appended = !file.truncatedSinceSync && file.bytes.size() > file.synced.size() &&
                                  file.bytes.compare(0, file.synced.size(), file.synced) == 0;
            if (tearAppends_ && appended)
                kept += file.bytes.substr(file.synced.size(), (file.bytes.size() - file.synced.size()) / 2);
            // The root is written as nothing here, so a file in it becomes "/name" and not
            // "//name".
            image[(directory == "/" ? "" : directory) + "/" + name] = std::move(kept);
        }
    }
    return image;
}

PowerLossFileSystem::Image PowerLossFileSystem::DurableImage() {
    std::lock_guard lock(mutex_);
    return dead_ ? kept_ : ImageNow();
}

// Sets `name` even when the folder is missing and null comes back. The pointer stays good while
// other folders are added, as map entries do not move.
PowerLossFileSystem::Folder* PowerLossFileSystem::FolderOf(const std::string& path, std::string& name) {
    const RealFile split = SplitPath(path);
    name = split.name;
    auto folder = folders_.find(split.directory);
    return folder == folders_.end() ? nullptr : &folder->second;
}

bool PowerLossFileSystem::Exists(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (folders_.count(path)) return true;
    std::string name;
    const Folder* folder = FolderOf(path, name);
    return folder && folder->names.count(name);
}

IoResult PowerLossFileSystem::ReadFile(const std::string& path, std::string& contents) {
    std::lock_guard lock(mutex_);
    contents.clear();
    if (dead_) return Lost();
    std::string name;
    const Folder* folder = FolderOf(path, name);
    if (!folder || !folder->names.count(name)) return IoResult::Failure("no file " + path);
    const std::string& bytes = inodes_.at(folder->names.at(name)).bytes;
    contents.reserve(bytes.size() + ReadSlack);
    contents = bytes;
    return IoResult::Success();
}

IoResult PowerLossFileSystem::ResolveLinks(const std::string& path, std::string& resolved) {
    resolved = path;
    return IoResult::Success();
}

IoResult PowerLossFileSystem::OpenForWrite(const std::string& path, int& handle) {
    return OpenFile(path, handle, true);
}

IoResult PowerLossFileSystem::OpenForAppend(const std::string& path, int& handle) {
    return OpenFile(path, handle, false);
}

IoResult PowerLossFileSystem::OpenFile(const std::string& path, int& handle, bool truncate) {
    std::lock_guard lock(mutex_);
    handle = -1;
    if (dead_) return Lost();
    std::string name;
    Folder* folder = FolderOf(path, name);
    if (!folder) return IoResult::Failure("no folder for " + path);
    auto existing = folder->names.find(name);
    if (existing == folder->names.end()) return OpenNew(*folder, name, path, handle);
    if (truncate) {
        Inode& file = inodes_[existing->second];
        file.bytes.clear();
        // The synced bytes are left alone; this flag makes ImageNow pass over them until the next
        // Sync.
        file.truncatedSinceSync = true;
        file.modified = ++changes_;
    }
    handle = nextHandle_++;
    open_[handle] = {existing->second, path};
    return IoResult::Success();
}

IoResult PowerLossFileSystem::OpenNew(Folder& folder, const std::string& name, const std::string& path,
                                      int& handle) {
    const int inode = nextInode_++;
    folder.names[name] = inode;
    Inode& file = inodes_[inode];
    // Keeps torn appends away from a file that was never synced: with its name durable and 10
    // bytes written, a cut leaves it empty and not 5 bytes long.
    file.truncatedSinceSync = true;
    file.modified = ++changes_;
    handle = nextHandle_++;
    open_[handle] = {inode, path};
    return IoResult::Success();
}

IoResult PowerLossFileSystem::CreateNew(const std::string& path, int& handle, bool& taken) {
    std::lock_guard lock(mutex_);
    handle = -1;
    taken = false;
    if (dead_) return Lost();
    std::string name;
    Folder* folder = FolderOf(path, name);
    if (!folder) return IoResult::Failure("no folder for " + path);
    // Looked up and made under one lock, so of two threads asking for a name only one gets it. A
    // folder of that name counts as taken too.
    if (folder->names.count(name) || folders_.count(path)) {
        taken = true;
        return IoResult::Failure("create " + path + ": the name is taken");
    }
    return OpenNew(*folder, name, path, handle);
}

IoResult PowerLossFileSystem::RenameNoReplace(const std::string& from, const std::string& to, bool& taken) {
    std::lock_guard lock(mutex_);
    taken = false;
    if (dead_) return Lost();
    std::string name;
    const Folder* folder = FolderOf(to, name);
    if ((folder && folder->names.count(name)) || folders_.count(to)) {
        taken = true;
        return IoResult::Failure("rename " + from + " -> " + to + ": the name is taken");
    }
    // Calling Rename here would lock the mutex a second time and hang.
    return RenameLocked(from, to);
}

bool PowerLossFileSystem::ModifiedAt(const std::string& path, int64_t& unixNanoseconds) {
    std::lock_guard lock(mutex_);
    unixNanoseconds = 0;
    std::string name;
    const Folder* folder = FolderOf(path, name);
    if (dead_ || !folder || !folder->names.count(name)) return false;
    unixNanoseconds = inodes_.at(folder->names.at(name)).modified;
    return true;
}

IoResult PowerLossFileSystem::Write(int handle, const char* data, size_t size, size_t& written) {
    std::lock_guard lock(mutex_);
    written = 0;
    if (dead_) return Lost();
    auto open = open_.find(handle);
    if (open == open_.end()) return IoResult::Failure("bad handle");
    Inode& file = inodes_[open->second.inode];
    // There is no file position: bytes go to the end whichever way the file was opened, and the
    // whole size is written in one call.
    file.bytes.append(data, size);
    file.modified = ++changes_;
    written = size;
    return IoResult::Success();
}

IoResult PowerLossFileSystem::Sync(int handle) {
    std::lock_guard lock(mutex_);
    // CutsNow comes first so that syncs after the cut are still counted; it returns false for them
    // and dead_ refuses the call.
    if (CutsNow() || dead_) return Lost();
    auto open = open_.find(handle);
    if (open == open_.end()) return IoResult::Failure("bad handle");
    Inode& file = inodes_[open->second.inode];
    file.synced = file.bytes;
    file.truncatedSinceSync = false;
    return IoResult::Success();
}

IoResult PowerLossFileSystem::Close(int handle) {
    std::lock_guard lock(mutex_);
    auto open = open_.find(handle);
    if (open == open_.end()) return IoResult::Failure("bad handle");
    // The version goes under the path the file was opened by, even if it was renamed while open.
    if (!dead_) versions_[open->second.path].insert(inodes_[open->second.inode].bytes);
    open_.erase(open);
    return dead_ ? Lost() : IoResult::Success();
}

IoResult PowerLossFileSystem::Rename(const std::string& from, const std::string& to) {
    std::lock_guard lock(mutex_);
    return RenameLocked(from, to);
}

IoResult PowerLossFileSystem::RenameLocked(const std::string& from, const std::string& to) {
    if (dead_) return Lost();
    std::string fromName, toName;
    Folder* fromFolder = FolderOf(from, fromName);
    Folder* toFolder = FolderOf(to, toName);
    if (!fromFolder || !toFolder || !fromFolder->names.count(fromName))
        return IoResult::Failure("cannot rename " + from);
    const int inode = fromFolder->names.at(fromName);
    // Erased before the new name is set, so renaming a file to its own name keeps it. Only live
    // names change: until the folders are synced, a cut brings back the old name and whatever the
    // target held.
    fromFolder->names.erase(fromName);
    toFolder->names[toName] = inode;
    versions_[to].insert(inodes_[inode].bytes);
    return IoResult::Success();
}

IoResult PowerLossFileSystem::SyncDirectory(const std::string& directory) {
    std::lock_guard lock(mutex_);
    if (CutsNow() || dead_) return Lost();
    auto folder = folders_.find(directory);
    if (folder == folders_.end()) return IoResult::Failure("no folder " + directory);
    // Copying the whole map makes additions, renames and removals durable together. File contents
    // are not touched, so a new file that was never synced itself comes back empty.
    folder->second.durableNames = folder->second.names;
    // Only direct subfolders gain a durable name; deeper ones need a sync of their own parent.
    for (auto& [path, child] : folders_)
        if (path != directory && SplitPath(path).directory == directory) child.durable = true;
    return IoResult::Success();
}

IoResult PowerLossFileSystem::Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (dead_) return Lost();
    std::string name;
    Folder* folder = FolderOf(path, name);
    // Only the live name goes. The inode stays for open handles and for the durable name, which a
    // cut may still bring back.
    if (!folder || !folder->names.erase(name)) return IoResult::Failure("no file " + path);
    return IoResult::Success();
}

IoResult PowerLossFileSystem::CreateDirectories(const std::string& directory) {
    std::lock_guard lock(mutex_);
    if (dead_) return Lost();
    // Starts after the leading slash: "/a/b" makes "/a", then "/a/b". Folders that are already
    // there keep their files and their durable flag.
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        folders_[slash == std::string::npos ? directory : directory.substr(0, slash)];
        if (slash == std::string::npos) break;
    }
    folders_["/"].durable = true;
    return IoResult::Success();
}

std::vector<std::string> PowerLossFileSystem::ListDirectory(const std::string& directory) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (dead_) return names;
    auto folder = folders_.find(directory);
    if (folder == folders_.end()) return names;
    for (const auto& [name, inode] : folder->second.names)
        names.push_back(name);
    // Folder names live only as keys of folders_, so direct subfolders are gathered in a second
    // pass, after the files.
    for (const auto& [path, unused] : folders_)
        if (path != directory && SplitPath(path).directory == directory)
            names.push_back(SplitPath(path).name);
    return names;
}
