/*
 * Opens the lock file, checks the opened descriptor rather than the name, then tries flock once
 * without waiting and reports the result in an Attempt. A lock that is held owns the descriptor,
 * and its destructor closes it, which releases the lock.
 */
#include "platform/posix/FlockFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

DataFolderLock::Attempt FlockFolderLock::Take(const std::string& folder) {
    const std::string path = folder + "/" + fileName;
    Attempt attempt;
    // Read-only is enough for flock, and works on a lock file the user made read-only.
    int fd;
    do {
        // O_NOFOLLOW makes a link at this name fail the open, and O_NONBLOCK keeps a FIFO from
        // stalling it. O_CLOEXEC matters because a program started later would otherwise inherit
        // the descriptor and keep the lock.
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        attempt.error = "open " + path + ": " + std::strerror(errno);
        return attempt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        attempt.error = path + " is not a plain file";
        return attempt;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        attempt.outcome = Outcome::Held;
        attempt.lock.reset(new FlockFolderLock(fd));
        return attempt;
    }
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
        attempt.outcome = Outcome::InUse;
    } else if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS) {
        attempt.outcome = Outcome::Unsupported;
        attempt.error = "flock " + path + ": " + std::strerror(error);
    } else {
        attempt.error = "flock " + path + ": " + std::strerror(error);
    }
    return attempt;
}

FlockFolderLock::~FlockFolderLock() {
    ::close(fd_);
}
