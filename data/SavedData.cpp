#include "data/SavedData.h"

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
    cloud_.SetFilesUpdatedHandler(
        [this](const std::vector<std::string>& names) { OnCloudFilesUpdated(names); });
}

std::optional<std::string_view> SavedData::ReadLocalText(const std::string& fileName) {
    const std::string path = PathOf(fileName);
    damagedFiles_.erase(fileName);
    if (!fileSystem_.Exists(path)) return std::string_view{};
    if (IoResult read = fileSystem_.ReadFile(path, readBuffer_); !read) {
        log_.LogError("Unable to read " + path + ": " + read.error);
        // Whatever is in it may be all the user has; a save must not replace it unseen.
        damagedFiles_.insert(fileName);
        return std::nullopt;
    }
    const std::string_view line = DataFileFormat::FirstLine(readBuffer_);
    const std::string_view rest(line.data() + line.size(),
                                readBuffer_.size() -
                                    static_cast<size_t>(line.data() + line.size() - readBuffer_.data()));
    // We write exactly one line; anything after it came from elsewhere and is kept likewise.
    if (HoldsContent(rest)) {
        log_.LogWarning(path + " holds more than one line; only the first is read, and the file will be "
                               "kept beside the next save.");
        damagedFiles_.insert(fileName);
    }
    return line;
}

template <typename Record>
std::optional<DataContainer<Record>> SavedData::TryDeserializing(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string error;
    auto parsed = DataFileFormat::Parse<Record>(text, error);
    if (!parsed) log_.LogError("Unable to parse data: " + error);
    return parsed;
}

template <typename Record> SavedData::LoadResult<Record> SavedData::Load(const std::string& fileName) {
    LoadResult<Record> result;
    const std::optional<std::string_view> localText = ReadLocalText(fileName);
    const std::string cloudText = cloud_.GetCloudText(fileName);
    result.cloud = TryDeserializing<Record>(cloudText);
    if (localText && !localText->empty()) {
        // The line lies inside the read buffer, whose spare room lets the parser work in place.
        const size_t readable =
            readBuffer_.capacity() - static_cast<size_t>(localText->data() - readBuffer_.data());
        std::string error;
        result.local = DataFileFormat::Parse<Record>(*localText, readable, error);
        if (!result.local) {
            log_.LogError("Unable to parse data: " + error + " (" + PathOf(fileName) +
                          "; the file will be kept beside the next save)");
            damagedFiles_.insert(fileName);
        }
    }
    // A long history's text need not stay in memory once its records are built.
    if (readBuffer_.capacity() > RetainedReadBuffer) std::string().swap(readBuffer_);
    result.stillDownloading = cloud_.IsStillDownloading(fileName);
    return result;
}

bool SavedData::MoveDamagedFileAside(const std::string& fileName) {
    if (!fileSystem_.Exists(PathOf(fileName))) {
        damagedFiles_.erase(fileName);
        return true;
    }
    std::string keptPath;
    if (IoResult kept = KeepAsDamaged(fileSystem_, dataFolder_, fileName, clock_.UtcNowTicks(), keptPath);
        !kept) {
        log_.LogError("Unable to keep the damaged file " + PathOf(fileName) +
                      ", so it was not replaced: " + kept.error);
        lastSaveError_ = "the damaged file could not be kept aside (" + kept.error + ")";
        return false;
    }
    damagedFiles_.erase(fileName);
    log_.LogWarning("Kept the damaged file as " + keptPath);
    return true;
}

template <typename Record>
bool SavedData::Save(const DataContainer<Record>& data, const std::string& fileName) {
    if (damagedFiles_.count(fileName) && !MoveDamagedFileAside(fileName)) return false;
    saveBuffer_.clear();
    DataFileFormat::SerializeTo(data, saveBuffer_);
    saveBuffer_.push_back('\n');
    IoResult written = WriteFileAtomically(fileSystem_, dataFolder_, fileName, saveBuffer_);
    if (saveBuffer_.capacity() > RetainedSaveBuffer) std::string().swap(saveBuffer_);
    if (!written) {
        log_.LogError("Unable to save " + PathOf(fileName) + ": " + written.error);
        lastSaveError_ = written.error;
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

void SavedData::RegisterDocumentUpdateEvent(const void* owner, DocumentUpdateHandler handler,
                                            bool doRegister) {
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
    for (const auto& entry : handlers)
        entry.second(fileNames);
}

#define BL_SAVED_DATA_FOR(Record)                                                                            \
    template SavedData::LoadResult<Record> SavedData::Load<Record>(const std::string&);                      \
    template bool SavedData::Save<Record>(const DataContainer<Record>&, const std::string&);                 \
    template std::optional<DataContainer<Record>> SavedData::TryDeserializing<Record>(std::string_view);
BL_SAVED_DATA_FOR(Exercise)
BL_SAVED_DATA_FOR(SavedExerciseSet)
BL_SAVED_DATA_FOR(Routine)
BL_SAVED_DATA_FOR(Session)
#undef BL_SAVED_DATA_FOR
