#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataContainer.h"
#include "data/DurableFile.h"
#include "data/SaveWriter.h"

class CloudProvider;
class DebugLog;
class FileSystem;
class WallClock;

// Reads and writes one data file of the app's data folder, and asks the cloud provider for its
// cloud copy. Saves are atomic: the old file stays whole until the new one is complete. A local
// file that could not be read or parsed, or was read only in part, is moved aside under a dated
// name before the first save that would replace it, so no record of the user's is ever silently
// overwritten (DurableFile).
//
// Saves come in three kinds: Save writes before it returns; SaveInBackground copies the records
// and hands them to the writer (SaveWriter), whose outcomes TakeFinishedSaves gives back;
// SaveChangeInBackground hands the writer only what changed, which it appends to the journal
// beside the file (SaveJournal) with one sync. A load lays the journal over the file by id.
// Writing the file whole folds the journal in and removes it: FileOfRecordRewritten is the one
// place where a file of record is known to have been written. Each file is touched by one
// thread at a time: whatever reads or writes a file here on the calling thread first waits for
// the writer to finish.
//
// The files themselves keep the one-line format of record; only this class reads the journals.
//
// It does not choose between the local and the cloud copy; the store does (LoadData).
class SavedData {
  public:
    // How the local file was read, which tells the store what the loaded records can be trusted
    // for. A repair that removes references to records of this file (ids that name nothing)
    // must run only over a Clean or Absent file: in a Partial or Damaged one the records it
    // would look for may just be unreadable, and they are still in the kept file.
    enum class LocalFileState {
        Absent,  // no file, or nothing in it: a new, empty container is right
        Clean,   // every record read as written
        Partial, // read, but `skippedRecords` records were left out or `adjustedValues` values
                 // clamped (DataFileFormat); `local` holds the rest
        Damaged, // not read at all (unreadable, not a regular file, too large, not a data
                 // file); `local` is absent
    };
    struct LocalFileStatus {
        LocalFileState state = LocalFileState::Absent;
        size_t skippedRecords = 0;
        size_t adjustedValues = 0;
        // Ids of the records left out, where they could be read: give no new record one of them.
        std::vector<int> skippedIds;
    };
    template <typename Record> struct LoadResult {
        std::optional<DataContainer<Record>> local;
        std::optional<DataContainer<Record>> cloud;
        bool stillDownloading = false;
        // Partial and Damaged files, and files with more than one line, are kept beside the
        // next save (IsKeptAsDamaged).
        LocalFileStatus localStatus;
    };
    using DocumentUpdateHandler = std::function<void(const std::vector<std::string>& fileNames)>;

    // Where SaveInBackground writes: on a writer thread (the app's frames), or at once on the
    // calling thread (runs that must repeat step for step).
    using Writes = SaveWriter::Mode;

    SavedData(FileSystem& fileSystem, std::string dataFolder, CloudProvider& cloud, DebugLog& log,
              const WallClock& clock, Writes writes = Writes::CallingThread);
    // Writes what is still handed over first.
    ~SavedData();
    SavedData(const SavedData&) = delete;
    SavedData& operator=(const SavedData&) = delete;

    const std::string& DataFolder() const { return dataFolder_; }
    std::string PathOf(const std::string& fileName) const { return dataFolder_ + "/" + fileName; }

    template <typename Record> LoadResult<Record> Load(const std::string& fileName);
    // Returns false (after logging why) when the file was left as it was.
    template <typename Record> bool Save(const DataContainer<Record>& data, const std::string& fileName);
    // Why the last save that returned false failed, in a few words.
    const std::string& LastSaveError() const { return lastSaveError_; }

    // Copies the records, stamped `lastSaveSinceEpoch`, and has the writer save them whole (which
    // folds the journal in); returns at once. Saves of one file reach the disk in order; of
    // several waiting, only the newest. Each rewrite of the file of record hands the text it got to
    // the cloud provider (PutCloudText), from the thread that wrote it.
    template <typename Record>
    void SaveInBackground(const DataContainer<Record>& data, double lastSaveSinceEpoch,
                          const std::string& fileName);
    // As SaveInBackground, but the writer reads `data` where it stands instead of a copy (on a
    // long history the copy is a fifth of the app's memory): nothing may change or free `data`
    // until WaitForSaves has returned, so only a caller that waits for the save at once uses it.
    template <typename Record>
    void SaveInBackgroundUnchanged(const DataContainer<Record>& data, double lastSaveSinceEpoch,
                                   const std::string& fileName);
    // One change of the file, `data` as it stands after it: the records `put` (new ones, which
    // the change put at the front of the list, or changed ones) and the ids `removed`. Only they
    // are copied and handed over, to be appended to the journal. When the journal cannot take
    // the change (no journal continues the file as it is on disk, a save of the file failed, or
    // the journal has grown past FoldBound) the file is saved whole instead, as SaveInBackground.
    template <typename Record>
    void SaveChangeInBackground(const DataContainer<Record>& data, double lastSaveSinceEpoch,
                                const std::string& fileName, const std::vector<const Record*>& put,
                                const std::vector<int>& removed);
    // Whether the file's journal holds changes (or soon will): saving the file whole folds them
    // in, and only then does the file alone hold all its records.
    bool JournalHoldsChanges(const std::string& fileName) const;
    // How long a journal grows before a change folds it: long enough that the whole writes it
    // spares outweigh the one it costs, short enough to be read quickly at the next start.
    static size_t FoldBound(size_t recordBytes) { return std::max<size_t>(256u << 10, recordBytes / 16); }
    struct FinishedSave {
        std::string fileName;
        double lastSaveSinceEpoch = 0; // the stamp it was handed over with
        bool saved = false;
        std::string error; // why, in a few words, when not saved
        // No later save of the file was handed over before this one finished.
        bool newest = false;
    };
    // The background saves finished since the last call, in the order they finished; what they
    // logged goes to the debug log now.
    std::vector<FinishedSave> TakeFinishedSaves();
    void WaitForSaves() const { writer_.WaitUntilIdle(); }
    bool SavesInFlight() const { return writer_.Busy(); }
    // The cloud copy's text (or any text that is not the local file): absent when empty or
    // damaged; records that cannot be read are left out. Everything is logged.
    template <typename Record> std::optional<DataContainer<Record>> TryDeserializing(std::string_view text);

    void RemoveFile(const std::string& fileName);

    // A small file of the store's own beside the data files, read whole; none when absent or
    // unreadable (logged).
    std::optional<std::string> LoadText(const std::string& fileName);
    // Written atomically by the writer, like the data files, and kept as its cloud copy too.
    void SaveTextInBackground(const std::string& fileName, std::string text);
    // The provider's copy of a named file (a data file, a copy of one, or the store's own), and
    // whether it is still on its way.
    std::string CloudText(const std::string& fileName);
    bool CloudStillDownloading(const std::string& fileName);

    // Handlers are told which files' cloud copies changed. `owner` identifies a handler for
    // removal.
    void RegisterDocumentUpdateEvent(const void* owner, DocumentUpdateHandler handler, bool doRegister);
    bool HasDocumentUpdateHandler(const void* owner) const;

    // Whether the local file holds something a save would lose (it could not be read or parsed,
    // was read in part, or has content after its first line) and has not been moved aside yet.
    bool IsKeptAsDamaged(const std::string& fileName) const;

  private:
    void OnCloudFilesUpdated(const std::vector<std::string>& fileNames);
    DurableFile& File(const std::string& fileName);

    // What is known of a file's journal. The frame's half is only used by the calling thread;
    // the writer's half by the writer's jobs of that file, and by the calling thread while no
    // save is under way.
    struct Journal {
        // The frame's.
        bool appendable = false; // the next change may go to the journal
        bool holdsChanges = false;
        size_t handedBytes = 0; // entries handed over since the last whole save
        size_t recordBytes = 0; // the file of record's size, as last heard
        // The writer's.
        bool onDisk = false;     // a journal continuing the file of record is on disk
        bool broken = false;     // a save failed: nothing is appended until a whole save succeeds
        bool keepAside = false;  // the journal holds damaged lines: kept, not removed, at the fold
        size_t writtenBytes = 0; // the file of record as last written or read
        double writtenStamp = 0;
    };
    // Makes a file's whole line into `buffer` a piece of at least `pieceSize` bytes at a time,
    // handing each to `put` (DataFileFormat::WriteLineInPieces).
    using LineWriter = std::function<bool(std::string& buffer, size_t pieceSize,
                                          const std::function<bool(std::string_view piece)>& put)>;
    // What waits for the writer, per file: a whole save (its text made on the writer) and the
    // changes handed over after it. Under outgoingMutex_.
    struct Outgoing {
        LineWriter whole;
        double wholeStamp = 0;
        std::string entries;
    };
    Journal& JournalOf(const std::string& fileName) { return journals_[fileName]; }
    std::string JournalPath(const std::string& fileName) const;
    // Hands the writer a whole save of the file, whose text `whole` makes on the writer.
    void HandOverWhole(const std::string& fileName, double lastSaveSinceEpoch, LineWriter whole);
    // Writes the file whole, atomically, with the line `whole` makes in `buffer`, stamped `stamp`;
    // on success its size is `bytes` and FileOfRecordRewritten has run. Unless the cloud provider
    // keeps a copy of the text, the text is written a piece at a time and never held whole.
    bool WriteWhole(const std::string& fileName, DurableFile& file, Journal& journal, const LineWriter& whole,
                    double stamp, std::string& buffer, DebugLog& log, int64_t utcNowTicks, size_t& bytes);
    // Submits the writer's job that takes what is outgoing for the file and writes it.
    void SubmitFlush(const std::string& fileName, double lastSaveSinceEpoch);
    SaveWriter::Outcome Flush(const std::string& fileName, DurableFile& file, Journal& journal, DebugLog& log,
                              int64_t utcNowTicks);
    // The file of record now holds `bytes`, written whole: the journal's changes are in it. Every
    // whole write of a file ends here (a fold, a save, a resave of a cloud copy), on the thread
    // that wrote it, with nothing of the frame's touched: whatever must follow a rewrite of the
    // file of record (a copy of it elsewhere) belongs here.
    // `text` is the file's text where it was made whole, which goes to the cloud provider; else null.
    void FileOfRecordRewritten(const std::string& fileName, Journal& journal, size_t bytes, std::string* text,
                               double stamp, DebugLog& log, int64_t utcNowTicks);
    // After reading the file of record (`local`, `recordBytes` long): lays the journal over it.
    template <typename Record>
    void ReplayJournal(const std::string& fileName, LocalFileState state, size_t recordBytes,
                       std::optional<DataContainer<Record>>& local);
    void KeepJournalAside(const std::string& fileName, const std::string& why);
    // Before the file is written whole: notes in its journal (if there is one) which file is about
    // to replace the one it goes on from.
    void MarkJournalSuperseded(const std::string& fileName, size_t bytes, double stamp, DebugLog& log);

    FileSystem& fileSystem_;
    std::string dataFolder_;
    CloudProvider& cloud_;
    DebugLog& log_;
    const WallClock& clock_;
    std::map<std::string, DurableFile> files_;
    std::string lastSaveError_;
    std::vector<std::pair<const void*, DocumentUpdateHandler>> handlers_;
    // Reused between saves and loads, so repeated saves of a large file do not allocate;
    // dropped after an operation that grew them past these sizes.
    static constexpr size_t RetainedSaveBuffer = 64u << 20;
    static constexpr size_t RetainedReadBuffer = 64u << 20;
    // Files from this size on are read a piece at a time, where their kind allows it.
    static constexpr size_t PiecedFileSize = 16u << 20;
    // Written a piece at a time, a long file costs its writer this much memory, not its size.
    static constexpr size_t WrittenPieceSize = 1u << 20;
    std::string saveBuffer_;
    std::string readBuffer_;
    std::string writerBuffer_; // the writer's own
    // Per file, the stamps of its background saves not finished yet, by ticket; a save that a
    // newer one replaced never finishes, and goes with the next that does.
    std::map<std::string, std::map<uint64_t, double>> stampsInFlight_;
    std::map<std::string, Journal> journals_;
    std::mutex outgoingMutex_;
    std::map<std::string, Outgoing> outgoing_;
    // Last: the writer's jobs use the files above, so it stops (after its last write) first.
    SaveWriter writer_;
};
