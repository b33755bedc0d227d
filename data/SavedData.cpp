#include "data/SavedData.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "data/DataFileFormat.h"
#include "data/DateTime.h"
#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SaveJournal.h"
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
    // There can be fewer notes than problems. With 30 skipped records, 12 adjusted values and 20
    // notes, the line after the notes reports 22 more; the comparison keeps the unsigned
    // subtraction from wrapping.
    for (const std::string& note : read.notes)
        log.LogWarning(source + ", " + note);
    const size_t total = read.skippedRecords + read.adjustedValues;
    if (total > read.notes.size())
        log.LogWarning(source + ": " + std::to_string(total - read.notes.size()) + " more like these");
    // Reads the container for the total, so this must be called only for a read that produced one,
    // and before the container is moved out.
    if (read.skippedRecords)
        log.LogError(source + ": " + std::to_string(read.skippedRecords) + " of " +
                     std::to_string(read.skippedRecords + read.container->data.size()) +
                     " records could not be read and were left out" + std::string(afterwards));
    if (read.adjustedValues)
        log.LogWarning(source + ": " + std::to_string(read.adjustedValues) +
                       " values were out of range and were adjusted" + std::string(afterwards));
}

} // namespace

// The cloud provider gets a handler that holds `this`, so its notices arrive at this object's own
// address.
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

// Creates the entry on first use, building the DurableFile in place from its arguments. Background
// jobs keep the address of what is returned here, so an entry must stay where it is while a job is
// pending.
DurableFile& SavedData::File(const std::string& fileName) {
    auto found = files_.find(fileName);
    if (found == files_.end())
        found = files_
                    .emplace(std::piecewise_construct, std::forward_as_tuple(fileName),
                             std::forward_as_tuple(fileSystem_, dataFolder_, fileName, log_, clock_))
                    .first;
    return found->second;
}

// The wait comes first because a background save works on the same DurableFile. A file not used so
// far has no entry and answers false.
bool SavedData::IsKeptAsDamaged(const std::string& fileName) const {
    WaitForSaves();
    auto found = files_.find(fileName);
    return found != files_.end() && found->second.IsKeptBesideNextSave();
}

// Used for text with no local file behind it: problems are logged, but no file is marked to be
// kept. A partial read still returns the records that could be read.
template <typename Record>
std::optional<DataContainer<Record>> SavedData::TryDeserializing(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // The readable size is just the text's own length, as nothing is known about the memory behind
    // it.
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
    const size_t recordBytes = outcome == DurableFile::ReadOutcome::Read ? readBuffer_.size() : 0;
    // A long history's text need not stay in memory once its records are built.
    if (readBuffer_.capacity() > RetainedReadBuffer) std::string().swap(readBuffer_);
    LocalFileState state = result.localStatus.state;
    // More after the first line is kept aside by the next save, which must then be whole.
    if (state == LocalFileState::Clean && file.IsKeptBesideNextSave()) state = LocalFileState::Partial;
    ReplayJournal<Record>(fileName, state, recordBytes, result.local);
    const std::string cloudText = cloud_.GetCloudText(fileName);
    result.cloud = TryDeserializing<Record>(cloudText);
    result.stillDownloading = cloud_.IsStillDownloading(fileName);
    return result;
}

template <typename Record>
bool SavedData::Save(const DataContainer<Record>& data, const std::string& fileName) {
    WaitForSaves();
    Journal& journal = JournalOf(fileName);
    size_t bytes = 0;
    const bool saved = WriteWhole(
        fileName, File(fileName), journal,
        [&data](std::string& buffer, size_t pieceSize, const auto& put) {
            return DataFileFormat::WriteLineInPieces(data.lastSaveSinceEpoch, data, buffer, pieceSize, put);
        },
        data.lastSaveSinceEpoch, saveBuffer_, log_, clock_.UtcNowTicks(), bytes);
    if (saved) {
        journal.appendable = true;
        journal.holdsChanges = false;
        journal.handedBytes = 0;
        journal.recordBytes = bytes;
    } else {
        journal.appendable = false;
    }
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
    HandOverWhole(fileName, lastSaveSinceEpoch,
                  [records, lastSaveSinceEpoch](std::string& buffer, size_t pieceSize, const auto& put) {
                      return DataFileFormat::WriteLineInPieces(lastSaveSinceEpoch, *records, buffer,
                                                               pieceSize, put);
                  });
}

template <typename Record>
void SavedData::SaveInBackgroundUnchanged(const DataContainer<Record>& data, double lastSaveSinceEpoch,
                                          const std::string& fileName) {
    HandOverWhole(fileName, lastSaveSinceEpoch,
                  [&data, lastSaveSinceEpoch](std::string& buffer, size_t pieceSize, const auto& put) {
                      return DataFileFormat::WriteLineInPieces(lastSaveSinceEpoch, data, buffer, pieceSize,
                                                               put);
                  });
}

void SavedData::HandOverWhole(const std::string& fileName, double lastSaveSinceEpoch, LineWriter whole) {
    {
        std::lock_guard lock(outgoingMutex_);
        Outgoing& outgoing = outgoing_[fileName];
        outgoing.whole = std::move(whole);
        outgoing.wholeStamp = lastSaveSinceEpoch;
        // Every change handed over before is in these records.
        outgoing.entries.clear();
    }
    Journal& journal = JournalOf(fileName);
    // Changes after this one go to the journal; should this save fail, they are saved whole.
    journal.appendable = true;
    journal.holdsChanges = false;
    journal.handedBytes = 0;
    SubmitFlush(fileName, lastSaveSinceEpoch);
}

template <typename Record>
void SavedData::SaveChangeInBackground(const DataContainer<Record>& data, double lastSaveSinceEpoch,
                                       const std::string& fileName, const std::vector<const Record*>& put,
                                       const std::vector<int>& removed) {
    Journal& journal = JournalOf(fileName);
    // A file that went from under the journal (removed by hand, say) is written again whole.
    if (!journal.appendable || journal.handedBytes > FoldBound(journal.recordBytes) ||
        !fileSystem_.Exists(PathOf(fileName))) {
        SaveInBackground(data, lastSaveSinceEpoch, fileName);
        return;
    }
    std::string entries;
    if (!put.empty()) {
        std::vector<Record> records;
        records.reserve(put.size());
        for (const Record* record : put)
            records.push_back(*record);
        std::string json;
        DataFileFormat::SerializeTo(lastSaveSinceEpoch, records, json);
        SaveJournal::AppendPut(entries, json);
    }
    if (!removed.empty()) SaveJournal::AppendRemoved(entries, lastSaveSinceEpoch, removed);
    if (entries.empty()) return;
    journal.handedBytes += entries.size();
    journal.holdsChanges = true;
    {
        std::lock_guard lock(outgoingMutex_);
        outgoing_[fileName].entries += entries;
    }
    SubmitFlush(fileName, lastSaveSinceEpoch);
}

bool SavedData::JournalHoldsChanges(const std::string& fileName) const {
    auto found = journals_.find(fileName);
    return found != journals_.end() && found->second.holdsChanges;
}

std::string SavedData::JournalPath(const std::string& fileName) const {
    return PathOf(SaveJournal::NameFor(fileName));
}

void SavedData::SubmitFlush(const std::string& fileName, double lastSaveSinceEpoch) {
    DurableFile* file = &File(fileName);
    Journal* journal = &JournalOf(fileName);
    const int64_t utcNowTicks = clock_.UtcNowTicks();
    // A flush still waiting takes whatever is outgoing when it runs, so this one may replace it.
    const uint64_t ticket =
        writer_.Submit(fileName, [this, fileName, file, journal, utcNowTicks](DebugLog& log) {
            return Flush(fileName, *file, *journal, log, utcNowTicks);
        });
    stampsInFlight_[fileName][ticket] = lastSaveSinceEpoch;
}

SaveWriter::Outcome SavedData::Flush(const std::string& fileName, DurableFile& file, Journal& journal,
                                     DebugLog& log, int64_t utcNowTicks) {
    Outgoing outgoing;
    {
        std::lock_guard lock(outgoingMutex_);
        outgoing = std::move(outgoing_[fileName]);
        outgoing_[fileName] = {};
    }
    SaveWriter::Outcome outcome;
    outcome.saved = true;
    if (outgoing.whole) {
        size_t bytes = 0;
        outcome.saved = WriteWhole(fileName, file, journal, outgoing.whole, outgoing.wholeStamp,
                                   writerBuffer_, log, utcNowTicks, bytes);
        if (outcome.saved)
            outcome.fileBytes = bytes;
        else
            outcome.error = file.LastSaveError();
        // The records it read may go now (a copy made for it, or the caller's, who waits for this).
        outgoing.whole = nullptr;
    }
    if (!outcome.saved || outgoing.entries.empty()) return outcome;
    if (journal.broken) {
        // What the journal would go on from is not on disk: the store saves the file whole.
        outcome.saved = false;
        outcome.error = "the file must be saved whole first";
        return outcome;
    }
    FileSystem& fs = fileSystem_;
    const std::string path = JournalPath(fileName);
    IoResult written;
    if (journal.onDisk) {
        int handle = -1;
        written = fs.OpenForAppend(path, handle);
        if (written) written = WriteSyncAndClose(fs, handle, path, outgoing.entries);
    } else {
        // The first change after a whole save: the journal is made with the file it goes on from.
        std::string fresh = SaveJournal::Header(journal.writtenBytes, journal.writtenStamp);
        fresh += outgoing.entries;
        written = WriteFileAtomically(fs, dataFolder_, SaveJournal::NameFor(fileName), fresh);
    }
    if (!written) {
        // A part of the entry may be on disk; a load drops it, and nothing is appended after it.
        log.LogError("Unable to save " + path + ": " + written.error);
        outcome.saved = false;
        outcome.error = written.error;
        journal.broken = true;
        return outcome;
    }
    journal.onDisk = true;
    return outcome;
}

bool SavedData::WriteWhole(const std::string& fileName, DurableFile& file, Journal& journal,
                           const LineWriter& whole, double stamp, std::string& buffer, DebugLog& log,
                           int64_t utcNowTicks, size_t& bytes) {
    // Known on disk before the new file replaces the old one, which its journal goes on from.
    auto markJournal = [&](uint64_t size) { MarkJournalSuperseded(fileName, size, stamp, log); };
    const bool textWanted = cloud_.WantsCloudText(fileName);
    bytes = 0;
    bool saved = false;
    if (textWanted) {
        // The provider keeps the text as it is, so it is made whole, once, for both.
        whole(buffer, SIZE_MAX, [](std::string_view) { return true; });
        saved = file.SaveInPieces([&](const PiecePut& put) { return put(buffer); }, markJournal, log,
                                  utcNowTicks);
        bytes = buffer.size();
    } else {
        saved = file.SaveInPieces(
            [&](const PiecePut& put) {
                IoResult written;
                whole(buffer, WrittenPieceSize, [&](std::string_view piece) {
                    written = put(piece);
                    bytes += piece.size();
                    return written.ok;
                });
                return written;
            },
            markJournal, log, utcNowTicks);
    }
    if (saved)
        FileOfRecordRewritten(fileName, journal, bytes, textWanted ? &buffer : nullptr, stamp, log,
                              utcNowTicks);
    else
        journal.broken = true;
    if (buffer.capacity() > RetainedSaveBuffer) std::string().swap(buffer);
    return saved;
}

void SavedData::FileOfRecordRewritten(const std::string& fileName, Journal& journal, size_t bytes,
                                      std::string* text, double stamp, DebugLog& log, int64_t utcNowTicks) {
    journal.writtenBytes = bytes;
    journal.writtenStamp = stamp;
    journal.broken = false;
    journal.onDisk = false;
    // The cloud copy is what the file of record got, with the journal's changes folded in. The
    // text itself is handed on: on a long history a copy of it would double a fold's memory.
    if (text) cloud_.PutCloudText(fileName, std::move(*text));
    const std::string path = JournalPath(fileName);
    if (journal.keepAside) {
        journal.keepAside = false;
        std::string keptPath;
        if (KeepAsDamaged(fileSystem_, dataFolder_, SaveJournal::NameFor(fileName), utcNowTicks, keptPath))
            log.LogWarning("Kept the damaged journal as " + keptPath);
        return;
    }
    // Not synced: should the removal be lost, the journal no longer matches the file, and a load
    // finds everything in it already there.
    if (fileSystem_.Exists(path) && !fileSystem_.Remove(path))
        log.LogWarning("Unable to remove " + path + "; the next load finds its changes in the file already.");
}

void SavedData::MarkJournalSuperseded(const std::string& fileName, size_t bytes, double stamp,
                                      DebugLog& log) {
    const std::string path = JournalPath(fileName);
    if (!fileSystem_.Exists(path)) return;
    // Without it, a crash between the new file's rename and the journal's removal would leave a
    // journal that goes on from a file no longer there, and a load could not tell whether that
    // file was replaced by us or by someone else.
    std::string entry;
    SaveJournal::AppendSuperseded(entry, bytes, stamp);
    int handle = -1;
    IoResult marked = fileSystem_.OpenForAppend(path, handle);
    if (marked) marked = WriteSyncAndClose(fileSystem_, handle, path, entry);
    if (!marked) log.LogWarning("Unable to mark " + path + " as folded: " + marked.error);
}

void SavedData::KeepJournalAside(const std::string& fileName, const std::string& why) {
    std::string keptPath;
    if (IoResult kept = KeepAsDamaged(fileSystem_, dataFolder_, SaveJournal::NameFor(fileName),
                                      clock_.UtcNowTicks(), keptPath);
        kept)
        log_.LogWarning(JournalPath(fileName) + " " + why + "; it was kept as " + keptPath);
    else
        log_.LogError(JournalPath(fileName) + " " + why + ", and could not be kept aside: " + kept.error);
}

namespace {

template <typename Record> bool SameRecord(const Record& a, const Record& b) {
    std::string first, second;
    DataFileFormat::SerializeTo(0, std::vector<Record>{a}, first);
    DataFileFormat::SerializeTo(0, std::vector<Record>{b}, second);
    return first == second;
}

// Lays the entries over `container` by id; true when that changed a record.
template <typename Record>
bool ApplyEntries(const std::vector<SaveJournal::Entry>& entries, DataContainer<Record>& container,
                  DebugLog& log, const std::string& path) {
    auto& list = container.data;
    // The entries read first, so that only the ids they name are looked for in the list: a
    // long history is walked once, not indexed whole.
    struct Change {
        double stamp = 0;
        std::vector<std::shared_ptr<Record>> put;
        std::vector<int> removed;
    };
    std::vector<Change> changes;
    changes.reserve(entries.size());
    std::unordered_map<int, size_t> at; // the ids the entries name, and where each is (first) in the list
    for (const SaveJournal::Entry& entry : entries) {
        Change change;
        if (entry.kind == 'P') {
            std::string error;
            auto records = DataFileFormat::Parse<Record>(entry.payload, error);
            if (!records) {
                log.LogError(path + ": an entry could not be read and was left out: " + error);
                continue;
            }
            change.stamp = records->lastSaveSinceEpoch;
            change.put = std::move(records->data);
            container.storage.insert(container.storage.end(), records->storage.begin(),
                                     records->storage.end());
        } else if (entry.kind == 'S' ||
                   !SaveJournal::ParseRemoved(entry.payload, change.stamp, change.removed)) {
            if (entry.kind != 'S') log.LogError(path + ": an entry could not be read and was left out");
            continue;
        }
        for (const auto& record : change.put)
            at.emplace(record->id, SIZE_MAX);
        for (int id : change.removed)
            at.emplace(id, SIZE_MAX);
        changes.push_back(std::move(change));
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (auto found = at.find(list[i]->id); found != at.end() && found->second == SIZE_MAX)
            found->second = i;
    std::unordered_set<int> removed;
    // Put in front, oldest first (the list gets them newest first), with their places by id; a
    // record removed again leaves an empty place.
    std::vector<std::shared_ptr<Record>> front;
    std::unordered_map<int, size_t> inFront;
    bool changed = false;
    auto put = [&](std::shared_ptr<Record> record) {
        const int id = record->id;
        if (auto found = inFront.find(id); found != inFront.end()) {
            changed |= !SameRecord(*front[found->second], *record);
            front[found->second] = std::move(record);
            return;
        }
        if (auto found = at.find(id); found != at.end() && found->second != SIZE_MAX && !removed.count(id)) {
            changed |= !SameRecord(*list[found->second], *record);
            list[found->second] = std::move(record);
            return;
        }
        inFront[id] = front.size();
        front.push_back(std::move(record));
        changed = true;
    };
    auto remove = [&](int id) {
        if (auto found = inFront.find(id); found != inFront.end()) {
            front[found->second] = nullptr;
            inFront.erase(found);
            changed = true;
        }
        if (auto found = at.find(id);
            found != at.end() && found->second != SIZE_MAX && removed.insert(id).second)
            changed = true;
    };
    for (Change& change : changes) {
        // A put of several new records keeps their order at the front.
        for (auto record = change.put.rbegin(); record != change.put.rend(); ++record)
            put(std::move(*record));
        for (int id : change.removed)
            remove(id);
        container.lastSaveSinceEpoch = std::max(container.lastSaveSinceEpoch, change.stamp);
    }
    if (!removed.empty())
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& r) { return removed.count(r->id) != 0; }),
                   list.end());
    front.erase(std::remove(front.begin(), front.end(), nullptr), front.end());
    list.insert(list.begin(), std::make_move_iterator(front.rbegin()), std::make_move_iterator(front.rend()));
    return changed;
}

} // namespace

template <typename Record>
void SavedData::ReplayJournal(const std::string& fileName, LocalFileState state, size_t recordBytes,
                              std::optional<DataContainer<Record>>& local) {
    Journal& journal = JournalOf(fileName);
    journal = Journal{};
    journal.recordBytes = recordBytes;
    journal.writtenBytes = recordBytes;
    journal.writtenStamp = local ? local->lastSaveSinceEpoch : 0;
    // Only over a file read whole may changes go on being appended; otherwise the next save is
    // whole, and keeps the file aside first.
    journal.appendable = state == LocalFileState::Clean && local.has_value();
    const std::string path = JournalPath(fileName);
    if (!fileSystem_.Exists(path)) return;
    std::string text;
    if (IoResult read = fileSystem_.ReadFile(path, text); !read) {
        log_.LogError("Unable to read " + path + ": " + read.error + " (it is left as it is)");
        journal.appendable = false;
        return;
    }
    const SaveJournal::Parsed parsed = SaveJournal::Parse(text);
    if (!parsed.hasHeader) {
        if (HoldsContent(text)) {
            KeepJournalAside(fileName, "is not a journal of this app");
        } else {
            fileSystem_.Remove(path); // an empty journal made just before a power cut
        }
        return;
    }
    if (!local) {
        KeepJournalAside(fileName, "goes on from a file that could not be read");
        journal.appendable = false;
        return;
    }
    const bool continuesFile =
        parsed.recordBytes == recordBytes && parsed.recordStamp == local->lastSaveSinceEpoch;
    if (!continuesFile && SaveJournal::SupersededBy(parsed, recordBytes, local->lastSaveSinceEpoch)) {
        // A whole save that was cut short before it removed the journal: the file is what it wrote.
        fileSystem_.Remove(path);
        return;
    }
    if (!continuesFile) {
        // Left behind by a whole save that was cut short before it removed the journal, its
        // changes are all in the file; anything else means the file was replaced meanwhile.
        DataContainer<Record> probe = *local;
        if (ApplyEntries(parsed.entries, probe, log_, path))
            KeepJournalAside(fileName, "does not go on from the file beside it");
        return;
    }
    if (parsed.tornTail) log_.LogWarning(path + " ends in a change cut short, which was left out.");
    if (parsed.damagedEntries)
        log_.LogError(path + ": " + std::to_string(parsed.damagedEntries) +
                      " changes were damaged and left out; the journal will be kept beside the next save");
    ApplyEntries(parsed.entries, *local, log_, path);
    journal.onDisk = true;
    journal.holdsChanges = !parsed.entries.empty() || !parsed.Clean();
    journal.keepAside = parsed.damagedEntries != 0;
    // After a torn or damaged line nothing more may be appended: the next save is whole.
    if (!parsed.Clean()) journal.appendable = false;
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
        Journal& journal = JournalOf(done.fileName);
        if (!save.saved) journal.appendable = false;
        if (done.outcome.fileBytes) journal.recordBytes = done.outcome.fileBytes;
        save.error = std::move(done.outcome.error);
        save.newest = stamps.empty();
        saves.push_back(std::move(save));
    }
    return saves;
}

// A file that doesn't exist counts as removed already and isn't logged. A failed removal is only
// logged; the caller isn't told.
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

// The owner pointer serves only as a key and is never dereferenced. Registering an owner twice
// makes two entries, and each unregister call removes the oldest one; the handler argument is
// ignored then.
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
                                                      const std::string&);                                   \
    template void SavedData::SaveInBackgroundUnchanged<Record>(const DataContainer<Record>&, double,         \
                                                               const std::string&);                          \
    template void SavedData::SaveChangeInBackground<Record>(                                                 \
        const DataContainer<Record>&, double, const std::string&, const std::vector<const Record*>&,         \
        const std::vector<int>&);
BL_SAVED_DATA_FOR(Exercise)
BL_SAVED_DATA_FOR(SavedExerciseSet)
BL_SAVED_DATA_FOR(Routine)
BL_SAVED_DATA_FOR(Session)
#undef BL_SAVED_DATA_FOR
