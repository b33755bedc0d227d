#pragma once

// The data folder of the web build: the browser's IndexedDB, seen as a folder through
// emscripten's IDBFS. Files are written to memory with the usual POSIX calls; a durable save
// ends with a folder sync, and that is when the folder goes to IndexedDB, so a closed tab loses
// nothing that was saved. The page also writes it out when it is hidden (shell.html).
//  - Mount: makes the folder and fills it from IndexedDB before the app reads it (waits)
//  - every other call is the POSIX file system's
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
    IoResult OpenForAppend(const std::string& path, int& handle) override {
        return posix_.OpenForAppend(path, handle);
    }
    IoResult Write(int handle, const char* data, size_t size, size_t& written) override {
        return posix_.Write(handle, data, size, written);
    }
    IoResult Sync(int handle) override { return posix_.Sync(handle); }
    IoResult Close(int handle) override { return posix_.Close(handle); }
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
};
