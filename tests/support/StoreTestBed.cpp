#include "StoreTestBed.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Holds back only the opening of files for writing; a handle that is already open can still be
// written to.
void RefusableFileSystem::HoldWrites() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void RefusableFileSystem::ReleaseWrites() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    // Several threads may be waiting, so all are woken, and after the lock is dropped, so they
    // need not wait for it again.
    released_.notify_all();
}

IoResult RefusableFileSystem::OpenForWrite(const std::string& path, int& handle) {
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !held_; });
    }
    // Read after the wait, so a test can hold a save, set the refusal and then release it into the
    // failure.
    if (refuseWrites) return IoResult::Failure("open " + path + ": Read-only file system");
    return real_.OpenForWrite(path, handle);
}

IoResult RefusableFileSystem::OpenForAppend(const std::string& path, int& handle) {
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !held_; });
    }
    if (refuseWrites) return IoResult::Failure("open " + path + ": Read-only file system");
    return real_.OpenForAppend(path, handle);
}

IoResult RefusableFileSystem::CreateNew(const std::string& path, int& handle, bool& taken) {
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !held_; });
    }
    // Cleared before the refusal, so that a read-only failure is not taken for a name already in
    // use.
    taken = false;
    if (refuseWrites) return IoResult::Failure("create " + path + ": Read-only file system");
    return real_.CreateNew(path, handle, taken);
}

int MapPreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto found = values_.find(key);
    // Values are kept as text; stoi throws if a key holds something that is not a number.
    return found == values_.end() ? defaultValue : std::stoi(found->second);
}

float MapPreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : std::stof(found->second);
}

std::string MapPreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

int ByteOrderCulture::CompareIgnoreCase(std::string_view a, std::string_view b) const {
    return ToUpper(a).compare(ToUpper(b));
}

std::string ByteOrderCulture::ToUpper(std::string_view text) const {
    std::string upper(text);
    // toupper is undefined for negative values, which a plain char may hold for non-ASCII bytes,
    // hence the unsigned char.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

StoreTestBed::StoreTestBed() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bl-store-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so `pattern` is the real folder from here on.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    Restart();
}

StoreTestBed::~StoreTestBed() {
    // The store goes before the SavedData it was built on, and both before the folder they use.
    // The error code keeps a failed removal from throwing out of the destructor.
    store_.reset();
    savedData_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

ExerciseManager& StoreTestBed::Restart(SavedData::Writes writes) {
    // Both old objects are gone before new ones open the folder. References to the earlier store
    // end here, while preferences, log and clock carry over.
    store_.reset();
    savedData_.reset();
    savedData_ = std::make_unique<SavedData>(fileSystem, folder_, cloud, log, clock, writes);
    store_ = std::make_unique<ExerciseManager>(*savedData_, preferences, log, clock, culture);
    return *store_;
}

void StoreTestBed::WriteFile(const std::string& fileName, const std::string& contents) const {
    // Writes straight to disk, past fileSystem, so held or refused writes do not affect it.
    std::ofstream out(PathOf(fileName), std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string StoreTestBed::ReadFile(const std::string& fileName) const {
    savedData_->WaitForSaves();
    std::ifstream in(PathOf(fileName), std::ios::binary);
    std::ostringstream contents;
    // A missing file gives an empty string, just as an empty one does; FileExists tells them
    // apart.
    contents << in.rdbuf();
    return contents.str();
}

bool StoreTestBed::FileExists(const std::string& fileName) const {
    savedData_->WaitForSaves();
    return std::filesystem::exists(PathOf(fileName));
}

std::vector<std::string> StoreTestBed::FolderEntries() const {
    savedData_->WaitForSaves();
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        entries.push_back(entry.path().filename());
    // Directory iteration has no set order; sorting lets a test compare the whole list.
    std::sort(entries.begin(), entries.end());
    return entries;
}
