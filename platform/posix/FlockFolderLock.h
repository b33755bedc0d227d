#pragma once

// The desktop's data-folder lock: an flock on the file "brisklantern.lock" in the folder.
//  - the kernel drops it when the holder closes the file or dies (kill -9 included)
//  - the file is made once and never removed (removing it would let two holders meet)
//  - a link, a FIFO or anything else but a plain file under that name is refused, so the lock
//    neither leaves the folder nor blocks
#include <string>

#include "platform/DataFolderLock.h"

class FlockFolderLock final : public DataFolderLock {
  public:
    static constexpr const char* fileName = "brisklantern.lock";

    static Attempt Take(const std::string& folder);
    ~FlockFolderLock() override;
    FlockFolderLock(const FlockFolderLock&) = delete;
    FlockFolderLock& operator=(const FlockFolderLock&) = delete;

  private:
    explicit FlockFolderLock(int fd) : fd_(fd) {}
    int fd_;
};
