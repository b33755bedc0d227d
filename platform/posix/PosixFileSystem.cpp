/*
 * Turns file operations on paths and on raw descriptors into POSIX calls, reporting failures as an
 * IoResult whose text is built from errno. The open methods hand a descriptor to the caller, who
 * passes it to the read, write and sync methods and must end with Close. ReadFile and the path
 * methods close whatever they open themselves. The methods share no state, so what one call leaves
 * for the next is only in the descriptor and on the disk.
 */
#include "platform/posix/PosixFileSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads errno as it stands, so it has to run before any other call that could change it.
IoResult Errno(const char* operation, const std::string& path) {
    return IoResult::Failure(std::string(operation) + " " + path + ": " + std::strerror(errno));
}

} // namespace

// Follows links, so a link whose target is gone counts as absent, as does a path that cannot be
// looked up for any other reason.
bool PosixFileSystem::Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

IoResult PosixFileSystem::ReadFile(const std::string& path, std::string& contents) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; fstat then turns it
    // away before anything is read.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        contents.clear();
        return Errno("open", path);
    }
    // The failure arrives ready-made, so its errno text is fixed before close can alter errno.
    // Clearing the contents keeps a half-read file from reaching the caller.
    auto fail = [&](IoResult failure) {
        ::close(fd);
        contents.clear();
        return failure;
    };

    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(Errno("fstat", path));
    if (!S_ISREG(info.st_mode)) return fail(IoResult::Failure(path + " is not a regular file"));
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > MaxReadSize)
        return fail(IoResult::Failure(path + " is larger than " + std::to_string(MaxReadSize >> 20) + " MB"));
    // Read straight into the string, sized from fstat with one spare byte so the final read
    // that sees the end needs no growth; a file that grows meanwhile is still read whole, up to
    // the cap.
    const size_t expected = static_cast<size_t>(info.st_size);
    // Reserved before the resize so that one allocation covers both the read and the slack kept
    // past the end.
    contents.reserve(expected + ReadSlack);
    // Not cleared first: a reused buffer of the right size is then not filled with zeros again.
    contents.resize(expected + 1);
    size_t filled = 0;
    for (;;) {
        // Runs only when the file outgrew its fstat size. For 1000 bytes the buffer is 1001: the
        // first read usually fills 1000 and the next, asked for 1, returns 0 and ends the loop. If
        // that byte does arrive, the buffer grows to 1001 + 500 + 4096 = 5597.
        if (filled == contents.size()) contents.resize(contents.size() + (contents.size() >> 1) + 4096);
        ssize_t n = ::read(fd, contents.data() + filled, contents.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(Errno("read", path));
        if (n == 0) break;
        filled += static_cast<size_t>(n);
        // Checked after each read, because the size test above saw only the length at opening.
        if (filled > MaxReadSize)
            return fail(IoResult::Failure(path + " grew past " + std::to_string(MaxReadSize >> 20) +
                                          " MB while being read"));
    }
    ::close(fd);
    contents.resize(filled);
    // Callers get at least ReadSlack bytes of capacity beyond the text, even when growth during
    // the read used up the first reservation.
    if (contents.capacity() < filled + ReadSlack) contents.reserve(filled + ReadSlack);
    return IoResult::Success();
}

// Only a link in the last part of the path triggers resolving. A plain or missing path comes back
// unchanged with success, so a file not yet created can be passed; a link to nothing fails in
// realpath.
IoResult PosixFileSystem::ResolveLinks(const std::string& path, std::string& resolved) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        resolved = path;
        return IoResult::Success();
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return Errno("realpath", path);
    resolved = real;
    // Given a null buffer, realpath allocates the result with malloc, so it is released with free.
    std::free(real);
    return IoResult::Success();
}

// On success the caller owns the handle, and the size is the one at opening, which later writers
// may change. On failure the handle is -1 and the size 0.
IoResult PosixFileSystem::OpenForRead(const std::string& path, int& handle, uint64_t& size) {
    size = 0;
    // Opened and checked as ReadFile does.
    do {
        handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return Errno("open", path);
    auto fail = [&](IoResult failure) {
        ::close(handle);
        handle = -1;
        return failure;
    };
    struct stat info {};
    if (::fstat(handle, &info) != 0) return fail(Errno("fstat", path));
    if (!S_ISREG(info.st_mode)) return fail(IoResult::Failure(path + " is not a regular file"));
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > MaxReadSize)
        return fail(IoResult::Failure(path + " is larger than " + std::to_string(MaxReadSize >> 20) + " MB"));
    size = static_cast<uint64_t>(info.st_size);
    return IoResult::Success();
}

// May return fewer bytes than asked. For a nonzero size, success with `got` at 0 means the end of
// the file.
IoResult PosixFileSystem::ReadSome(int handle, char* data, size_t size, size_t& got) {
    got = 0;
    ssize_t n;
    do {
        n = ::read(handle, data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Errno("read", "fd " + std::to_string(handle));
    got = static_cast<size_t>(n);
    return IoResult::Success();
}

// An existing file is emptied by the open itself, before anything is written.
IoResult PosixFileSystem::OpenForWrite(const std::string& path, int& handle) {
    do {
        handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (handle < 0 && errno == EINTR);
    return handle < 0 ? Errno("open", path) : IoResult::Success();
}

// With O_APPEND the kernel moves to the current end before each write, so existing text is kept.
IoResult PosixFileSystem::OpenForAppend(const std::string& path, int& handle) {
    do {
        handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    } while (handle < 0 && errno == EINTR);
    return handle < 0 ? Errno("open", path) : IoResult::Success();
}

// O_EXCL makes the check and the creation one step, so two callers cannot both create the name. A
// link there counts as taken even if it points nowhere.
IoResult PosixFileSystem::CreateNew(const std::string& path, int& handle, bool& taken) {
    do {
        handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    } while (handle < 0 && errno == EINTR);
    taken = handle < 0 && errno == EEXIST;
    return handle < 0 ? Errno("create", path) : IoResult::Success();
}

// Success can cover only part of the data: if 40 of 100 bytes are taken, `written` is 40 and the
// caller must send the other 60.
IoResult PosixFileSystem::Write(int handle, const char* data, size_t size, size_t& written) {
    written = 0;
    ssize_t n;
    do {
        n = ::write(handle, data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Errno("write", "fd " + std::to_string(handle));
    written = static_cast<size_t>(n);
    return IoResult::Success();
}

IoResult PosixFileSystem::Sync(int handle) {
    return ::fsync(handle) == 0 ? IoResult::Success() : Errno("fsync", "fd " + std::to_string(handle));
}

IoResult PosixFileSystem::Close(int handle) {
    // close() must not be retried on EINTR on Linux: the descriptor is already gone.
    return ::close(handle) == 0 ? IoResult::Success() : Errno("close", "fd " + std::to_string(handle));
}

// Replaces an existing target file in one step; both names must be on the same file system.
IoResult PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? IoResult::Success()
                                                   : Errno("rename", from + " -> " + to);
}

IoResult PosixFileSystem::RenameNoReplace(const std::string& from, const std::string& to, bool& taken) {
    taken = false;
    const std::string what = from + " -> " + to;
#ifdef __EMSCRIPTEN__
    // The browser's folder lives in this tab's memory, and one tab at a time holds it: nothing
    // else can make the name between the look and the move.
    struct stat info {};
    // Looks at the name itself, so a dangling link also counts as taken.
    if (::lstat(to.c_str(), &info) == 0) {
        taken = true;
        return IoResult::Failure("rename " + what + ": the name is taken");
    }
    return Rename(from, to);
#else
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return IoResult::Success();
    taken = errno == EEXIST;
    // EINVAL: the file system does not take the flag (NFS); a hard link is just as exclusive.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Errno("rename", what);
#endif
    // Making the link fails if the name exists, and until the old name is removed both lead to the
    // same file, so the contents are never without a name.
    if (::link(from.c_str(), to.c_str()) != 0) {
        taken = errno == EEXIST;
        return Errno("link", what);
    }
    // The file has its new name; a temporary name left behind is only a leftover of ours.
    ::unlink(from.c_str());
    return IoResult::Success();
#endif
}

bool PosixFileSystem::ModifiedAt(const std::string& path, int64_t& unixNanoseconds) {
    struct stat info {};
    unixNanoseconds = 0;
    if (::stat(path.c_str(), &info) != 0) return false;
    // Widened to 64 bits before multiplying, so a narrower time type cannot overflow: 2 s and 5 ns
    // give 2'000'000'005.
    unixNanoseconds = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return true;
}

// Flushes the folder's entries, which syncing a file does not necessarily cover; a new or renamed
// name may otherwise be lost in a power failure.
IoResult PosixFileSystem::SyncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Errno("open folder", directory);
    IoResult result = ::fsync(fd) == 0 ? IoResult::Success() : Errno("fsync folder", directory);
    ::close(fd);
    return result;
}

IoResult PosixFileSystem::Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? IoResult::Success() : Errno("unlink", path);
}

IoResult PosixFileSystem::CreateDirectories(const std::string& directory) {
    std::string partial;
    size_t start = 0;
    // Makes each prefix in turn, accepting those that exist. "/a/b" gives "", which is skipped,
    // then "/a" and "/a/b". An empty path creates nothing and succeeds.
    while (start <= directory.size()) {
        size_t slash = directory.find('/', start);
        if (slash == std::string::npos) slash = directory.size();
        partial = directory.substr(0, slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return Errno("mkdir", partial);
        start = slash + 1;
    }
    return IoResult::Success();
}

// A folder that cannot be opened gives an empty list, just like an empty one. Names come in the
// order the system returns them, unsorted.
std::vector<std::string> PosixFileSystem::ListDirectory(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}
