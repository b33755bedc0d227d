#pragma once

// A file system for tests that passes every call to a real one, except that it can
//  - make the Nth mutating call (open for write, create new, write, sync, close, rename (replacing or not),
//  folder sync,
//    remove) fail, once or from then on
//  - cap every write at a few bytes, so callers must loop over short writes
//  - make reads fail
// and it records the calls so a test can walk every step of one save. Calls may come from
// several threads (the app's writer thread and its frames); a test reads the counts and
// changes the faults while no save is under way.
#include <mutex>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

enum class FaultMode { Once, Persistent };

class FaultInjectingFileSystem final : public FileSystem {
  public:
    explicit FaultInjectingFileSystem(FileSystem& real) : real_(real) {}

    // Fails the `call`th mutating call from now on (counting from 1), or every call from that
    // one on; the call log starts afresh.
    void FailCall(int call, FaultMode mode) {
        ResetCounts();
        failAt_ = call;
        mode_ = mode;
    }
    void NoFaults() { failAt_ = 0; }
    void SetMaxWriteSize(size_t bytes) { maxWrite_ = bytes; }
    void SetReadsFail(bool fail) { readsFail_ = fail; }
    void ResetCounts() {
        calls_.clear();
        faultsInjected_ = 0;
    }

    // The mutating calls seen since ResetCounts, such as "write" or "rename".
    const std::vector<std::string>& Calls() const { return calls_; }
    int FaultsInjected() const { return faultsInjected_; }

    bool Exists(const std::string& path) override { return real_.Exists(path); }
    IoResult ReadFile(const std::string& path, std::string& contents) override;
    IoResult ResolveLinks(const std::string& path, std::string& resolved) override {
        return real_.ResolveLinks(path, resolved);
    }
    IoResult OpenForWrite(const std::string& path, int& handle) override;
    IoResult OpenForAppend(const std::string& path, int& handle) override;
    IoResult Write(int handle, const char* data, size_t size, size_t& written) override;
    IoResult Sync(int handle) override;
    IoResult Close(int handle) override;
    IoResult Rename(const std::string& from, const std::string& to) override;
    IoResult SyncDirectory(const std::string& directory) override;
    IoResult Remove(const std::string& path) override;
    IoResult CreateDirectories(const std::string& directory) override {
        return real_.CreateDirectories(directory);
    }
    std::vector<std::string> ListDirectory(const std::string& directory) override {
        return real_.ListDirectory(directory);
    }
    IoResult CreateNew(const std::string& path, int& handle, bool& taken) override;
    IoResult RenameNoReplace(const std::string& from, const std::string& to, bool& taken) override;
    bool ModifiedAt(const std::string& path, int64_t& unixNanoseconds) override {
        return real_.ModifiedAt(path, unixNanoseconds);
    }

  private:
    // Counts the call and says whether it is to fail.
    bool ShouldFail(const char* name);

    FileSystem& real_;
    std::mutex mutex_; // for the counts the calls change
    int failAt_ = 0;
    FaultMode mode_ = FaultMode::Once;
    size_t maxWrite_ = 0; // 0: no cap
    bool readsFail_ = false;
    int faultsInjected_ = 0;
    std::vector<std::string> calls_;
};
