#include "data/SavedData.h"

#include <cstdio>

#include "data/DataFileFormat.h"
#include "data/DateTime.h"
#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "platform/CloudProvider.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/WallClock.h"

SavedData::SavedData(FileSystem& fileSystem, std::string dataFolder, CloudProvider& cloud, DebugLog& log,
                     const WallClock& clock)
    : fileSystem_(fileSystem), dataFolder_(std::move(dataFolder)), cloud_(cloud), log_(log), clock_(clock) {
    cloud_.SetFilesUpdatedHandler([this](const std::vector<std::string>& names) { OnCloudFilesUpdated(names); });
}

std::string SavedData::ReadLocalText(const std::string& fileName) {
    const std::string path = PathOf(fileName);
    if (!fileSystem_.Exists(path)) return {};
    std::string contents;
    if (IoResult read = fileSystem_.ReadFile(path, contents); !read) {
        log_.LogError("Unable to read " + path + ": " + read.error);
        damagedFiles_.insert(fileName);
        return {};
    }
    return std::string(DataFileFormat::FirstLine(contents));
}

template <typename Record> std::optional<DataContainer<Record>> SavedData::TryDeserializing(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string error;
    auto parsed = DataFileFormat::Parse<Record>(text, error);
    if (!parsed) log_.LogError("Unable to parse data: " + error);
    return parsed;
}

template <typename Record> SavedData::LoadResult<Record> SavedData::Load(const std::string& fileName) {
    LoadResult<Record> result;
    const std::string localText = ReadLocalText(fileName);
    const std::string cloudText = cloud_.GetCloudText(fileName);
    result.cloud = TryDeserializing<Record>(cloudText);
    result.local = TryDeserializing<Record>(localText);
    if (!localText.empty() && !result.local) {
        log_.LogError(fileName + " is damaged; it will be kept beside the next save.");
        damagedFiles_.insert(fileName);
    }
    result.stillDownloading = cloud_.IsStillDownloading(fileName);
    return result;
}

bool SavedData::MoveDamagedFileAside(const std::string& fileName) {
    const std::string path = PathOf(fileName);
    if (!fileSystem_.Exists(path)) {
        damagedFiles_.erase(fileName);
        return true;
    }
    const DateTimeFields now = DateTime::UtcNow(clock_).Fields();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    std::string keptPath = path + ".damaged-" + stamp;
    for (int attempt = 2; fileSystem_.Exists(keptPath); ++attempt)
        keptPath = path + ".damaged-" + stamp + "-" + std::to_string(attempt);
    if (IoResult moved = fileSystem_.Rename(path, keptPath); !moved) {
        log_.LogError("Unable to keep the damaged file " + path + ", so it was not replaced: " + moved.error);
        return false;
    }
    fileSystem_.SyncDirectory(dataFolder_);
    damagedFiles_.erase(fileName);
    log_.LogWarning("Kept the damaged file as " + keptPath);
    return true;
}

template <typename Record> bool SavedData::Save(const DataContainer<Record>& data, const std::string& fileName) {
    if (damagedFiles_.count(fileName) && !MoveDamagedFileAside(fileName)) return false;
    saveBuffer_.clear();
    DataFileFormat::SerializeTo(data, saveBuffer_);
    saveBuffer_.push_back('\n');
    if (IoResult written = WriteFileAtomically(fileSystem_, dataFolder_, fileName, saveBuffer_); !written) {
        log_.LogError("Unable to save " + PathOf(fileName) + ": " + written.error);
        return false;
    }
    return true;
}

void SavedData::RemoveFile(const std::string& fileName) {
    const std::string path = PathOf(fileName);
    if (!fileSystem_.Exists(path)) return;
    if (fileSystem_.Remove(path)) {
        log_.Log("Removed file: " + path);
    } else {
        log_.Log("Unable to remove file: " + path);
    }
}

void SavedData::RegisterDocumentUpdateEvent(const void* owner, DocumentUpdateHandler handler, bool doRegister) {
    if (doRegister) {
        handlers_.emplace_back(owner, std::move(handler));
        return;
    }
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if (it->first == owner) {
            handlers_.erase(it);
            return;
        }
    }
}

bool SavedData::HasDocumentUpdateHandler(const void* owner) const {
    for (const auto& entry : handlers_)
        if (entry.first == owner) return true;
    return false;
}

void SavedData::OnCloudFilesUpdated(const std::vector<std::string>& fileNames) {
    const auto handlers = handlers_; // a handler may unregister itself
    for (const auto& entry : handlers) entry.second(fileNames);
}

#define BL_SAVED_DATA_FOR(Record)                                                                              \
    template SavedData::LoadResult<Record> SavedData::Load<Record>(const std::string&);                       \
    template bool SavedData::Save<Record>(const DataContainer<Record>&, const std::string&);                  \
    template std::optional<DataContainer<Record>> SavedData::TryDeserializing<Record>(std::string_view);
BL_SAVED_DATA_FOR(Exercise)
BL_SAVED_DATA_FOR(SavedExerciseSet)
BL_SAVED_DATA_FOR(Routine)
BL_SAVED_DATA_FOR(Session)
#undef BL_SAVED_DATA_FOR
