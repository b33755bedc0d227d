#pragma once

// Everything a store test needs around an ExerciseManager: a fresh temporary data folder on the
// real file system (which a test can make refuse writes), a recording log, a manual clock, a
// fake cloud provider, an in-memory preference store and a plain byte-order culture. Restart()
// builds a new store over the same folder, as the next start of the app would.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "FakeCloudProvider.h"
#include "data/SavedData.h"
#include "platform/Culture.h"
#include "platform/PreferenceStore.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/ExerciseManager.h"

// The real file system, except that opening a file for writing fails while `refuseWrites` is set
// (the folder behaves as if it were read-only, even for root), and waits while writes are held.
class RefusableFileSystem final : public FileSystem {
  public:
    std::atomic<bool> refuseWrites = false;
    // Opening a file for writing waits until ReleaseWrites.
    void HoldWrites();
    void ReleaseWrites();

    bool Exists(const std::string& path) override { return real_.Exists(path); }
    IoResult ReadFile(const std::string& path, std::string& contents) override {
        return real_.ReadFile(path, contents);
    }
    IoResult ResolveLinks(const std::string& path, std::string& resolved) override {
        return real_.ResolveLinks(path, resolved);
    }
    IoResult OpenForWrite(const std::string& path, int& handle) override;
    IoResult OpenForAppend(const std::string& path, int& handle) override;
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
    IoResult CreateNew(const std::string& path, int& handle, bool& taken) override;
    IoResult RenameNoReplace(const std::string& from, const std::string& to, bool& taken) override {
        return real_.RenameNoReplace(from, to, taken);
    }
    bool ModifiedAt(const std::string& path, int64_t& unixNanoseconds) override {
        return real_.ModifiedAt(path, unixNanoseconds);
    }

  private:
    PosixFileSystem real_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
};

class MapPreferenceStore final : public PreferenceStore {
  public:
    int GetInt(const std::string& key, int defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    void SetInt(const std::string& key, int value) override { values_[key] = std::to_string(value); }
    void SetFloat(const std::string& key, float value) override { values_[key] = std::to_string(value); }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }

  private:
    std::map<std::string, std::string> values_;
};

// Plain byte order; the store itself never compares texts.
class ByteOrderCulture final : public Culture {
  public:
    int Compare(std::string_view a, std::string_view b) const override { return a.compare(b); }
    int CompareIgnoreCase(std::string_view a, std::string_view b) const override;
    std::string ToUpper(std::string_view text) const override;
    NumberSymbols Numbers() const override { return numbers; }

    // The invariant notation unless a test writes numbers as a culture does ({",", "."}: German).
    NumberSymbols numbers;
};

class StoreTestBed {
  public:
    StoreTestBed();
    ~StoreTestBed();
    StoreTestBed(const StoreTestBed&) = delete;
    StoreTestBed& operator=(const StoreTestBed&) = delete;

    // A new store (and SavedData) over the same folder; the old one is gone. Not started. The
    // store saves at once unless told to use a writer thread.
    ExerciseManager& Restart(SavedData::Writes writes = SavedData::Writes::CallingThread);
    ExerciseManager& store() { return *store_; }
    SavedData& savedData() { return *savedData_; }

    const std::string& folder() const { return folder_; }
    std::string PathOf(const std::string& fileName) const { return folder_ + "/" + fileName; }
    void WriteFile(const std::string& fileName, const std::string& contents) const;
    // These wait for the store's saves first. Empty when the file does not exist.
    std::string ReadFile(const std::string& fileName) const;
    bool FileExists(const std::string& fileName) const;
    std::vector<std::string> FolderEntries() const;
    // The records the next start would find in the file (with its journal), read by a reader of
    // its own; none when there are none.
    template <typename Record>
    std::optional<DataContainer<Record>> LoadedFromDisk(const std::string& fileName) const {
        savedData_->WaitForSaves();
        PosixFileSystem files;
        RecordingLog quiet;
        FakeCloudProvider noCloud;
        SavedData reader(files, folder_, noCloud, quiet, clock);
        return reader.Load<Record>(fileName).local;
    }

    RefusableFileSystem fileSystem;
    RecordingLog log;
    ManualClock clock;
    FakeCloudProvider cloud;
    MapPreferenceStore preferences;
    ByteOrderCulture culture;

  private:
    std::string folder_;
    std::unique_ptr<SavedData> savedData_;
    std::unique_ptr<ExerciseManager> store_;
};
