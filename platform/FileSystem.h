#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // The largest file ReadFile reads. A history of 100,000 sessions is about 13 MB; anything
    // near this size is not one of our files, and reading it would only exhaust memory.
    static constexpr size_t MaxReadSize = size_t{1} << 30;

    virtual ~FileSystem() = default;

    virtual bool Exists(const std::string& path) = 0;
    // The whole file. On success `contents.capacity()` is at least `contents.size() + ReadSlack`.
    // Only a regular file (or a link to one) of at most MaxReadSize bytes is read: a FIFO or a
    // device would block or never end, so it fails at once without being read.
    virtual IoResult ReadFile(const std::string& path, std::string& contents) = 0;
    // The path `path` finally names: `path` itself unless it is a symbolic link, else the file
    // at the end of its chain of links. Fails when a link leads nowhere (or in a loop).
    virtual IoResult ResolveLinks(const std::string& path, std::string& resolved) = 0;

    // Creates or truncates. The handle is only valid for this file system.
    virtual IoResult OpenForWrite(const std::string& path, int& handle) = 0;
    // Creates the file when it is missing, else keeps its bytes; every write goes to its end.
    // Where the file system cannot append, it refuses, and the caller rewrites the file whole.
    virtual IoResult OpenForAppend(const std::string& path, int& handle) {
        handle = -1;
        return IoResult::Failure("cannot append to " + path);
    }
    // May write fewer bytes than asked; `written` says how many.
    virtual IoResult Write(int handle, const char* data, size_t size, size_t& written) = 0;
    virtual IoResult Sync(int handle) = 0;
    virtual IoResult Close(int handle) = 0;
    virtual IoResult Rename(const std::string& from, const std::string& to) = 0;
    virtual IoResult SyncDirectory(const std::string& directory) = 0;
    virtual IoResult Remove(const std::string& path) = 0;
    virtual IoResult CreateDirectories(const std::string& directory) = 0;
    virtual std::vector<std::string> ListDirectory(const std::string& directory) = 0;
    // Creates a file that does not exist yet, for writing; when anything of that name is there
    // (a file, a link, even one made a moment ago by another program) it fails with `taken` set
    // and leaves it alone. Where the file system cannot promise that, it refuses every call.
    virtual IoResult CreateNew(const std::string& path, int& handle, bool& taken) {
        handle = -1;
        taken = false;
        return IoResult::Failure("cannot create " + path + " without the risk of replacing a file");
    }
    // Moves `from` to `to` only while nothing is named `to`; otherwise it fails with `taken` set
    // and both stay as they were. Where the file system cannot promise that, it refuses.
    virtual IoResult RenameNoReplace(const std::string& from, const std::string& to, bool& taken) {
        taken = false;
        return IoResult::Failure("cannot move " + from + " to " + to +
                                 " without the risk of replacing a file");
    }
    // A long file read a piece at a time (ReadSome until it gives 0 bytes, then Close), so that
    // it need not be held whole: only a regular file of at most MaxReadSize bytes, as ReadFile;
    // `size` is its size when opened. Where the file system cannot, it refuses, and the caller
    // reads the file whole.
    virtual IoResult OpenForRead(const std::string& path, int& handle, uint64_t& size) {
        handle = -1;
        size = 0;
        return IoResult::Failure("cannot read " + path + " in pieces");
    }
    // Up to `size` bytes from where the last read ended; `got` is 0 at the end of the file.
    virtual IoResult ReadSome(int handle, char* data, size_t size, size_t& got) {
        (void)handle, (void)data, (void)size;
        got = 0;
        return IoResult::Failure("cannot read in pieces");
    }
    // When the file was last changed, in nanoseconds since 1970 by the system's clock; false when
    // that is not known.
    virtual bool ModifiedAt(const std::string& path, int64_t& unixNanoseconds) {
        (void)path;
        unixNanoseconds = 0;
        return false;
    }
};

// Where directory/name really is: its own folder and name, or, when it is a symbolic link, those
// of the file at the end of the link. Fails for a link that leads nowhere.
struct RealFile {
    std::string directory;
    std::string name;
    std::string Path() const { return directory + "/" + name; }
};
// A path's folder and last name: "." for a bare name, "/" for a name at the root.
RealFile SplitPath(const std::string& path);
IoResult FindRealFile(FileSystem& fs, const std::string& directory, const std::string& name, RealFile& real);

// Writes all of `bytes` to the open `handle`, syncs it and closes it; the handle is closed
// whatever fails (`path` names the file in the message). What the file then holds is the
// caller's to remove.
IoResult WriteSyncAndClose(FileSystem& fs, int handle, const std::string& path, std::string_view bytes);

// Replaces directory/name with `bytes` so that a crash or failure at any moment leaves either
// the old file or the new one: write the temporary file TempFileName(name) beside it, sync,
// close, rename over name, sync the folder. On failure the temporary file is removed and the old
// file is left as it was. A failure of the final folder sync is reported too, although the new
// file is already in place by then.
//
// A name that is a symbolic link (the user keeps the file elsewhere) is followed: the file at the
// end of the link is replaced, in its own folder, and the link stays. A link that leads nowhere
// is refused, since writing beside it would silently part the data from where the user keeps it.
IoResult WriteFileAtomically(FileSystem& fs, const std::string& directory, const std::string& name,
                             std::string_view bytes);

// As WriteFileAtomically, with the bytes made by `write` a piece at a time (each handed to `put`,
// which writes it all or fails), so that a long file need never be held whole. `beforeRename`,
// told the file's size, runs once the temporary file is synced and closed, just before it
// replaces the old one: whatever must be known on disk before that (a note of what the new file
// is) goes there. A failure `write` returns, its own or `put`'s, abandons the save like a failed
// write.
using PiecePut = std::function<IoResult(std::string_view piece)>;
using PieceWrite = std::function<IoResult(const PiecePut& put)>;
IoResult WriteFileAtomicallyInPieces(FileSystem& fs, const std::string& directory, const std::string& name,
                                     const PieceWrite& write,
                                     const std::function<void(uint64_t size)>& beforeRename = {});

// Makes `directory` and the folders above it that are missing, and syncs the folder above each
// one it made: a new folder's name is only durable once its parent is synced, and without it a
// power cut could take the folder with every file synced into it.
IoResult CreateDirectoriesDurably(FileSystem& fs, const std::string& directory);

// The temporary file a save of `name` writes first: ".<name>.brisklantern-tmp". The folder is
// shared with the user's own files, so the name is one nobody else would choose.
std::string TempFileName(std::string_view name);

// Removes the temporary files an interrupted save of ours may have left in the folder; every
// other file, whatever its name, is left alone.
void RemoveStaleTempFiles(FileSystem& fs, const std::string& directory);

// Moves directory/name aside as name.damaged-<UTC yyyyMMdd-HHmmss> (a suffix -2, -3, ... when
// that name is taken), so the file a save is about to replace survives for the user to rescue.
// A link is followed like WriteFileAtomically does: the file it leads to is moved aside in its
// own folder, so the next save there puts the new file back where the link points.
// `keptPath` receives the new path on success.
IoResult KeepAsDamaged(FileSystem& fs, const std::string& directory, const std::string& name,
                       int64_t utcNowTicks, std::string& keptPath);

// The stamp KeepAsDamaged uses, for ticks since 0001-01-01 UTC.
std::string DamagedStamp(int64_t utcTicks);

// The first line of a one-line file's text: a UTF-8 byte-order mark is skipped, and the line ends
// at LF, CR or CRLF.
std::string_view FirstLineOf(std::string_view text);
// Whether anything HoldsContent counts follows `line`, the first line of `text` (FirstLineOf).
bool HoldsMoreThanFirstLine(std::string_view text, std::string_view line);

// Whether bytes hold anything a user might want back: whitespace and NUL padding do not count.
bool HoldsContent(std::string_view bytes);
