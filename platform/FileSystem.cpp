#include "platform/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr std::string_view tempPrefix = ".";
constexpr std::string_view tempSuffix = ".brisklantern-tmp";

} // namespace

RealFile SplitPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

IoResult FindRealFile(FileSystem& fs, const std::string& directory, const std::string& name, RealFile& real) {
    const std::string path = directory + "/" + name;
    std::string resolved;
    if (IoResult followed = fs.ResolveLinks(path, resolved); !followed)
        return IoResult::Failure("could not follow the link " + path + " (" + followed.error +
                                 "), so it was not replaced");
    if (resolved == path) {
        real = {directory, name};
        return IoResult::Success();
    }
    real = SplitPath(resolved);
    return IoResult::Success();
}

std::string TempFileName(std::string_view name) {
    std::string temp(tempPrefix);
    temp.append(name);
    temp.append(tempSuffix);
    return temp;
}

namespace {

IoResult WriteAll(FileSystem& fs, int handle, const std::string& path, std::string_view bytes) {
    size_t offset = 0;
    while (offset < bytes.size()) {
        size_t written = 0;
        IoResult result = fs.Write(handle, bytes.data() + offset, bytes.size() - offset, written);
        if (!result) return result;
        if (written == 0) return IoResult::Failure("write to " + path + " made no progress");
        offset += written;
    }
    return IoResult::Success();
}

// Writes what `write` makes to the open `handle`, syncs it and closes it, as WriteSyncAndClose.
IoResult WritePiecesSyncAndClose(FileSystem& fs, int handle, const std::string& path, const PieceWrite& write,
                                 uint64_t& size) {
    auto closing = [&](IoResult failure) {
        fs.Close(handle);
        return failure;
    };
    size = 0;
    IoResult written = write([&](std::string_view piece) {
        IoResult put = WriteAll(fs, handle, path, piece);
        if (put) size += piece.size();
        return put;
    });
    if (!written) return closing(written);
    if (IoResult synced = fs.Sync(handle); !synced) return closing(synced);
    // Close can report a deferred write error (NFS, quota): the contents are then not trusted.
    return fs.Close(handle);
}

} // namespace

IoResult WriteSyncAndClose(FileSystem& fs, int handle, const std::string& path, std::string_view bytes) {
    uint64_t size = 0;
    return WritePiecesSyncAndClose(
        fs, handle, path, [&](const PiecePut& put) { return put(bytes); }, size);
}

IoResult WriteFileAtomically(FileSystem& fs, const std::string& linkDirectory, const std::string& linkName,
                             std::string_view bytes) {
    return WriteFileAtomicallyInPieces(fs, linkDirectory, linkName,
                                       [&](const PiecePut& put) { return put(bytes); });
}

IoResult WriteFileAtomicallyInPieces(FileSystem& fs, const std::string& linkDirectory,
                                     const std::string& linkName, const PieceWrite& write,
                                     const std::function<void(uint64_t size)>& beforeRename) {
    RealFile real;
    if (IoResult found = FindRealFile(fs, linkDirectory, linkName, real); !found) return found;
    const std::string& directory = real.directory;
    const std::string path = real.Path();
    const std::string tempPath = directory + "/" + TempFileName(real.name);

    int handle = -1;
    if (IoResult opened = fs.OpenForWrite(tempPath, handle); !opened) {
        // A failed open may still have created the file (a full disk after the inode).
        fs.Remove(tempPath);
        return opened;
    }
    auto abandon = [&](IoResult failure) {
        fs.Remove(tempPath);
        return failure;
    };
    uint64_t size = 0;
    if (IoResult written = WritePiecesSyncAndClose(fs, handle, tempPath, write, size); !written)
        return abandon(written);
    if (beforeRename) beforeRename(size);
    if (IoResult renamed = fs.Rename(tempPath, path); !renamed) return abandon(renamed);
    // The new file is in place; a failed folder sync only means the rename may not be durable
    // yet. Report it; there is no temp file left to clean up.
    if (IoResult synced = fs.SyncDirectory(directory); !synced)
        return IoResult::Failure(path + " was replaced, but syncing its folder failed: " + synced.error);
    return IoResult::Success();
}

IoResult CreateDirectoriesDurably(FileSystem& fs, const std::string& directory) {
    std::vector<std::string> missing;
    for (std::string at = directory; at != "/" && at != "." && !fs.Exists(at); at = SplitPath(at).directory)
        missing.push_back(at);
    if (IoResult made = fs.CreateDirectories(directory); !made) return made;
    for (auto at = missing.rbegin(); at != missing.rend(); ++at)
        if (IoResult synced = fs.SyncDirectory(SplitPath(*at).directory); !synced)
            return IoResult::Failure("the folder " + *at +
                                     " was made, but syncing the folder above it failed: " + synced.error);
    return IoResult::Success();
}

void RemoveStaleTempFiles(FileSystem& fs, const std::string& directory) {
    for (const std::string_view entry : fs.ListDirectory(directory)) {
        if (entry.size() > tempPrefix.size() + tempSuffix.size() && entry.starts_with(tempPrefix) &&
            entry.ends_with(tempSuffix))
            fs.Remove(directory + "/" + std::string(entry));
    }
}

std::string DamagedStamp(int64_t utcTicks) {
    constexpr int64_t unixEpochTicks = 621'355'968'000'000'000;
    constexpr int64_t ticksPerSecond = 10'000'000;
    int64_t ticks = utcTicks - unixEpochTicks;
    // Round towards the earlier second, also before 1970.
    int64_t seconds = ticks / ticksPerSecond - (ticks % ticksPerSecond < 0 ? 1 : 0);
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm fields{};
    char stamp[64] = "00010101-000000";
    if (::gmtime_r(&time, &fields))
        std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", fields.tm_year + 1900,
                      fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return stamp;
}

IoResult KeepAsDamaged(FileSystem& fs, const std::string& linkDirectory, const std::string& linkName,
                       int64_t utcNowTicks, std::string& keptPath) {
    keptPath.clear();
    RealFile real;
    if (IoResult found = FindRealFile(fs, linkDirectory, linkName, real); !found) return found;
    const std::string& directory = real.directory;
    const std::string path = real.Path();
    const std::string base = path + ".damaged-" + DamagedStamp(utcNowTicks);
    keptPath = base;
    // Two damaged saves within one second must not overwrite the first kept file.
    for (int attempt = 2; fs.Exists(keptPath); ++attempt)
        keptPath = base + "-" + std::to_string(attempt);
    if (IoResult moved = fs.Rename(path, keptPath); !moved) {
        keptPath.clear();
        return moved;
    }
    // The rename is what keeps the file; if it is not durable yet, the old name still holds the
    // same bytes after a crash, so a failed folder sync loses nothing.
    fs.SyncDirectory(directory);
    return IoResult::Success();
}

std::string_view FirstLineOf(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // find_first_of tests each byte against the set one by one; two memchr scans are many
    // times faster on a long history.
    const void* lf = std::memchr(text.data(), '\n', text.size());
    size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
    if (const void* cr = std::memchr(text.data(), '\r', end))
        end = static_cast<size_t>(static_cast<const char*>(cr) - text.data());
    return text.substr(0, end);
}

bool HoldsMoreThanFirstLine(std::string_view text, std::string_view line) {
    return HoldsContent(text.substr(static_cast<size_t>(line.data() + line.size() - text.data())));
}

bool HoldsContent(std::string_view bytes) {
    for (char c : bytes)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') return true;
    return false;
}
