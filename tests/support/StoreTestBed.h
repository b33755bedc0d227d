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
#include "PassThroughFileSystem.h"
#include "data/SavedData.h"
#include "platform/Culture.h"
#include "platform/PreferenceStore.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/ExerciseManager.h"

// The real file system, except that opening a file for writing fails while `refuseWrites` is set
// (the folder behaves as if it were read-only, even for root), and waits while writes are held.
class RefusableFileSystem final : public PassThroughFileSystem {
  public:
    std::atomic<bool> refuseWrites = false;
    // Opening a file for writing waits until ReleaseWrites.
    void HoldWrites();
    void ReleaseWrites();

    IoResult OpenForWrite(const std::string& path, int& handle) override;
    IoResult OpenForAppend(const std::string& path, int& handle) override;
    IoResult CreateNew(const std::string& path, int& handle, bool& taken) override;

  private:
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
