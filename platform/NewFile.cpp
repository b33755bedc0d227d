#include "platform/NewFile.h"

namespace {

// Far more than a folder holds of one day's exports or one second's backups; a file system that
// says "taken" to every name ends here instead of looping.
constexpr int mostNumbers = 1000;

// Writes `bytes` into the file just created at `path` (open as `handle`), syncs it and its
// folder; on failure the file is removed again.
IoResult FillNewFile(FileSystem& fs, const std::string& directory, const std::string& path, int handle,
                     std::string_view bytes) {
    // Only the file made here is removed: the name was free until this call took it.
    if (IoResult written = WriteSyncAndClose(fs, handle, path, bytes); !written) {
        fs.Remove(path);
        return written;
    }
    if (IoResult synced = fs.SyncDirectory(directory); !synced)
        return IoResult::Failure(path + " was written, but syncing its folder failed: " + synced.error);
    return IoResult::Success();
}

} // namespace

std::string NumberedName(std::string_view name, int number) {
    if (number <= 1) return std::string(name);
    const size_t dot = name.rfind('.');
    const size_t stemEnd = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    return std::string(name.substr(0, stemEnd)) + "-" + std::to_string(number) +
           std::string(name.substr(stemEnd));
}

IoResult WriteNewFile(FileSystem& fs, const std::string& directory, std::string_view name,
                      std::string_view bytes, std::string& path) {
    int handle = -1;
    for (int number = 1;; ++number) {
        if (number > mostNumbers)
            return IoResult::Failure("every name up to " + NumberedName(name, mostNumbers) + " is taken in " +
                                     directory);
        path = directory + "/" + NumberedName(name, number);
        bool taken = false;
        IoResult created = fs.CreateNew(path, handle, taken);
        if (created) break;
        if (!taken) return created;
    }
    return FillNewFile(fs, directory, path, handle, bytes);
}

IoResult WriteNewFileNamed(FileSystem& fs, const std::string& directory, std::string_view name,
                           std::string_view bytes, bool& taken) {
    const std::string path = directory + "/" + std::string(name);
    int handle = -1;
    taken = false;
    if (IoResult created = fs.CreateNew(path, handle, taken); !created) return created;
    return FillNewFile(fs, directory, path, handle, bytes);
}

IoResult WriteNewFileAtomically(FileSystem& fs, const std::string& directory, std::string_view name,
                                std::string_view bytes, std::string& path) {
    path.clear();
    const std::string tempPath = directory + "/" + TempFileName(name);
    int handle = -1;
    bool taken = false;
    IoResult created = fs.CreateNew(tempPath, handle, taken);
    if (!created && taken) {
        // Only an interrupted write of ours chooses that name. Removing it unlinks the name
        // alone, so even a link planted there leaves what it leads to untouched.
        fs.Remove(tempPath);
        created = fs.CreateNew(tempPath, handle, taken);
    }
    if (!created) return created;
    auto abandon = [&](IoResult failure) {
        fs.Remove(tempPath);
        path.clear();
        return failure;
    };
    if (IoResult written = WriteSyncAndClose(fs, handle, tempPath, bytes); !written) return abandon(written);
    for (int number = 1;; ++number) {
        if (number > mostNumbers)
            return abandon(IoResult::Failure("every name up to " + NumberedName(name, mostNumbers) +
                                             " is taken in " + directory));
        path = directory + "/" + NumberedName(name, number);
        IoResult moved = fs.RenameNoReplace(tempPath, path, taken);
        if (moved) break;
        if (!taken) return abandon(moved);
    }
    if (IoResult synced = fs.SyncDirectory(directory); !synced)
        return IoResult::Failure(path + " was written, but syncing its folder failed: " + synced.error);
    return IoResult::Success();
}
