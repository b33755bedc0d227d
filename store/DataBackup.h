#pragma once

// Backups of the user's data: one zip archive holding the four data files and the preference
// file as they are on disk, and a list saying what it is ("brisklantern-backup.txt", written
// last). Archives are named with the local date and time they were made; one never replaces a
// file of its name, however new, but takes the next free one (-2, -3, ...).
//  - by hand: into a folder the caller names (the user's documents folder)
//  - automatically: once a day, into the data folder's "backups" folder, the seven made last
//    kept (by the order they were made, which a clock set back does not change)
//  - before every restore: into "backups" too, never removed by the app
// The memory of changes and deletes that keeps the data in step with other devices goes with the
// files when there is one, so that a restore brings back the records together with what this
// device knew of them then. An archive without one leaves the memory in the folder as it is: a
// memory begun afresh would meet the other devices' copies as a stranger and take their records
// sharing an id for different ones.
// A restore reads an archive, checks every file the way start-up reads it (each must read
// whole, with nothing left out or changed), refuses anything else with a message and changes
// nothing then; otherwise it backs up the current data first and replaces the five files as a
// whole (FileSetSwitch), so a crash leaves either the old data or the new one. A file the
// backup did not have (never saved) is restored as an empty one.
//
// It works on files only: the caller makes sure nothing else writes them meanwhile (the store's
// pending saves written first, nothing saved afterwards until the store is loaded again).
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/FileSetSwitch.h"

class Archive;
class DebugLog;
class FileSystem;
class WallClock;

class DataBackup {
  public:
    static constexpr const char* backupsFolderName = "backups";
    static constexpr const char* manifestName = "brisklantern-backup.txt";
    static constexpr int manifestFormat = 1;
    static constexpr int automaticBackupsKept = 7;
    // In the backups folder: the automatic backups in the order they were made, oldest first.
    // Their names carry the clock's date, which a clock set back makes a poor guide to age.
    static constexpr const char* automaticOrderName = "automatic-backups.txt";

    enum class Kind { ByHand, Automatic, BeforeRestore };

    struct BackupResult {
        bool ok = false;
        std::string path;    // the archive written
        std::string message; // for the user: where it went, or why not
        // Files that did not read whole: they are in the archive as they were, but an archive
        // holding one cannot be restored until it is mended.
        std::vector<std::string> notWhole;
    };

    // What a checked archive holds, ready to be switched in.
    struct CheckedArchive {
        std::string path;
        std::string created; // as the archive's list gives it
        std::vector<FileSetSwitch::NewFile> files;
    };
    struct CheckResult {
        std::optional<CheckedArchive> archive; // absent: refused, `message` says why
        std::string message;
    };

    struct RestoreResult {
        bool ok = false;
        std::string message;
        std::string beforeRestorePath; // the backup of the data as it was
        // The switch was interrupted after its commit point and could not be finished: the
        // folder must not be used (nor saved into) until CompleteInterruptedRestore succeeds.
        bool folderUnusable = false;
    };

    struct Listing {
        std::string path;
        std::string name;
        Kind kind = Kind::ByHand;
    };

    DataBackup(FileSystem& fileSystem, Archive& archive, std::string dataFolder, DebugLog& log,
               const WallClock& clock);

    std::string BackupsFolder() const { return dataFolder_ + "/" + backupsFolderName; }

    // Writes an archive of the files as they are now into `folder` (created when missing).
    BackupResult BackUp(const std::string& folder, Kind kind);
    // The automatic backup: made when the data folder holds data and no automatic backup was
    // made today (local date); then only the seven made last are kept, the new one always among
    // them. None when nothing was due.
    std::optional<BackupResult> BackUpIfDue();

    // Reads and checks an archive; changes nothing.
    CheckResult Check(const std::string& archivePath);
    // Backs up the current data, then switches the checked files in.
    RestoreResult Restore(const CheckedArchive& archive);

    // Finishes or rolls back a restore a crash interrupted; run before anything reads the
    // files. False (with `message`) when the folder cannot be used.
    bool CompleteInterruptedRestore(std::string& message);

    // Whether anything of a data file that is not in the folder is left: its name in the
    // folder (a link leading nowhere, an empty file), a copy kept aside as damaged, a leftover
    // of an interrupted save or restore, or a backup in the backups folder that holds it (or
    // that cannot be read, and so may). False means the file was never written.
    bool HoldsTraceOf(const std::string& fileName);

    // Backups that can be restored, newest made first: those in `documentsFolder` (when given)
    // and in the data folder's own backups folder. The automatic ones come in the order they
    // were made, as pruning sees it; the others (the user's own, a restore's) by when the file
    // was last changed, which also survives the user renaming it. The date in a name only
    // breaks ties.
    std::vector<Listing> ListBackups(const std::string& documentsFolder);

    // "brisklantern-backup-2026-06-15-120000.zip" and the like, for the local time of `utcTicks`.
    static std::string ArchiveName(Kind kind, int64_t utcTicks);
    // What every archive name of that kind starts with; the date and time follow it.
    static std::string_view NamePrefix(Kind kind);
    // The names of the files a backup holds, in the order they are written.
    static const std::vector<std::string>& FileNames();
    // FileNames and the change memory: what an archive may hold and a restore may replace.
    static const std::vector<std::string>& ArchivedNames();

  private:
    // The automatic backups of `present`, oldest first, by the order file.
    std::vector<std::string> AutomaticOrder(const std::set<std::string>& present);
    void PruneAutomatic(const std::string& keep);
    void RemoveEmptyJournal();

    FileSystem& fs_;
    Archive& archive_;
    std::string dataFolder_;
    DebugLog& log_;
    const WallClock& clock_;
};
