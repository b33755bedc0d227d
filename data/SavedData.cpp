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

namespace {

// What a lenient read left out or changed: each note, then the counts.
template <typename Record>
void LogPartialRead(DebugLog& log, const std::string& source, const DataFileFormat::ReadResult<Record>& read,
                    std::string_view afterwards) {
    for (const std::string& note : read.notes)
        log.LogWarning(source + ", " + note);
    const size_t total = read.skippedRecords + read.adjustedValues;
    if (total > read.notes.size())
        log.LogWarning(source + ": " + std::to_string(total - read.notes.size()) + " more like these");
    if (read.skippedRecords)
        log.LogError(source + ": " + std::to_string(read.skippedRecords) + " of " +
                     std::to_string(read.skippedRecords + read.container->data.size()) +
                     " records could not be read and were left out" + std::string(afterwards));
    if (read.adjustedValues)
        log.LogWarning(source + ": " + std::to_string(read.adjustedValues) +
                       " values were out of range and were adjusted" + std::string(afterwards));
}

} // namespace

SavedData::SavedData(FileSystem& fileSystem, std::string dataFolder, CloudProvider& cloud, DebugLog& log,
                     const WallClock& clock, Writes writes)
    : fileSystem_(fileSystem), dataFolder_(std::move(dataFolder)), cloud_(cloud), log_(log), clock_(clock),
      writer_(writes) {
    cloud_.SetFilesUpdatedHandler(
        [this](const std::vector<std::string>& names) { OnCloudFilesUpdated(names); });
}

SavedData::~SavedData() {
    writer_.WaitUntilIdle();
    cloud_.SetFilesUpdatedHandler({}); // the provider may outlive this
    TakeFinishedSaves();               // for what they logged
}

DurableFile& SavedData::File(const std::string& fileName) {
    auto found = files_.find(fileName);
    if (found == files_.end())
        found = files_
                    .emplace(std::piecewise_construct, std::forward_as_tuple(fileName),
                             std::forward_as_tuple(fileSystem_, dataFolder_, fileName, log_, clock_))
                    .first;
    return found->second;
}

bool SavedData::IsKeptAsDamaged(const std::string& fileName) const {
    WaitForSaves();
    auto found = files_.find(fileName);
    return found != files_.end() && found->second.IsKeptBesideNextSave();
}

template <typename Record>
std::optional<DataContainer<Record>> SavedData::TryDeserializing(std::string_view text) {
    if (text.empty()) return std::nullopt;
    auto read = DataFileFormat::Read<Record>(text, text.size());
    if (!read.container) {
        log_.LogError("Unable to parse data: " + read.error);
        return std::nullopt;
    }
    if (!read.IsWhole()) LogPartialRead(log_, "Data", read, "");
    return std::move(read.container);
}

template <typename Record> SavedData::LoadResult<Record> SavedData::Load(const std::string& fileName) {
    WaitForSaves();
    LoadResult<Record> result;
    DurableFile& file = File(fileName);
    std::string_view line;
    // A long history is read a piece at a time, so that neither its text nor the parser's index
    // of it need be held whole; anything that does not read that way is read whole below.
    std::optional<DataFileFormat::ReadResult<Record>> pieced;
    if constexpr (DataFileFormat::ReadsInPieces<Record>) {
        uint64_t fileSize = 0;
        std::optional<DataFileFormat::PieceReader<Record>> reader;
        const bool read = file.ReadInPieces(readBuffer_, PiecedFileSize, fileSize,
                                            [&](std::string_view piece, bool lineEnds) {
                                                if (!reader) reader.emplace(static_cast<size_t>(fileSize));
                                                return reader->Take(piece, lineEnds);
                                            })
                              .has_value();
        if (read && reader) pieced = reader->Finish();
    }
    // Read in pieces is read.
    const DurableFile::ReadOutcome outcome =
        pieced ? DurableFile::ReadOutcome::Read : file.Read(readBuffer_, line);
    if (outcome == DurableFile::ReadOutcome::Unreadable) {
        result.localStatus.state = LocalFileState::Damaged;
    } else if (outcome == DurableFile::ReadOutcome::Read && !pieced && line.empty()) {
        // An empty line is no data; but if more follows it, that is not ours to call empty.
        if (file.IsKeptBesideNextSave()) result.localStatus.state = LocalFileState::Damaged;
    } else if (outcome == DurableFile::ReadOutcome::Read) {
        auto read = pieced ? std::move(*pieced) : [&] {
            // The line lies inside the read buffer, whose spare room lets the parser work in place.
            const size_t readable =
                readBuffer_.capacity() - static_cast<size_t>(line.data() - readBuffer_.data());
            return DataFileFormat::Read<Record>(line, readable);
        }();
        if (!read.container) {
            log_.LogError("Unable to parse data: " + read.error + " (" + file.Path() +
                          "; the file will be kept beside the next save)");
            file.KeepBesideNextSave();
            result.localStatus.state = LocalFileState::Damaged;
        } else {
            result.localStatus.state = read.IsWhole() ? LocalFileState::Clean : LocalFileState::Partial;
            result.localStatus.skippedRecords = read.skippedRecords;
            result.localStatus.adjustedValues = read.adjustedValues;
            result.localStatus.skippedIds = std::move(read.skippedIds);
            if (!read.IsWhole()) {
                LogPartialRead(log_, file.Path(), read, "; the file will be kept beside the next save");
                file.KeepBesideNextSave();
            }
            result.local = std::move(read.container);
        }
    }
    // A long history's text need not stay in memory once its records are built.
    if (readBuffer_.capacity() > RetainedReadBuffer) std::string().swap(readBuffer_);
    const std::string cloudText = cloud_.GetCloudText(fileName);
    result.cloud = TryDeserializing<Record>(cloudText);
    result.stillDownloading = cloud_.IsStillDownloading(fileName);
    return result;
}

template <typename Record>
bool SavedData::Save(const DataContainer<Record>& data, const std::string& fileName) {
    WaitForSaves();
    DataFileFormat::SerializeTo(data, saveBuffer_);
    saveBuffer_.push_back('\n');
    const bool saved = File(fileName).Save(saveBuffer_);
    if (saved) cloud_.PutCloudText(fileName, saveBuffer_);
    if (saveBuffer_.capacity() > RetainedSaveBuffer) std::string().swap(saveBuffer_);
    if (!saved) lastSaveError_ = File(fileName).LastSaveError();
    return saved;
}

template <typename Record>
void SavedData::SaveInBackground(const DataContainer<Record>& data, double lastSaveSinceEpoch,
                                 const std::string& fileName) {
    // A copy: the screens go on changing the records in place while the writer works.
    auto records = std::make_shared<std::vector<Record>>();
    records->reserve(data.data.size());
    for (const auto& record : data.data)
        records->push_back(*record);
    DurableFile* file = &File(fileName);
    std::string* buffer = &writerBuffer_;
    CloudProvider* cloud = &cloud_;
    const int64_t utcNowTicks = clock_.UtcNowTicks();
    const uint64_t ticket = writer_.Submit(
        fileName, [file, buffer, cloud, fileName, records, lastSaveSinceEpoch, utcNowTicks](DebugLog& log) {
            DataFileFormat::SerializeTo(lastSaveSinceEpoch, *records, *buffer);
            buffer->push_back('\n');
            SaveWriter::Outcome outcome;
            outcome.saved = file->Save(*buffer, log, utcNowTicks);
            // The cloud copy is what the file of record got, sent from here, off the frame.
            if (outcome.saved) cloud->PutCloudText(fileName, *buffer);
            if (!outcome.saved) outcome.error = file->LastSaveError();
            if (buffer->capacity() > RetainedSaveBuffer) std::string().swap(*buffer);
            return outcome;
        });
    stampsInFlight_[fileName][ticket] = lastSaveSinceEpoch;
}

std::vector<SavedData::FinishedSave> SavedData::TakeFinishedSaves() {
    std::vector<FinishedSave> saves;
    for (SaveWriter::Finished& done : writer_.TakeFinished()) {
        for (const auto& line : done.log)
            log_.Write(line.level, line.message);
        FinishedSave save;
        save.fileName = done.fileName;
        auto& stamps = stampsInFlight_[done.fileName];
        if (auto stamp = stamps.find(done.ticket); stamp != stamps.end())
            save.lastSaveSinceEpoch = stamp->second;
        stamps.erase(stamps.begin(), stamps.upper_bound(done.ticket));
        save.saved = done.outcome.saved;
        save.error = std::move(done.outcome.error);
        save.newest = stamps.empty();
        saves.push_back(std::move(save));
    }
    return saves;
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

std::string SavedData::CloudText(const std::string& fileName) {
    return cloud_.GetCloudText(fileName);
}

bool SavedData::CloudStillDownloading(const std::string& fileName) {
    return cloud_.IsStillDownloading(fileName);
}

std::optional<std::string> SavedData::LoadText(const std::string& fileName) {
    WaitForSaves();
    const std::string path = PathOf(fileName);
    if (!fileSystem_.Exists(path)) return std::nullopt;
    std::string text;
    if (!fileSystem_.ReadFile(path, text)) {
        log_.LogError("Unable to read " + path);
        return std::nullopt;
    }
    return text;
}

void SavedData::SaveTextInBackground(const std::string& fileName, std::string text) {
    DurableFile* file = &File(fileName);
    CloudProvider* cloud = &cloud_;
    const int64_t utcNowTicks = clock_.UtcNowTicks();
    auto shared = std::make_shared<std::string>(std::move(text));
    writer_.Submit(fileName, [file, cloud, fileName, shared, utcNowTicks](DebugLog& log) {
        SaveWriter::Outcome outcome;
        outcome.saved = file->Save(*shared, log, utcNowTicks);
        if (outcome.saved) cloud->PutCloudText(fileName, *shared);
        if (!outcome.saved) outcome.error = file->LastSaveError();
        return outcome;
    });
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
    template std::optional<DataContainer<Record>> SavedData::TryDeserializing<Record>(std::string_view);     \
    template void SavedData::SaveInBackground<Record>(const DataContainer<Record>&, double,                  \
                                                      const std::string&);
BL_SAVED_DATA_FOR(Exercise)
BL_SAVED_DATA_FOR(SavedExerciseSet)
BL_SAVED_DATA_FOR(Routine)
BL_SAVED_DATA_FOR(Session)
#undef BL_SAVED_DATA_FOR
