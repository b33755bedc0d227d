/*
 * Forwards each call to one PosixFileSystem and hands back its result and out-parameters as they
 * came. The forwards go to a member, not a base class, so a call the real file system makes on
 * itself does not come back through a derived class's overrides. An override that still wants the
 * real effect calls real_ or this class's version of the method itself.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/PosixFileSystem.h"

// The real file system with every call passed through: a test's file system derives from it and
// changes only the calls it is about.
class PassThroughFileSystem : public FileSystem {
  public:
    bool Exists(const std::string& path) override { return real_.Exists(path); }
    IoResult ReadFile(const std::string& path, std::string& contents) override {
        return real_.ReadFile(path, contents);
    }
    IoResult ResolveLinks(const std::string& path, std::string& resolved) override {
        return real_.ResolveLinks(path, resolved);
    }
    // Three calls here give a handle for writing: this one, OpenForAppend and CreateNew. A test
    // that blocks or counts opens has to override all three.
    IoResult OpenForWrite(const std::string& path, int& handle) override {
        return real_.OpenForWrite(path, handle);
    }
    IoResult OpenForAppend(const std::string& path, int& handle) override {
        return real_.OpenForAppend(path, handle);
    }
    IoResult Write(int handle, const char* data, size_t size, size_t& written) override {
        return real_.Write(handle, data, size, written);
    }
    IoResult Sync(int handle) override { return real_.Sync(handle); }
    IoResult Close(int handle) override { return real_.Close(handle); }
    IoResult Rename(const std::string& from, const std::string& to) override {
        return real_.Rename(from, to);
    }
    IoResult SyncDirectory(const std::string& directory) override { return real_.SyncDirectory(directory); }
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
    // Forwarded apart from Rename, so an override of Rename alone does not see these moves.
    IoResult RenameNoReplace(const std::string& from, const std::string& to, bool& taken) override {
        return real_.RenameNoReplace(from, to, taken);
    }
    // Reading in pieces goes through this and ReadSome, not ReadFile, so a test about failing
    // reads has to cover both ways.
    IoResult OpenForRead(const std::string& path, int& handle, uint64_t& size) override {
        return real_.OpenForRead(path, handle, size);
    }
    IoResult ReadSome(int handle, char* data, size_t size, size_t& got) override {
        return real_.ReadSome(handle, data, size, got);
    }
    bool ModifiedAt(const std::string& path, int64_t& unixNanoseconds) override {
        return real_.ModifiedAt(path, unixNanoseconds);
    }

  protected:
    PosixFileSystem real_;
};
