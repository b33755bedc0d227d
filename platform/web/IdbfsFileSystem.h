#pragma once

// The data folder of the web build: the browser's IndexedDB, seen as a folder through
// emscripten's IDBFS. Files are written to memory with the usual POSIX calls; a durable save
// ends with a folder sync, and that is when the folder goes to IndexedDB, so a closed tab loses
// nothing that was saved. The page also writes it out when it is hidden (shell.html).
//  - Mount: makes the folder and fills it from IndexedDB before the app reads it (waits)
//  - the sync of a file opened for appending writes the folder to IndexedDB, as a folder sync
//    does (IDBFS moves each file whose time changed, whole: an append moves its file alone)
//  - every other call is the POSIX file system's
#include <set>
#include <string>

#include "platform/posix/PosixFileSystem.h"

class IdbfsFileSystem final : public FileSystem {
  public:
    // False (with the browser's reason in `error`) when IndexedDB cannot be read; the folder is
    // then empty and the app runs without its saved data.
    static bool Mount(const std::string& folder, std::string& error);
    // Starts writing the folder to IndexedDB (another write asked for meanwhile follows it).
    static void Persist();

    bool Exists(const std::string& path) override { return posix_.Exists(path); }
    IoResult ReadFile(const std::string& path, std::string& contents) override {
        return posix_.ReadFile(path, contents);
    }
    IoResult ResolveLinks(const std::string& path, std::string& resolved) override {
        return posix_.ResolveLinks(path, resolved);
    }
    IoResult OpenForWrite(const std::string& path, int& handle) override {
        return posix_.OpenForWrite(path, handle);
    }
    // An append is durable with its file's sync alone (no folder sync follows it), so that sync
    // writes the folder to IndexedDB too.
    IoResult OpenForAppend(const std::string& path, int& handle) override;
    IoResult Write(int handle, const char* data, size_t size, size_t& written) override {
        return posix_.Write(handle, data, size, written);
    }
    IoResult Sync(int handle) override;
    IoResult Close(int handle) override;
    IoResult Rename(const std::string& from, const std::string& to) override {
        return posix_.Rename(from, to);
    }
    IoResult SyncDirectory(const std::string& directory) override;
    IoResult Remove(const std::string& path) override;
    IoResult CreateDirectories(const std::string& directory) override {
        return posix_.CreateDirectories(directory);
    }
    std::vector<std::string> ListDirectory(const std::string& directory) override {
        return posix_.ListDirectory(directory);
    }
    IoResult CreateNew(const std::string& path, int& handle, bool& taken) override {
        return posix_.CreateNew(path, handle, taken);
    }
    IoResult RenameNoReplace(const std::string& from, const std::string& to, bool& taken) override {
        return posix_.RenameNoReplace(from, to, taken);
    }
    bool ModifiedAt(const std::string& path, int64_t& unixNanoseconds) override {
        return posix_.ModifiedAt(path, unixNanoseconds);
    }

  private:
    PosixFileSystem posix_;
    std::set<int> appending_;
};
