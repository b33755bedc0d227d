/*
 * Keeps data files in a folder that a sync tool shares between devices, and reports when another
 * device has changed one. A background thread waits on inotify, drops events caused by this
 * object's own saves, collects the other names under a mutex and calls `wake_`. The owner then
 * calls DeliverUpdates, which hands the names to the handler on the calling thread. Conflict
 * copies are reported like any other change; once one has been read, the next successful save of
 * its main file deletes it. So the text of a copy has to be merged before that save.
 */
#include "platform/linux/SyncFolderProvider.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr const char* conflictMarker = ".sync-conflict-";
// The leading dot makes Interesting turn these files down, so the watch does not report a save in
// progress.
constexpr const char* ourTemporaryPrefix = ".brisklantern-";

// True for an empty file, which gives empty text. After false, `text` may hold part of the file
// and must not be used.
bool ReadWhole(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ::close(fd);
            return got == 0;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

// A write may take only part of the text, so it goes on from `done`; an interrupted call is
// repeated.
bool WriteWhole(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// The order is whatever the file system gives. A folder that cannot be opened looks the same as an
// empty one.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

SyncFolderProvider::SyncFolderProvider(std::string folder, std::function<void()> wake)
    : folder_(std::move(folder)), wake_(std::move(wake)) {
    for (const std::string& name : Entries(folder_)) {
        // Conflict copies that arrived while nothing was watching raise no event, so they are
        // queued here. `wake_` is not called for them; UpdatesWaiting tells the owner.
        if (name.find(conflictMarker) != std::string::npos && Interesting(name)) changed_.insert(name);
        // Ours, left by a save that was cut short: the copy it was for is whole.
        if (StartsWith(name, ourTemporaryPrefix) && EndsWith(name, ".tmp"))
            ::unlink((folder_ + "/" + name).c_str());
    }
    waiting_ = !changed_.empty();
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // A file written in place reports IN_CLOSE_WRITE once its writer is done, and one renamed into
    // the folder reports IN_MOVED_TO. Single writes are not watched, so a file still open for
    // writing raises no event.
    if (inotify_ < 0 ||
        ::inotify_add_watch(inotify_, folder_.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE) < 0) {
        status_ = "The sync folder " + folder_ + " cannot be watched: " + std::strerror(errno) +
                  ". Changes from other devices arrive at the next start.";
        return;
    }
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        status_ = "The sync folder cannot be watched: " + std::string(std::strerror(errno));
        return;
    }
    // Started last: the code above sets members without the lock, which holds only while no other
    // thread exists.
    thread_ = std::thread([this] { Watch(); });
}

// The watch thread sleeps in poll without a time limit, so a byte in the pipe wakes it. It has to
// be joined before the descriptors it polls are closed.
SyncFolderProvider::~SyncFolderProvider() {
    if (thread_.joinable()) {
        const char stop = 1;
        while (::write(stopPipe_[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    for (int fd : {inotify_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0) ::close(fd);
}

// Cuts out the marker and all up to the next dot: "sessions.sync-conflict-1-A.data" becomes
// "sessions.data". A name without the marker comes back unchanged, which GetCloudText uses to tell
// copies from main files.
std::string SyncFolderProvider::FileOfCopy(const std::string& name) {
    const size_t at = name.find(conflictMarker);
    if (at == std::string::npos) return name;
    const size_t dot = name.find('.', at + std::strlen(conflictMarker));
    return name.substr(0, at) + (dot == std::string::npos ? "" : name.substr(dot));
}

// ".syncthing.sessions.data.tmp" and "sessions.data.x.part" both match "sessions.data". Our own
// ".brisklantern-sessions.data.tmp" matches none of the patterns, so a save is not mistaken for a
// download.
bool SyncFolderProvider::IsTemporaryFileOf(const std::string& entry, const std::string& fileName) {
    if (entry == ".syncthing." + fileName + ".tmp" || entry == "~syncthing~" + fileName + ".tmp") return true;
    if (StartsWith(entry, ".~") && entry.find(fileName) != std::string::npos) return true;
    return StartsWith(entry, fileName) && EndsWith(entry, ".part");
}

// The ending is tested on the main file's name, the prefixes on the name as it stands.
bool SyncFolderProvider::Interesting(const std::string& name) const {
    const std::string file = FileOfCopy(name);
    // Our data files and the store's own beside them all end so; a sync tool's temporary files
    // and ours do not.
    return EndsWith(file, ".data") && !StartsWith(name, ".") && !StartsWith(name, "~");
}

// A missing file, an unreadable one and an empty one all give "".
std::string SyncFolderProvider::GetCloudText(const std::string& fileName) {
    std::string text;
    if (!ReadWhole(folder_ + "/" + fileName, text)) return {};
    // Noted only after a successful read, so PutCloudText does not delete a copy whose text was
    // never handed out.
    if (fileName != FileOfCopy(fileName)) {
        std::lock_guard lock(mutex_);
        read_[FileOfCopy(fileName)].insert(fileName);
    }
    return text;
}

bool SyncFolderProvider::IsStillDownloading(const std::string& fileName) {
    for (const std::string& entry : Entries(folder_))
        if (IsTemporaryFileOf(entry, fileName)) return true;
    return false;
}

// No lock guards `handler_`, so set it on the thread that calls DeliverUpdates.
void SyncFolderProvider::SetFilesUpdatedHandler(FilesUpdatedHandler handler) {
    handler_ = std::move(handler);
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds
// either the old text or the new one, not a part. If a step up to the rename fails, the old file
// and the conflict copies stay, and StatusLine tells why.
void SyncFolderProvider::PutCloudText(const std::string& fileName, std::string text) {
    const std::string path = folder_ + "/" + fileName;
    const std::string temporary = folder_ + "/" + ourTemporaryPrefix + fileName + ".tmp";
    const std::string* ours = nullptr;
    {
        // Known before the rename, so the watch does not take our own write for the other
        // device's. The one copy of the text: only our saves, one at a time, replace it, and
        // the watch only reads it.
        std::lock_guard lock(mutex_);
        std::string& kept = written_[fileName];
        kept = std::move(text);
        ours = &kept;
    }
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    std::string why = ok ? "" : std::strerror(errno);
    if (ok) {
        // The data is flushed before the rename; otherwise a power cut could leave the final name
        // on a file without its contents.
        ok = WriteWhole(fd, *ours) && ::fsync(fd) == 0;
        if (!ok) why = std::strerror(errno);
        // The close comes first in the condition so that it runs even when the write has failed.
        ok = ::close(fd) == 0 && ok;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        SetStatus("Not synced: " + fileName + " could not be written to " + folder_ + " (" + why + ").");
        return;
    }
    // Flushes the folder so that the rename reaches the disk too, ahead of deleting the merged
    // copies.
    if (const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    std::set<std::string> merged;
    {
        std::lock_guard lock(mutex_);
        merged = std::move(read_[fileName]);
        read_.erase(fileName);
        // Clears only this file's own failure. A message about another file, or about the folder
        // not being watched, stays.
        if (StartsWith(status_, "Not synced: " + fileName + " ")) status_.clear();
    }
    // Everything they held is in the file now.
    for (const std::string& copy : merged)
        ::unlink((folder_ + "/" + copy).c_str());
}

std::string SyncFolderProvider::StatusLine() const {
    std::lock_guard lock(mutex_);
    return status_;
}

// Takes the mutex itself, so call it with the lock released.
void SyncFolderProvider::SetStatus(std::string status) {
    std::lock_guard lock(mutex_);
    status_ = std::move(status);
}

bool SyncFolderProvider::UpdatesWaiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

// Takes the names and resets the flag in one locked step, then calls the handler unlocked, since
// GetCloudText and PutCloudText lock the mutex themselves. A change noted meanwhile sets the flag
// again and brings another wake.
void SyncFolderProvider::DeliverUpdates() {
    std::vector<std::string> names;
    {
        std::lock_guard lock(mutex_);
        if (!waiting_) return;
        names.assign(changed_.begin(), changed_.end());
        changed_.clear();
        waiting_ = false;
    }
    // The store's memory first, so a delete is known before the records it takes away.
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& n) { return FileOfCopy(n) == "changes.data"; });
    if (handler_ && !names.empty()) handler_(names);
}

// Tells our own saves by content: an event whose file equals the text last put under that name is
// dropped. A file that cannot be read counts as changed. The read happens before locking, so slow
// disk access does not hold up other threads.
void SyncFolderProvider::NoteChanged(const std::string& name, bool evenIfOurs) {
    if (!Interesting(name)) return;
    std::string text;
    const bool readable = ReadWhole(folder_ + "/" + name, text);
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        auto ours = written_.find(name);
        if (!evenIfOurs && readable && ours != written_.end() && ours->second == text) return;
        changed_.insert(name);
        // Only the first change since the last delivery wakes the owner: three files changed in a
        // row give one call. It comes from the watch thread, after the lock is released.
        wake = !waiting_;
        waiting_ = true;
    }
    if (wake && wake_) wake_();
}

void SyncFolderProvider::Watch() {
    // Aligned because the bytes are read in place as inotify_event structures.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            SetStatus("The sync folder is no longer watched: " + std::string(std::strerror(errno)));
            return;
        }
        // Checked before the inotify descriptor, so stopping does not wait for queued events to be
        // handled.
        if (fds[1].revents) return;
        const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
        // The descriptor does not block, so a read that finds nothing simply goes back to poll.
        if (got <= 0) continue;
        // One read may return several events of different lengths. Each is a fixed header followed
        // by `len` bytes of padded name; with a 16-byte header and a `len` of 16, the next one
        // starts 32 bytes on.
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && !(event->mask & IN_DELETE)) NoteChanged(event->name);
            // A temporary file gone may mean its copy has arrived whole.
            if (event->len > 0 && (event->mask & IN_DELETE)) {
                const std::string entry = event->name;
                for (const char* file : {"routines.data", "exercises.data", "exercisesets.data",
                                         "sessions.data", "changes.data"})
                    // Even when the copy is still ours: the store waits for the end of the download.
                    if (IsTemporaryFileOf(entry, file)) NoteChanged(file, true);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}
