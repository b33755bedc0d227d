/*
 * Packs the app's data files into a zip with a manifest, and puts such an archive back. BackUp
 * does the packing; BackUpIfDue runs it at most once per local day and then prunes old automatic
 * backups. Restoring takes two calls: Check reads and judges the archive without writing, and
 * Restore takes what Check accepted, backs up the current data and switches the files as one set.
 * CompleteInterruptedRestore finishes or rolls back a switch that a stopped run left behind, so it
 * belongs before the data is loaded. Packing, checking and switching all go by the names in
 * ArchivedNames.
 */
#include "store/DataBackup.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

#include "data/DataFileFormat.h"
#include "data/DateTime.h"
#include "data/Exercise.h"
#include "data/FilePreferenceStore.h"
#include "data/Routine.h"
#include "data/SaveJournal.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "platform/Archive.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/NewFile.h"
#include "platform/WallClock.h"
#include "store/ChangeMemory.h"
#include "store/ExerciseManager.h"

namespace {

const std::string& SessionJournalName() {
    static const std::string name = SaveJournal::NameFor(ExerciseManager::sessionFile);
    return name;
}

constexpr std::string_view manifestTitle = "Brisk Lantern backup";
constexpr std::string_view archiveSuffix = ".zip";
constexpr const char* nothingChanged = " Nothing was changed.";

// The daily test, the pruning and the listing tell the kinds apart by these prefixes alone. None
// may be the beginning of another, and a changed prefix would hide the backups already made under
// the old one.
const char* PrefixOf(DataBackup::Kind kind) {
    switch (kind) {
    case DataBackup::Kind::ByHand:
        return "brisklantern-backup-";
    case DataBackup::Kind::Automatic:
        return "brisklantern-auto-";
    case DataBackup::Kind::BeforeRestore:
        return "brisklantern-before-restore-";
    }
    return "brisklantern-backup-";
}

DateTimeFields LocalFields(int64_t utcTicks) {
    return CivilTime::FieldsFromTicks(DateTime::FromLocalInstantTicks(utcTicks).Ticks());
}

// The format must take six integers in the order year, month, day, hour, minute, second. A longer
// result is cut at 47 characters.
std::string LocalStamp(int64_t utcTicks, const char* format) {
    const DateTimeFields f = LocalFields(utcTicks);
    char text[48];
    std::snprintf(text, sizeof text, format, f.year, f.month, f.day, f.hour, f.minute, f.second);
    return text;
}

// Gives none when the line is whole. Being readable is not enough: skipped records or adjusted
// values are reported too, with both counts and the first note. With 2 skipped and none adjusted,
// the text begins "2 records cannot be read and 0 values are out of range".
template <typename Record> std::optional<std::string> CheckDataLine(std::string_view line) {
    auto read = DataFileFormat::Read<Record>(line, line.size());
    if (!read.container) return read.error;
    if (read.IsWhole()) return std::nullopt;
    std::string why = std::to_string(read.skippedRecords) + " records cannot be read and " +
                      std::to_string(read.adjustedValues) + " values are out of range";
    if (!read.notes.empty()) why += " (" + read.notes.front() + ")";
    return why;
}

// Why the file would not load whole at start-up; none when it would.
std::optional<std::string> WhyNotWhole(const std::string& name, std::string_view bytes) {
    // An empty file loads as an empty one.
    if (!HoldsContent(bytes)) return std::nullopt;
    // Several lines, read as the store reads it.
    if (name == ChangeMemory::fileName) {
        if (ChangeMemory::Parse(bytes)) return std::nullopt;
        return std::string("it is not a memory of changes");
    }
    // A torn last change is what a killed run leaves; the load leaves it out and says so.
    if (name == SessionJournalName()) {
        if (SaveJournal::Parse(bytes).hasHeader) return std::nullopt;
        return std::string("it is not a journal of this app");
    }
    const std::string_view line = FirstLineOf(bytes);
    if (HoldsMoreThanFirstLine(bytes, line)) return std::string("it holds more than one line");
    if (const std::optional<DataFile> file = DataFileNamed(name))
        return VisitRecordType(*file,
                               [&](auto type) { return CheckDataLine<typename decltype(type)::type>(line); });
    std::map<std::string, FilePreferenceStore::Value> values;
    std::string error;
    if (!FilePreferenceStore::Parse(line, values, error)) return error;
    return std::nullopt;
}

// What a file the backup did not have is restored as: what loads like no file at all.
std::string EmptyFile(const std::string& name) {
    if (name == FilePreferenceStore::FileName) return FilePreferenceStore::Serialize({}) + "\n";
    // No changes beyond the restored sessions file; RemoveEmptyJournal takes it away.
    if (name == SessionJournalName()) return {};
    // Serves all four data files, which relies on an empty container being written alike whatever
    // its record type.
    return DataFileFormat::Serialize(DataContainer<Session>{}) + "\n";
}

struct Manifest {
    int format = 0;
    std::string created;
    std::vector<std::string> files;
};

// The title must be the very first line and the format at least 1. Without a format line the
// number stays 0 and the manifest is refused; without a created line the date is just empty.
std::optional<Manifest> ParseManifest(std::string_view text) {
    Manifest manifest;
    bool titled = false;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!titled) {
            if (line != manifestTitle) return std::nullopt;
            titled = true;
            continue;
        }
        // Splits at the first space only, so a value may hold spaces itself, as the created date
        // does. A line without a space is all key, with an empty value.
        const size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? "" : line.substr(space + 1);
        if (key == "format") {
            manifest.format = 0;
            for (const char c : value) {
                // The bound is tested before a digit is added, which rules out an overflow: 100000
                // may still take one more digit and becomes at most 1000009, and the digit after
                // that is refused.
                if (c < '0' || c > '9' || manifest.format > 100000) return std::nullopt;
                manifest.format = manifest.format * 10 + (c - '0');
            }
        } else if (key == "created") {
            manifest.created = value;
        } else if (key == "file") {
            manifest.files.emplace_back(value);
        }
        // Other lines are notes a later version may add.
    }
    if (!titled || manifest.format < 1) return std::nullopt;
    return manifest;
}

} // namespace

DataBackup::DataBackup(FileSystem& fileSystem, Archive& archive, std::string dataFolder, DebugLog& log,
                       const WallClock& clock)
    : fs_(fileSystem), archive_(archive), dataFolder_(std::move(dataFolder)), log_(log), clock_(clock) {}

const std::vector<std::string>& DataBackup::FileNames() {
    static const std::vector<std::string> names{ExerciseManager::routineFile, ExerciseManager::exerciseFile,
                                                ExerciseManager::savedExerciseSetFile,
                                                ExerciseManager::sessionFile, FilePreferenceStore::FileName};
    return names;
}

// A new data file is backed up, checked and restored only once it is named here. Archives made
// before that do not list it, and Check then has it restored in the form EmptyFile gives; the
// memory of changes is the exception and is left alone.
const std::vector<std::string>& DataBackup::ArchivedNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = FileNames();
        all.emplace_back(ChangeMemory::fileName);
        // A run that was killed leaves its last sessions there, and the day's first start backs
        // the folder up before it loads.
        all.emplace_back(SessionJournalName());
        return all;
    }();
    return names;
}

std::string_view DataBackup::NamePrefix(Kind kind) {
    return PrefixOf(kind);
}

// The date runs from year to second, padded with zeros, so names of one kind sort by local time. A
// backup made at 7:05:02 ends in "-070502.zip". Local time can step back, so the names alone do
// not prove which backup is older.
std::string DataBackup::ArchiveName(Kind kind, int64_t utcTicks) {
    return PrefixOf(kind) + LocalStamp(utcTicks, "%04d-%02d-%02d-%02d%02d%02d") + std::string(archiveSuffix);
}

// A file that does not read whole still goes in as it is, with a warning, so damaged data is at
// least copied. An unreadable file, or a failure to build the archive, make the folder or write
// the result, ends the call without a backup.
DataBackup::BackupResult DataBackup::BackUp(const std::string& folder, Kind kind) {
    BackupResult result;
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.message = "No backup was made: " + why + ".";
        log_.LogError(result.message);
        return result;
    };
    const int64_t now = clock_.UtcNowTicks();
    std::vector<ArchiveEntry> entries;
    std::string manifest = std::string(manifestTitle) + "\nformat " + std::to_string(manifestFormat) +
                           "\ncreated " + LocalStamp(now, "%04d-%02d-%02d %02d:%02d:%02d") + "\n";
    for (const std::string& name : ArchivedNames()) {
        const std::string path = dataFolder_ + "/" + name;
        // A missing file is left out of the entries and the manifest alike. Check refuses an
        // archive in which the two disagree.
        if (!fs_.Exists(path)) continue;
        ArchiveEntry entry{name, {}};
        if (IoResult read = fs_.ReadFile(path, entry.bytes); !read)
            return fail("cannot read " + path + " (" + read.error + ")");
        if (std::optional<std::string> why = WhyNotWhole(name, entry.bytes)) {
            result.notWhole.push_back(name);
            log_.LogWarning(path + " goes into the backup as it is, but does not read whole: " + *why);
        }
        manifest += "file " + name + "\n";
        entries.push_back(std::move(entry));
    }
    // Last, so an archive cut short anywhere lacks it.
    entries.push_back({manifestName, manifest});

    const int64_t unixSeconds = (now - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
    Archive::WriteResult archive = archive_.Write(entries, unixSeconds);
    if (!archive.bytes) return fail("the archive could not be made (" + archive.error + ")");
    // The folder is touched only now that the archive is complete in memory, so a failure before
    // this point leaves nothing new on disk.
    if (IoResult made = CreateDirectoriesDurably(fs_, folder); !made)
        return fail("the folder " + folder + " cannot be made (" + made.error + ")");
    // Two backups within one second keep apart, and a file that took the name meanwhile stays.
    const std::string name = ArchiveName(kind, now);
    // The path really used comes back in result.path. It can differ from `name` when that was
    // taken, so the message and BackUpIfDue read the path and do not build it again.
    if (IoResult written = WriteNewFileAtomically(fs_, folder, name, *archive.bytes, result.path); !written)
        return fail("cannot write " + folder + "/" + name + " (" + written.error + ")");
    result.ok = true;
    result.message = "Backed up to " + result.path + ".";
    if (!result.notWhole.empty()) {
        std::string files;
        for (const std::string& file : result.notWhole)
            files += (files.empty() ? "" : ", ") + file;
        result.message +=
            " " + files + " did not read whole; " + (result.notWhole.size() == 1 ? "it is" : "they are") +
            " in the backup as on disk, but the backup can only be restored once that is mended.";
    }
    log_.Log(result.message);
    return result;
}

// None means that nothing was due: there is no data file yet, or today's automatic backup exists.
// A failed backup is returned to the caller and prunes nothing, so the older backups stay.
std::optional<DataBackup::BackupResult> DataBackup::BackUpIfDue() {
    const bool anyData = std::any_of(FileNames().begin(), FileNames().end(), [this](const std::string& name) {
        return fs_.Exists(dataFolder_ + "/" + name);
    });
    if (!anyData) return std::nullopt;
    const std::string folder = BackupsFolder();
    RemoveStaleTempFiles(fs_, folder);
    // The ten characters after the prefix are the year, month and day. Without the time, any
    // automatic backup of the same local day matches.
    const std::string today = ArchiveName(Kind::Automatic, clock_.UtcNowTicks())
                                  .substr(0, std::string_view(PrefixOf(Kind::Automatic)).size() + 10);
    for (const std::string& entry : fs_.ListDirectory(folder))
        if (entry.starts_with(today) && entry.ends_with(archiveSuffix)) return std::nullopt;
    BackupResult result = BackUp(folder, Kind::Automatic);
    if (result.ok) PruneAutomatic(result.path.substr(folder.size() + 1));
    return result;
}

// Gives each name in `present` exactly once, oldest first. If A, B and C are present and the order
// file lists C and then A, the result is B, C, A.
std::vector<std::string> DataBackup::AutomaticOrder(const std::set<std::string>& present) {
    const std::string folder = BackupsFolder();
    // Those the order file does not name were made before it was kept (or it was lost): older
    // than any it names, and among themselves as their names sort.
    std::vector<std::string> listed;
    std::string text;
    if (fs_.Exists(folder + "/" + automaticOrderName) &&
        fs_.ReadFile(folder + "/" + automaticOrderName, text)) {
        std::string_view rest = text;
        while (!rest.empty()) {
            const size_t end = std::min(rest.find('\n'), rest.size());
            const std::string line(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
            // The file's title line and the names of backups since removed drop out here, as they
            // are not in `present`. A name listed twice counts at its first place.
            if (present.count(line) && std::find(listed.begin(), listed.end(), line) == listed.end())
                listed.push_back(line);
        }
    }
    std::vector<std::string> order;
    for (const std::string& name : present)
        if (std::find(listed.begin(), listed.end(), name) == listed.end()) order.push_back(name);
    order.insert(order.end(), listed.begin(), listed.end());
    return order;
}

// `keep` is the backup just made. It is held out of the sorting and put last, so it counts as the
// newest even if the clock was set back and its name sorts before the others.
void DataBackup::PruneAutomatic(const std::string& keep) {
    const std::string folder = BackupsFolder();
    std::set<std::string> present;
    for (const std::string& entry : fs_.ListDirectory(folder))
        if (entry.starts_with(PrefixOf(Kind::Automatic)) && entry.ends_with(archiveSuffix) && entry != keep)
            present.insert(entry);
    std::vector<std::string> order = AutomaticOrder(present);
    order.push_back(keep);

    // If 10 were to be kept, 12 backups would give 2 to remove. The comparison comes first because
    // the sizes are unsigned, and with fewer backups than the limit the subtraction would wrap
    // round to a huge count.
    const size_t removedCount = order.size() > static_cast<size_t>(automaticBackupsKept)
                                    ? order.size() - static_cast<size_t>(automaticBackupsKept)
                                    : 0;
    std::string orderText = std::string(manifestTitle) + "s made automatically, oldest first\n";
    for (size_t i = removedCount; i < order.size(); ++i)
        orderText += order[i] + "\n";
    // Written before anything goes: should a removal not happen, the next prune finds that
    // backup unnamed, so among the oldest. Without the order the new backup would count as the
    // oldest next time, so then nothing is removed.
    if (IoResult written = WriteFileAtomically(fs_, folder, automaticOrderName, orderText); !written) {
        log_.LogWarning("Unable to note the order of the automatic backups, so none was removed: " +
                        written.error);
        return;
    }
    for (size_t i = 0; i < removedCount; ++i) {
        const std::string path = folder + "/" + order[i];
        if (IoResult removed = fs_.Remove(path); !removed)
            log_.LogWarning("Unable to remove the old backup " + path + ": " + removed.error);
        else
            log_.Log("Removed the old backup " + path);
    }
}

// Writes nothing but the log. The tests go from the outside in, from the file through the zip and
// the manifest to each data file, so the message names the first thing that stops the restore. An
// archive is returned only when all of them pass.
DataBackup::CheckResult DataBackup::Check(const std::string& archivePath) {
    CheckResult result;
    auto refuse = [&](const std::string& why) {
        result.archive.reset();
        result.message = "Not restored: " + why + "." + nothingChanged;
        log_.LogWarning(result.message);
        return result;
    };
    std::string bytes;
    if (!fs_.Exists(archivePath)) return refuse("there is no file " + archivePath);
    if (IoResult read = fs_.ReadFile(archivePath, bytes); !read)
        return refuse("cannot read " + archivePath + " (" + read.error + ")");
    const std::vector<std::string>& known = ArchivedNames();
    auto wanted = [&known](std::string_view name) {
        return name == manifestName || std::find(known.begin(), known.end(), name) != known.end();
    };
    Archive::ReadResult read = archive_.Read(bytes, wanted);
    // A zip begins with its first entry's header and ends with its directory: a file that begins
    // like one but cannot be read as one lost its end.
    const bool beginsAsZip = std::string_view(bytes).starts_with("PK\x03\x04");
    // Swapping with an empty string gives the memory back, which clear() need not do, so the
    // packed bytes are not held while the unpacked files are checked. beginsAsZip looks at them
    // and so had to be taken before.
    std::string().swap(bytes);
    if (!read.recognised && beginsAsZip)
        return refuse(archivePath + " is damaged (it is cut short, or its end is broken: " + read.error +
                      ")");
    if (!read.recognised) return refuse(archivePath + " is not a zip archive (" + read.error + ")");
    if (!read.ok) return refuse(archivePath + " is damaged (" + read.error + ")");

    std::map<std::string, std::string> entries;
    for (ArchiveEntry& entry : read.entries)
        if (!entries.emplace(entry.name, std::move(entry.bytes)).second)
            return refuse(archivePath + " is damaged (it holds " + entry.name + " twice)");
    auto manifestEntry = entries.find(manifestName);
    if (manifestEntry == entries.end())
        return refuse(archivePath + " is not a Brisk Lantern backup (it has no " + manifestName + ")");
    const std::optional<Manifest> manifest = ParseManifest(manifestEntry->second);
    if (!manifest)
        return refuse(archivePath + " is not a Brisk Lantern backup (its " + manifestName +
                      " is not one this app wrote)");
    if (manifest->format > manifestFormat)
        return refuse(archivePath + " was made by a newer version of Brisk Lantern");

    CheckedArchive checked{archivePath, manifest->created, {}};
    // Each known name gets its contents here, from the archive or as an empty file, so that no
    // current file stays behind among the restored ones. Just a memory of changes that the archive
    // lacks is left out.
    for (const std::string& name : known) {
        const bool listed =
            std::find(manifest->files.begin(), manifest->files.end(), name) != manifest->files.end();
        auto entry = entries.find(name);
        if (listed != (entry != entries.end()))
            return refuse(archivePath + " is damaged (" + name +
                          (listed ? " is listed but missing" : " is there but not listed") + ")");
        if (!listed) {
            // Not there: the memory here stays as it is.
            if (name != ChangeMemory::fileName) checked.files.push_back({name, EmptyFile(name)});
            continue;
        }
        // BackUp only warns when this same test fails; here it refuses. A backup holding a damaged
        // file is therefore made and kept, but cannot be restored as it is.
        if (std::optional<std::string> why = WhyNotWhole(name, entry->second))
            return refuse(archivePath + " is damaged (" + name + ": " + *why + ")");
        checked.files.push_back({name, std::move(entry->second)});
    }
    result.message = "The backup " + archivePath + " of " + manifest->created + " can be restored.";
    result.archive = std::move(checked);
    return result;
}

// Takes only what Check accepted, since the contents are not looked at again. There are three
// outcomes: ok; not ok with nothing changed; and not ok with folderUnusable set, when the switch
// took effect but could not be finished and waits for the next start.
DataBackup::RestoreResult DataBackup::Restore(const CheckedArchive& archive) {
    RestoreResult result;
    // Has to succeed before a data file is touched: once the switch is committed, the data it
    // replaces lives on in this archive.
    const BackupResult before = BackUp(BackupsFolder(), Kind::BeforeRestore);
    if (!before.ok) {
        result.message = "Not restored: the current data could not be backed up first (" + before.message +
                         ")." + nothingChanged;
        log_.LogError(result.message);
        return result;
    }
    result.beforeRestorePath = before.path;
    FileSetSwitch fileSwitch(fs_, dataFolder_, ArchivedNames());
    FileSetSwitch::Result switched = fileSwitch.Replace(archive.files);
    // An error before the commit leaves the old files in force, so the restore simply did not
    // happen. After the commit the restored files already count, and the error is handled below.
    if (!switched.io && !switched.committed) {
        result.message = "Not restored: the restored files could not be written (" + switched.io.error +
                         ")." + nothingChanged;
        log_.LogError(result.message);
        return result;
    }
    // The switch was committed but stopped before its end, so it is tried once more at once. If
    // that fails too, the next start has to finish it. If it reports a roll back, the old data is
    // in force again, and otherwise the restore goes on as a success.
    if (!switched.io) {
        FileSetSwitch::Recovery recovery = FileSetSwitch::Recovery::Nothing;
        if (IoResult finished = fileSwitch.CompleteInterrupted(recovery); !finished) {
            result.folderUnusable = true;
            result.message = "The restore could not be finished (" + switched.io.error +
                             "); it will be finished at the next start. The data as it was before is in " +
                             before.path + ".";
            log_.LogError(result.message);
            return result;
        }
        if (recovery == FileSetSwitch::Recovery::RolledBack) {
            result.message = "Not restored: the restored files could not be written (" + switched.io.error +
                             ")." + nothingChanged;
            log_.LogError(result.message);
            return result;
        }
    }
    RemoveEmptyJournal();
    result.ok = true;
    result.message = "Restored the backup of " + archive.created + " from " + archive.path +
                     ". The data as it was before is in " + before.path + ".";
    log_.Log(result.message);
    return result;
}

// False means that the folder could not be brought to one consistent state. True with an empty
// message means there was nothing to finish; true with a message means a switch was rolled back or
// completed just now.
bool DataBackup::CompleteInterruptedRestore(std::string& message) {
    FileSetSwitch fileSwitch(fs_, dataFolder_, ArchivedNames());
    FileSetSwitch::Recovery recovery = FileSetSwitch::Recovery::Nothing;
    message.clear();
    if (IoResult finished = fileSwitch.CompleteInterrupted(recovery); !finished) {
        message = "The data folder " + dataFolder_ +
                  " holds a restore that was interrupted and cannot be finished (" + finished.error +
                  "), so the app does not start on it.";
        log_.LogError(message);
        return false;
    }
    if (recovery == FileSetSwitch::Recovery::RolledBack) {
        message = "A restore was interrupted before it took effect; the data is as it was before it.";
        log_.LogWarning(message);
    } else if (recovery == FileSetSwitch::Recovery::Completed) {
        message = "A restore was interrupted after it took effect; it is finished now.";
        log_.LogWarning(message);
    }
    // Restore does this too, but a run stopped after its switch and before that call leaves the
    // empty journal for this start to remove.
    RemoveEmptyJournal();
    return true;
}

void DataBackup::RemoveEmptyJournal() {
    // A switch only replaces files: a backup without a journal restores an empty one, so that
    // none made since is laid over the restored sessions. Empty, it is no journal; the load
    // would remove it too.
    const std::string path = dataFolder_ + "/" + SessionJournalName();
    std::string bytes;
    if (fs_.Exists(path) && fs_.ReadFile(path, bytes) && bytes.empty()) fs_.Remove(path);
}

// In doubt the answer is yes: a backup that cannot be read counts as a trace, because it might
// hold the file. The app's own backups folder is searched for automatic and before-restore
// archives; backups made by hand are not looked at.
bool DataBackup::HoldsTraceOf(const std::string& fileName) {
    // "name", "name.damaged-...", ".name.brisklantern-tmp", ".name.brisklantern-staged".
    const std::string hidden = "." + fileName + ".";
    for (const std::string& entry : fs_.ListDirectory(dataFolder_))
        if (entry.starts_with(fileName) || entry.starts_with(hidden)) return true;
    const std::string folder = BackupsFolder();
    for (const std::string& entry : fs_.ListDirectory(folder)) {
        if (!entry.ends_with(archiveSuffix) || !(entry.starts_with(PrefixOf(Kind::Automatic)) ||
                                                 entry.starts_with(PrefixOf(Kind::BeforeRestore))))
            continue;
        std::string bytes;
        if (IoResult read = fs_.ReadFile(folder + "/" + entry, bytes); !read) return true;
        // Only the names are wanted: nothing is inflated.
        const Archive::ReadResult archive = archive_.Read(bytes, [](std::string_view) { return false; });
        if (!archive.ok) return true;
        if (std::find(archive.names.begin(), archive.names.end(), fileName) != archive.names.end())
            return true;
    }
    return false;
}

// The automatic backups keep the order that pruning uses, while the others are sorted by file
// time. Sorting them all together by time could put an automatic backup in a different place from
// the one pruning gives it, so the two groups are ordered apart and then merged.
std::vector<DataBackup::Listing> DataBackup::ListBackups(const std::string& documentsFolder) {
    struct Found {
        Listing listing;
        int64_t made = 0; // when it was made, as far as known
    };
    // Without the prefix, the names of different kinds compare by their date and time. The result
    // points into the name held by `f`, so it must not outlive it.
    const auto stampOf = [](const Found& f) {
        return std::string_view(f.listing.name).substr(std::string_view(PrefixOf(f.listing.kind)).size());
    };
    // Within one tick of the file times (they are coarse) and one second of the names, an
    // automatic backup was made first (at start-up) and a restore's last (just before it).
    const auto kindOrder = [](Kind kind) {
        return kind == Kind::Automatic ? 0 : kind == Kind::ByHand ? 1 : 2;
    };
    // Newer first: by the time, then by the date in the name, then by kind, then by name.
    const auto newer = [&](const Found& a, const Found& b) {
        if (a.made != b.made) return a.made > b.made;
        if (stampOf(a) != stampOf(b)) return stampOf(a) > stampOf(b);
        if (a.listing.kind != b.listing.kind) return kindOrder(a.listing.kind) > kindOrder(b.listing.kind);
        return a.listing.name < b.listing.name;
    };
    // A file whose time cannot be read counts as 0, the oldest, so it sinks in the list but still
    // appears.
    const auto madeAt = [this](const std::string& path) {
        int64_t time = 0;
        return fs_.ModifiedAt(path, time) ? time : 0;
    };

    std::vector<Found> others;
    std::set<std::string> automatic;
    const std::string folder = BackupsFolder();
    if (!documentsFolder.empty())
        for (const std::string& entry : fs_.ListDirectory(documentsFolder))
            if (entry.starts_with(PrefixOf(Kind::ByHand)) && entry.ends_with(archiveSuffix))
                others.push_back({{documentsFolder + "/" + entry, entry, Kind::ByHand}, 0});
    for (const std::string& entry : fs_.ListDirectory(folder)) {
        if (!entry.ends_with(archiveSuffix)) continue;
        if (entry.starts_with(PrefixOf(Kind::Automatic)))
            automatic.insert(entry);
        else if (entry.starts_with(PrefixOf(Kind::BeforeRestore)))
            others.push_back({{folder + "/" + entry, entry, Kind::BeforeRestore}, 0});
    }
    for (Found& found : others)
        found.made = madeAt(found.listing.path);
    std::sort(others.begin(), others.end(), newer);

    // The automatic ones in the order pruning keeps them, newest first. None was made later than
    // the one made after it, so a time the clock put ahead is taken back to that one's.
    std::vector<Found> automaticNewestFirst;
    const std::vector<std::string> order = AutomaticOrder(automatic);
    int64_t before = INT64_MAX;
    for (auto name = order.rbegin(); name != order.rend(); ++name) {
        Found found{{folder + "/" + *name, *name, Kind::Automatic}, 0};
        // `before` carries the smallest time met so far, from the newest backup to the oldest:
        // times of 50, 70 and 40 become 50, 50 and 40. The times then never rise along the list,
        // as the merge below expects.
        found.made = before = std::min(madeAt(found.listing.path), before);
        automaticNewestFirst.push_back(std::move(found));
    }

    // Merged, so the automatic ones keep their order among the others.
    std::vector<Listing> listings;
    size_t a = 0, o = 0;
    while (a < automaticNewestFirst.size() || o < others.size()) {
        // Takes the newer of the two front entries, or whatever group is left once the other is
        // used up. The sizes are tested before `newer` is called, so neither list is read past its
        // end.
        const bool takeAutomatic = o == others.size() || (a < automaticNewestFirst.size() &&
                                                          newer(automaticNewestFirst[a], others[o]));
        listings.push_back(
            std::move(takeAutomatic ? automaticNewestFirst[a++].listing : others[o++].listing));
    }
    return listings;
}
