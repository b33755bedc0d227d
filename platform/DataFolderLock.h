#pragma once

// One app at a time on a data folder: two that both load the files and then both save lose
// whatever the first one saved. The app takes the folder's lock before it reads or writes
// anything in it and holds it for its whole run; the lock ends with the object, or with the
// process however it ends, so a crash never leaves a stale one behind.
#include <memory>
#include <string>

class DataFolderLock {
  public:
    enum class Outcome {
        Held,        // this run has the folder to itself
        InUse,       // another app holds it
        Unsupported, // the folder's file system has no locks; the run goes on without one
        Failed,      // the lock could not be taken for another reason (`error` says which)
    };
    struct Attempt {
        Outcome outcome = Outcome::Failed;
        // While Held; none where the lock is held for the whole process by someone else (the
        // browser page).
        std::unique_ptr<DataFolderLock> lock;
        std::string error;
    };

    virtual ~DataFolderLock() = default;
};
