#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataContainer.h"

class CloudProvider;
class DebugLog;
class FileSystem;
class WallClock;

// Reads and writes one data file of the app's data folder, and asks the cloud provider for its
// cloud copy. Saves are atomic: the old file stays whole until the new one is complete. A local
// file that could not be read or parsed is moved aside under a dated name before the first save
// that would replace it, so a damaged history is never silently overwritten.
//
// It does not choose between the local and the cloud copy; the store does (LoadData).
class SavedData {
  public:
    template <typename Record> struct LoadResult {
        std::optional<DataContainer<Record>> local;
        std::optional<DataContainer<Record>> cloud;
        bool stillDownloading = false;
    };
    using DocumentUpdateHandler = std::function<void(const std::vector<std::string>& fileNames)>;

    SavedData(FileSystem& fileSystem, std::string dataFolder, CloudProvider& cloud, DebugLog& log,
              const WallClock& clock);
    SavedData(const SavedData&) = delete;
    SavedData& operator=(const SavedData&) = delete;

    const std::string& DataFolder() const { return dataFolder_; }
    std::string PathOf(const std::string& fileName) const { return dataFolder_ + "/" + fileName; }

    template <typename Record> LoadResult<Record> Load(const std::string& fileName);
    // Returns false (after logging why) when the file was left as it was.
    template <typename Record> bool Save(const DataContainer<Record>& data, const std::string& fileName);
    // Why the last save that returned false failed, in a few words.
    const std::string& LastSaveError() const { return lastSaveError_; }
    template <typename Record> std::optional<DataContainer<Record>> TryDeserializing(std::string_view text);

    void RemoveFile(const std::string& fileName);

    // Handlers are told which files' cloud copies changed. `owner` identifies a handler for
    // removal.
    void RegisterDocumentUpdateEvent(const void* owner, DocumentUpdateHandler handler, bool doRegister);
    bool HasDocumentUpdateHandler(const void* owner) const;

    // Whether the local file holds something a save would lose (it could not be read or parsed,
    // or has content after its first line) and has not been moved aside yet.
    bool IsKeptAsDamaged(const std::string& fileName) const { return damagedFiles_.count(fileName) != 0; }

  private:
    void OnCloudFilesUpdated(const std::vector<std::string>& fileNames);
    // The first line of the local file (empty when there is none), pointing into readBuffer_;
    // absent when the file could not be read.
    std::optional<std::string_view> ReadLocalText(const std::string& fileName);
    bool MoveDamagedFileAside(const std::string& fileName);

    FileSystem& fileSystem_;
    std::string dataFolder_;
    CloudProvider& cloud_;
    DebugLog& log_;
    const WallClock& clock_;
    std::set<std::string> damagedFiles_;
    std::string lastSaveError_;
    std::vector<std::pair<const void*, DocumentUpdateHandler>> handlers_;
    // Reused between saves and loads, so repeated saves of a large file do not allocate;
    // dropped after an operation that grew them past these sizes.
    static constexpr size_t RetainedSaveBuffer = 64u << 20;
    static constexpr size_t RetainedReadBuffer = 64u << 20;
    std::string saveBuffer_;
    std::string readBuffer_;
};
