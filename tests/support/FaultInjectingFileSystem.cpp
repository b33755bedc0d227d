/*
 * Passes file operations on to a real file system and makes chosen ones fail. Each operation
 * except reading first asks ShouldFail, which numbers the calls in one common sequence and decides
 * by that number; reads have a switch of their own. An injected failure mostly leaves the real
 * files untouched, but a failed open still creates the file and a failed close still closes the
 * handle.
 */
#include "FaultInjectingFileSystem.h"

#include <algorithm>

namespace {

IoResult Injected(const std::string& what) {
    return IoResult::Failure("injected fault: " + what);
}

} // namespace

// Calls count from 1. With failAt_ = 3, Once fails the third call alone, and the other mode fails
// the third and all after it. With 0 nothing fails, but the calls are still listed.
bool FaultInjectingFileSystem::ShouldFail(const char* name) {
    std::lock_guard lock(mutex_);
    calls_.emplace_back(name);
    const int call = static_cast<int>(calls_.size());
    const bool fail = failAt_ > 0 && (mode_ == FaultMode::Once ? call == failAt_ : call >= failAt_);
    faultsInjected_ += fail;
    return fail;
}

IoResult FaultInjectingFileSystem::ReadFile(const std::string& path, std::string& contents) {
    // Reads are not counted, so adding one to the tested code does not shift the number of a later
    // fault.
    if (readsFail_) {
        contents.clear();
        return Injected("read " + path);
    }
    return real_.ReadFile(path, contents);
}

IoResult FaultInjectingFileSystem::OpenForWrite(const std::string& path, int& handle) {
    if (ShouldFail("open")) {
        // The worst a failed open leaves behind: the file was created (and truncated) anyway.
        if (real_.OpenForWrite(path, handle)) real_.Close(handle);
        handle = -1;
        return Injected("open " + path);
    }
    return real_.OpenForWrite(path, handle);
}

IoResult FaultInjectingFileSystem::OpenForAppend(const std::string& path, int& handle) {
    if (ShouldFail("append")) {
        handle = -1;
        return Injected("open " + path + " to append");
    }
    return real_.OpenForAppend(path, handle);
}

IoResult FaultInjectingFileSystem::CreateNew(const std::string& path, int& handle, bool& taken) {
    // Cleared first, so that an injected failure is not taken for a name already in use.
    taken = false;
    if (ShouldFail("create")) {
        handle = -1;
        return Injected("create " + path);
    }
    return real_.CreateNew(path, handle, taken);
}

IoResult FaultInjectingFileSystem::Write(int handle, const char* data, size_t size, size_t& written) {
    written = 0;
    if (ShouldFail("write")) return Injected("write");
    // A maxWrite_ of 0 sets no limit. With 4, a write of 10 bytes passes on at most 4, so the
    // caller has to loop, and each further piece counts as a call.
    return real_.Write(handle, data, maxWrite_ ? std::min(size, maxWrite_) : size, written);
}

IoResult FaultInjectingFileSystem::Sync(int handle) {
    if (ShouldFail("fsync")) return Injected("fsync");
    return real_.Sync(handle);
}

IoResult FaultInjectingFileSystem::Close(int handle) {
    // Like close(2) on Linux: the descriptor is gone even when an error is reported.
    IoResult closed = real_.Close(handle);
    // The call is numbered after the real close, and an injected fault replaces the real result.
    if (ShouldFail("close")) return Injected("close");
    return closed;
}

IoResult FaultInjectingFileSystem::Rename(const std::string& from, const std::string& to) {
    if (ShouldFail("rename")) return Injected("rename " + from);
    return real_.Rename(from, to);
}

IoResult FaultInjectingFileSystem::RenameNoReplace(const std::string& from, const std::string& to,
                                                   bool& taken) {
    taken = false;
    // Listed under the same name as a plain rename, so the call list does not tell the two apart.
    if (ShouldFail("rename")) return Injected("rename " + from);
    return real_.RenameNoReplace(from, to, taken);
}

IoResult FaultInjectingFileSystem::SyncDirectory(const std::string& directory) {
    if (ShouldFail("fsync folder")) return Injected("fsync folder " + directory);
    return real_.SyncDirectory(directory);
}

IoResult FaultInjectingFileSystem::Remove(const std::string& path) {
    if (ShouldFail("remove")) return Injected("remove " + path);
    return real_.Remove(path);
}
