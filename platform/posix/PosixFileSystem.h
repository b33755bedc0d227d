#pragma once

// The real file system, through POSIX calls.
//  - every operation is one system call (short writes are reported, not hidden)
//  - EINTR is retried; other errors come back with strerror text and the path
//  - ReadFile opens without blocking and reads regular files only, up to MaxReadSize
//  - RenameNoReplace is renameat2(RENAME_NOREPLACE), or where the file system lacks it (NFS) a
//    hard link made and the old name removed: the kernel refuses either when the name is taken
#include "platform/FileSystem.h"

class PosixFileSystem final : public FileSystem {
  public:
    bool Exists(const std::string& path) override;
    IoResult ReadFile(const std::string& path, std::string& contents) override;
    IoResult ResolveLinks(const std::string& path, std::string& resolved) override;
    IoResult OpenForWrite(const std::string& path, int& handle) override;
    IoResult OpenForAppend(const std::string& path, int& handle) override;
    IoResult Write(int handle, const char* data, size_t size, size_t& written) override;
    IoResult Sync(int handle) override;
    IoResult Close(int handle) override;
    IoResult Rename(const std::string& from, const std::string& to) override;
    IoResult SyncDirectory(const std::string& directory) override;
    IoResult Remove(const std::string& path) override;
    IoResult CreateDirectories(const std::string& directory) override;
    std::vector<std::string> ListDirectory(const std::string& directory) override;
    IoResult CreateNew(const std::string& path, int& handle, bool& taken) override;
    IoResult RenameNoReplace(const std::string& from, const std::string& to, bool& taken) override;
    bool ModifiedAt(const std::string& path, int64_t& unixNanoseconds) override;
    IoResult OpenForRead(const std::string& path, int& handle, uint64_t& size) override;
    IoResult ReadSome(int handle, char* data, size_t size, size_t& got) override;
};
