#pragma once

// The real file system, counting the bytes written through it (what a save costs the disk),
// and optionally leaving out the syncs: the bytes are the same, and a run that only counts them
// need not wait on the disk for every save.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/posix/PosixFileSystem.h"

class CountingFileSystem final : public FileSystem {
  public:
    enum class Syncs { Real, Skipped };
    explicit CountingFileSystem(Syncs syncs = Syncs::Real) : syncs_(syncs) {}

    uint64_t BytesWritten() const { return bytes_.load(); }
    // Bytes written to the temporary file of a whole save of `name` (TempFileName).
    uint64_t WholeBytes() const { return whole_.load(); }
    void CountWholeSavesOf(const std::string& name) { wholeTemp_ = TempFileName(name); }

    bool Exists(const std::string& path) override { return real_.Exists(path); }
    IoResult ReadFile(const std::string& path, std::string& contents) override {
        return real_.ReadFile(path, contents);
    }
    IoResult ResolveLinks(const std::string& path, std::string& resolved) override {
        return real_.ResolveLinks(path, resolved);
    }
    IoResult OpenForWrite(const std::string& path, int& handle) override {
        IoResult opened = real_.OpenForWrite(path, handle);
        if (opened) wholeHandle_ = !wholeTemp_.empty() && path.ends_with("/" + wholeTemp_) ? handle : -1;
        return opened;
    }
    IoResult OpenForAppend(const std::string& path, int& handle) override {
        return real_.OpenForAppend(path, handle);
    }
    IoResult Write(int handle, const char* data, size_t size, size_t& written) override {
        IoResult result = real_.Write(handle, data, size, written);
        bytes_ += written;
        if (handle == wholeHandle_) whole_ += written;
        return result;
    }
    IoResult Sync(int handle) override {
        return syncs_ == Syncs::Real ? real_.Sync(handle) : IoResult::Success();
    }
    IoResult Close(int handle) override {
        if (handle == wholeHandle_) wholeHandle_ = -1;
        return real_.Close(handle);
    }
    IoResult Rename(const std::string& from, const std::string& to) override {
        return real_.Rename(from, to);
    }
    IoResult SyncDirectory(const std::string& directory) override {
        return syncs_ == Syncs::Real ? real_.SyncDirectory(directory) : IoResult::Success();
    }
    IoResult Remove(const std::string& path) override { return real_.Remove(path); }
    IoResult CreateDirectories(const std::string& directory) override {
        return real_.CreateDirectories(directory);
    }
    std::vector<std::string> ListDirectory(const std::string& directory) override {
        return real_.ListDirectory(directory);
    }
    IoResult CreateNew(const std::string& path, int& handle, bool& taken) override {
        return real_.CreateNew(path, handle, taken);
    }
    IoResult RenameNoReplace(const std::string& from, const std::string& to, bool& taken) override {
        return real_.RenameNoReplace(from, to, taken);
    }
    bool ModifiedAt(const std::string& path, int64_t& unixNanoseconds) override {
        return real_.ModifiedAt(path, unixNanoseconds);
    }

  private:
    PosixFileSystem real_;
    const Syncs syncs_;
    std::atomic<uint64_t> bytes_{0};
    std::atomic<uint64_t> whole_{0};
    std::string wholeTemp_;
    std::atomic<int> wholeHandle_{-1}; // the writer opens, writes and closes on its one thread
};
