#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file operations the app uses, one system call each, so a test can make any single call
// fail. Paths are plain strings; the app only works inside its own data folder.
struct IoResult {
    bool ok = true;
    std::string error; // what failed, for the debug log

    static IoResult Success() { return {}; }
    static IoResult Failure(std::string what) { return {false, std::move(what)}; }
    explicit operator bool() const { return ok; }
};

class FileSystem {
  public:
    // ReadFile leaves at least this much spare capacity behind the contents, so a parser that
    // reads a little past the end of its input can work on the buffer without copying it.
    static constexpr size_t ReadSlack = 64;

    virtual ~FileSystem() = default;

    virtual bool Exists(const std::string& path) = 0;
    // The whole file. On success `contents.capacity()` is at least `contents.size() + ReadSlack`.
    virtual IoResult ReadFile(const std::string& path, std::string& contents) = 0;

    // Creates or truncates. The handle is only valid for this file system.
    virtual IoResult OpenForWrite(const std::string& path, int& handle) = 0;
    // May write fewer bytes than asked; `written` says how many.
    virtual IoResult Write(int handle, const char* data, size_t size, size_t& written) = 0;
    virtual IoResult Sync(int handle) = 0;
    virtual IoResult Close(int handle) = 0;
    virtual IoResult Rename(const std::string& from, const std::string& to) = 0;
    virtual IoResult SyncDirectory(const std::string& directory) = 0;
    virtual IoResult Remove(const std::string& path) = 0;
    virtual IoResult CreateDirectories(const std::string& directory) = 0;
    virtual std::vector<std::string> ListDirectory(const std::string& directory) = 0;
};

// Replaces directory/name with `bytes` so that a crash or failure at any moment leaves either
// the old file or the new one: write name.tmp, sync, close, rename over name, sync the folder.
// On failure the temporary file is removed and the old file is left as it was. A failure of the
// final folder sync is reported too, although the new file is already in place by then.
IoResult WriteFileAtomically(FileSystem& fs, const std::string& directory, const std::string& name,
                             std::string_view bytes);

// Removes the *.tmp files an interrupted save may have left in the folder.
void RemoveStaleTempFiles(FileSystem& fs, const std::string& directory);

// Moves directory/name aside as name.damaged-<UTC yyyyMMdd-HHmmss> (a suffix -2, -3, ... when
// that name is taken), so the file a save is about to replace survives for the user to rescue.
// `keptPath` receives the new path on success.
IoResult KeepAsDamaged(FileSystem& fs, const std::string& directory, const std::string& name,
                       int64_t utcNowTicks, std::string& keptPath);

// The stamp KeepAsDamaged uses, for ticks since 0001-01-01 UTC.
std::string DamagedStamp(int64_t utcTicks);

// The first line of a one-line file's text: a UTF-8 byte-order mark is skipped, and the line ends
// at LF, CR or CRLF.
std::string_view FirstLineOf(std::string_view text);

// Whether bytes hold anything a user might want back: whitespace and NUL padding do not count.
bool HoldsContent(std::string_view bytes);
