#include "platform/FileSystem.h"

namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

IoResult WriteFileAtomically(FileSystem& fs, const std::string& directory, const std::string& name,
                             std::string_view bytes) {
    const std::string path = directory + "/" + name;
    const std::string tempPath = path + ".tmp";

    int handle = -1;
    if (IoResult opened = fs.OpenForWrite(tempPath, handle); !opened) {
        fs.Remove(tempPath);
        return opened;
    }
    auto abandon = [&](IoResult failure, bool closeHandle) {
        if (closeHandle) fs.Close(handle);
        fs.Remove(tempPath);
        return failure;
    };

    size_t offset = 0;
    while (offset < bytes.size()) {
        size_t written = 0;
        IoResult result = fs.Write(handle, bytes.data() + offset, bytes.size() - offset, written);
        if (!result) return abandon(result, true);
        if (written == 0) return abandon(IoResult::Failure("write to " + tempPath + " made no progress"), true);
        offset += written;
    }
    if (IoResult synced = fs.Sync(handle); !synced) return abandon(synced, true);
    if (IoResult closed = fs.Close(handle); !closed) return abandon(closed, false);
    if (IoResult renamed = fs.Rename(tempPath, path); !renamed) return abandon(renamed, false);
    // The new file is in place; a failed folder sync only means the rename may not yet be
    // durable. Report it, but the temp file is gone and nothing is left to clean up.
    return fs.SyncDirectory(directory);
}

void RemoveStaleTempFiles(FileSystem& fs, const std::string& directory) {
    for (const std::string& entry : fs.ListDirectory(directory)) {
        if (EndsWith(entry, ".tmp")) fs.Remove(directory + "/" + entry);
    }
}
