/*
 * Runs DataBackup against real files in temporary folders, with a clock moved by hand, so that
 * file names and pruning come out the same on each run. The usual round trip is MakeData, BackUp,
 * a change to the data, Check of the archive, then Restore of what Check returned. The fixture
 * holds the data folder, the documents folder, the log and the clock that the DataBackup objects
 * share. Tests compare bytes on disk, and call bed.Restart() and Start() before asking what was
 * loaded, because a store reads its files when it starts.
 */
#include "store/DataBackup.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "data/DataFileFormat.h"
#include "data/FilePreferenceStore.h"
#include "platform/archive/ZipArchive.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/ChangeMemory.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"
#include "support/TempFolder.h"

namespace {

using Snapshot = std::map<std::string, std::optional<std::string>>;

// File times count 100-nanosecond ticks, so a day is 86,400 seconds times 10,000,000.
constexpr int64_t ticksPerDay = 864'000'000'000;

std::shared_ptr<Exercise> MakeExercise(int id, const std::string& name) {
    // The leading :: reaches the support helper. Without it the lookup would stop at this
    // two-argument function, which cannot take the braced fields.
    return ::MakeExercise({.name = name, .id = id});
}

// `end` as the file stores it.
std::shared_ptr<Session> MakeSession(int id, int exerciseId, int64_t end, int repetitions) {
    // The start is derived from the end: 600,000,000 ticks are 60 seconds, so each session made
    // here lasts one minute.
    return ::MakeSession({.exerciseId = exerciseId,
                          .start = DateTime::FromFileTimeUtc(end - 600'000'000),
                          .end = DateTime::FromFileTimeUtc(end),
                          .repetitions = repetitions,
                          .id = id});
}

// Member order matters here: `documents` is computed from `elsewhere`, so it has to be declared
// after it.
class DataBackupTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so `documents` already holds its path. BackUp
    // is then given a folder that exists.
    DataBackupTest() { std::filesystem::create_directories(documents); }

    // Takes the file system as a parameter so that a test can put a faulty or meddling one under
    // the backup while the fixture goes on reading the folder directly.
    DataBackup Backups(FileSystem& files) { return DataBackup(files, zip, bed.folder(), log, bed.clock); }
    DataBackup Backups() { return Backups(posix); }

    // The five files as they are on disk (none: absent).
    Snapshot Files() const {
        Snapshot files;
        // An absent file gets an entry with no value instead of being left out, so comparing two
        // snapshots also catches a file that appeared or vanished, and tells an absent file from
        // an empty one.
        for (const std::string& name : DataBackup::FileNames())
            files[name] = bed.FileExists(name) ? std::optional(bed.ReadFile(name)) : std::nullopt;
        return files;
    }
    // Every entry of the data folder, with the bytes of the files in it.
    std::map<std::string, std::string> Folder() const {
        // Walks subfolders too, so a stray temporary file or a new backups folder shows up as a
        // difference. A folder is recorded with empty text, as only its presence counts.
        std::map<std::string, std::string> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(bed.folder()))
            entries[entry.path().string()] =
                entry.is_regular_file() ? bed.ReadFile(entry.path().lexically_relative(bed.folder()).string())
                                        : "";
        return entries;
    }

    // A store with two exercises, three sessions, a routine and a preference: all five files.
    void MakeData() {
        // Goes through a restarted store, so whatever a test wrote into the folder beforehand is
        // loaded first and the new records are added to it.
        ExerciseManager& store = bed.Restart();
        store.Start();
        store.SaveNewExercise(MakeExercise(0, "Plank"));
        store.SaveNewExercise(MakeExercise(1, "Squat"));
        // Sessions 0, 1 and 2 end three, two and one days before the clock's time. The store lists
        // the latest first, so session 2 with its 30 repetitions is at index 0.
        const int64_t end = DateTime::UtcNow(bed.clock).ToFileTimeUtc();
        store.SaveNewSession(MakeSession(0, 0, end - 3 * ticksPerDay, 10));
        store.SaveNewSession(MakeSession(1, 1, end - 2 * ticksPerDay, 20));
        store.SaveNewSession(MakeSession(2, 0, end - ticksPerDay, 30));
        auto routine = std::make_shared<Routine>();
        routine->id = 0;
        routine->name = "Morning";
        routine->exerciseIds = {0, 1};
        store.SaveNewRoutine(routine);
        store.SaveSavedExerciseSetData();
        // As the app does before a backup: the files alone hold every record.
        store.FoldJournals();
        // The preference goes through a store object that lives for this statement only. Tests
        // that look at the setting later open another one on the same folder.
        FilePreferenceStore(posix, bed.folder(), log, bed.clock)
            .SetString("ExerciseListSorting", "Alphabetical");
    }

    std::string WriteArchive(const std::string& name, const std::vector<ArchiveEntry>& entries) {
        const std::string path = documents + "/" + name;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a string. The archive bytes are dereferenced unchecked, so the entries must
        // be ones that the zip writer accepts.
        EXPECT_TRUE(WriteFileAtomically(posix, documents, name, *zip.Write(entries, 0).bytes));
        return path;
    }

    StoreTestBed bed;
    // A second temporary folder, apart from the data folder, so archives written to `documents` do
    // not show up in Folder().
    TempFolder elsewhere;
    const std::string documents = elsewhere.PathOf("Documents");
    PosixFileSystem posix;
    ZipArchive zip;
    RecordingLog log;
};

TEST_F(DataBackupTest, ARestoredBackupGivesBackTheSameDataAndKeepsTheDataItReplaced) {
    MakeData();
    // Taken before the backup and compared after the restore, so the two must agree byte for byte
    // and not just in what the store makes of them.
    const Snapshot backedUp = Files();
    DataBackup backups = Backups();
    const DataBackup::BackupResult backup = backups.BackUp(documents, DataBackup::Kind::ByHand);
    ASSERT_TRUE(backup.ok) << backup.message;
    EXPECT_EQ(backup.path, documents + "/brisklantern-backup-2026-06-15-120000.zip");
    EXPECT_EQ(backup.message, "Backed up to " + backup.path + ".");
    EXPECT_TRUE(backup.notWhole.empty());

    // Changes after the backup: a session more, one exercise gone with its session, a preference.
    bed.clock.AdvanceSeconds(90);
    // The clock now stands at 12:01:30, which is where the 120130 in the name of the
    // before-restore archive comes from.
    ExerciseManager& store = bed.Restart();
    store.Start();
    store.SaveNewSession(MakeSession(3, 0, DateTime::UtcNow(bed.clock).ToFileTimeUtc(), 40));
    // Session 1 belongs to exercise 1 and goes with it, so the restore has to bring back a record
    // in two files and drop session 3 as well.
    store.RemoveExercise(1);
    FilePreferenceStore(posix, bed.folder(), log, bed.clock).SetString("ExerciseListSorting", "Tags");
    const Snapshot changed = Files();
    // Guards the test itself: if the changes had not reached the files, the comparison after the
    // restore would pass without proving anything.
    ASSERT_NE(changed, backedUp);

    // Restore takes the checked archive and not a path, so Check has to come first. On refusal
    // `archive` is empty and `message` gives the reason, hence the assertion before it is
    // dereferenced.
    const DataBackup::CheckResult checked = backups.Check(backup.path);
    ASSERT_TRUE(checked.archive) << checked.message;
    const DataBackup::RestoreResult restored = backups.Restore(*checked.archive);
    ASSERT_TRUE(restored.ok) << restored.message;
    EXPECT_EQ(Files(), backedUp);
    EXPECT_EQ(restored.message, "Restored the backup of 2026-06-15 12:00:00 from " + backup.path +
                                    ". The data as it was before is in " + restored.beforeRestorePath + ".");

    // The store above still has the changed data in memory. Only one started after the restore
    // shows what the restored files hold.
    ExerciseManager& reloaded = bed.Restart();
    reloaded.Start();
    EXPECT_EQ(reloaded.GetExercisesCount(), 2);
    ASSERT_EQ(reloaded.GetAllSessions().size(), 3u);
    EXPECT_EQ(reloaded.GetAllSessions()[0]->repetitions, 30);
    ASSERT_NE(reloaded.GetRoutine(0), nullptr);
    EXPECT_EQ(reloaded.GetRoutine(0)->exerciseIds, (std::vector<int>{0, 1}));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);

    // Nothing is lost by restoring: the data it replaced comes back from its own backup.
    EXPECT_EQ(restored.beforeRestorePath,
              bed.folder() + "/backups/brisklantern-before-restore-2026-06-15-120130.zip");
    // The archive that Restore made of the replaced data is an ordinary backup: it passes the same
    // Check and goes back through the same Restore, which undoes the first one.
    const DataBackup::CheckResult before = backups.Check(restored.beforeRestorePath);
    ASSERT_TRUE(before.archive) << before.message;
    ASSERT_TRUE(backups.Restore(*before.archive).ok);
    EXPECT_EQ(Files(), changed);
}

TEST_F(DataBackupTest, FilesTheBackupDidNotHaveAreRestoredEmpty) {
    DataBackup backups = Backups();
    // The only data file at the time of the backup. Its id 3 is one that MakeData does not use, so
    // finding exercise 3 alone afterwards shows that exercises 0 and 1 were replaced and not
    // merged.
    bed.WriteFile("exercises.data", R"({"lastSaveSinceEpoch":5,"data":[{"id":3,"name":"Plank"}]})"
                                    "\n");
    const DataBackup::BackupResult backup = backups.BackUp(documents, DataBackup::Kind::ByHand);
    ASSERT_TRUE(backup.ok);
    MakeData();
    // The temporary CheckResult lives until the end of the full expression, so the archive inside
    // it is still valid while Restore runs.
    ASSERT_TRUE(backups.Restore(*backups.Check(backup.path).archive).ok);
    ExerciseManager& store = bed.Restart();
    store.Start();
    ASSERT_EQ(store.GetExercisesCount(), 1);
    EXPECT_EQ(store.GetExercise(3)->name, "Plank");
    EXPECT_TRUE(store.GetAllSessions().empty());
    EXPECT_EQ(store.GetRoutineCount(), 1);
    // MakeData set this key after the backup was made, so a preferences file left alone by the
    // restore would still have it.
    EXPECT_FALSE(FilePreferenceStore(posix, bed.folder(), log, bed.clock).HasKey("ExerciseListSorting"));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

// A run killed before it folded leaves its last sessions in the journal, and the next day's
// first start backs up before it loads: the backup holds the journal, and a restore gives them back.
TEST_F(DataBackupTest, SessionsStillInTheJournalGoIntoTheBackupAndComeBack) {
    // Returns ids in the store's own order, latest session first, so the comparisons below check
    // the order as well as the contents.
    auto sessionIds = [](ExerciseManager& store) {
        std::vector<int> ids;
        for (const auto& session : store.GetAllSessions())
            ids.push_back(session->id);
        return ids;
    };
    MakeData();
    DataBackup backups = Backups();
    // Made after MakeData folded the journals, so this archive holds no journal. It is kept for
    // the last part of the test.
    const DataBackup::BackupResult folded = backups.BackUp(documents, DataBackup::Kind::ByHand);
    ASSERT_TRUE(folded.ok) << folded.message;
    {
        // One second is enough to give the next backup a time stamp of its own in its name.
        bed.clock.AdvanceSeconds(1);
        ExerciseManager& store = bed.Restart();
        store.Start();
        store.SaveNewSession(MakeSession(3, 1, DateTime::UtcNow(bed.clock).ToFileTimeUtc(), 40));
        // There is no FoldJournals here, which leaves session 3 in the journal as a killed run
        // would.
        store.CollectFinishedSaves();
    }
    // A precondition for the rest: with the session already folded into the file, the next backup
    // would say nothing about journals.
    ASSERT_TRUE(bed.FileExists("sessions.data.journal"));
    const DataBackup::BackupResult journaled = backups.BackUp(documents, DataBackup::Kind::ByHand);
    ASSERT_TRUE(journaled.ok) << journaled.message;
    EXPECT_TRUE(journaled.notWhole.empty());

    bed.clock.AdvanceSeconds(90);
    ExerciseManager& later = bed.Restart();
    later.Start();
    // Removing 3 and 0 leaves 2 and 1, and the fold puts that into the file itself. The folder
    // then has no journal, so sessions 3 and 0 can only come back out of the archive.
    later.RemoveSession(3);
    later.RemoveSession(0);
    later.FoldJournals();
    ASSERT_FALSE(bed.FileExists("sessions.data.journal"));
    const DataBackup::CheckResult checked = backups.Check(journaled.path);
    ASSERT_TRUE(checked.archive) << checked.message;
    ASSERT_TRUE(backups.Restore(*checked.archive).ok);
    ExerciseManager& reloaded = bed.Restart();
    reloaded.Start();
    // Session 3 ended at the clock's time when it was saved, later than the three from MakeData,
    // so it leads the list.
    EXPECT_EQ(sessionIds(reloaded), (std::vector<int>{3, 2, 1, 0}));

    // A backup made without a journal leaves none behind to be laid over the files it restores.
    reloaded.SaveNewSession(MakeSession(4, 1, DateTime::UtcNow(bed.clock).ToFileTimeUtc(), 50));
    reloaded.CollectFinishedSaves();
    // Session 4 sits in the journal at this point. If the restore replaced sessions.data but kept
    // that journal, the next start would add session 4 to the restored three, and the list below
    // would begin with 4.
    ASSERT_TRUE(backups.Restore(*backups.Check(folded.path).archive).ok);
    ExerciseManager& again = bed.Restart();
    again.Start();
    EXPECT_EQ(sessionIds(again), (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(bed.FileExists("sessions.data.journal"));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

// The memory of changes goes with the files it describes; an archive made without one leaves the
// memory here, and one whose memory does not read is refused.
TEST_F(DataBackupTest, TheChangeMemoryGoesWithTheFilesItDescribes) {
    // `now` is `then` with one more entry, so their serialized texts differ and the file left
    // after a restore shows which of the two it came from.
    ChangeMemory then;
    then.Set(DataFile::Exercises, 1, {7, 100, true});
    ChangeMemory now = then;
    now.Set(DataFile::Exercises, 2, {9, 200, true});
    struct Case {
        const char* what;
        std::optional<std::string> archived; // none: the archive holds no memory
        std::optional<std::string> after;    // none: refused
    };
    // In the first row the archived memory replaces the newer one in the folder. In the second
    // nothing is archived and the newer one stays. In the third the backup is still made, but
    // Check refuses it.
    const std::vector<Case> cases{
        {"held", then.Serialize(), then.Serialize()},
        {"not held", std::nullopt, now.Serialize()},
        {"damaged", "r exercises.data x\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataBackup backups = Backups();
        MakeData();
        // The folder carries over from one round to the next, so the memory has to be written or
        // removed explicitly. remove() just returns false when there is nothing to delete.
        if (c.archived)
            bed.WriteFile(ChangeMemory::fileName, *c.archived);
        else
            std::filesystem::remove(bed.folder() + "/" + ChangeMemory::fileName);
        const DataBackup::BackupResult backup = backups.BackUp(documents, DataBackup::Kind::ByHand);
        ASSERT_TRUE(backup.ok) << backup.message;
        bed.clock.AdvanceSeconds(1);
        // Written between backup and restore, so the folder's memory differs from the archived one
        // and a restore that left it alone would be noticed in the first case.
        bed.WriteFile(ChangeMemory::fileName, now.Serialize());
        const DataBackup::CheckResult checked = backups.Check(backup.path);
        ASSERT_EQ(checked.archive.has_value(), c.after.has_value()) << checked.message;
        if (!checked.archive) continue;
        ASSERT_TRUE(backups.Restore(*checked.archive).ok);
        EXPECT_EQ(bed.ReadFile(ChangeMemory::fileName), *c.after);
    }
}

TEST_F(DataBackupTest, ADamagedOrForeignArchiveIsRefusedAndNothingChanges) {
    MakeData();
    DataBackup backups = Backups();
    const DataBackup::BackupResult good = backups.BackUp(documents, DataBackup::Kind::ByHand);
    ASSERT_TRUE(good.ok);
    // The read takes a path below `elsewhere`, so the documents folder and its slash are cut off
    // the full path and the bare file name is put after "Documents/".
    const std::string goodBytes = elsewhere.Read("Documents/" + good.path.substr(documents.size() + 1));
    std::filesystem::remove(good.path);

    // The heading of a valid list, without any "file" line. Each case adds the lines it needs, so
    // it fails for its own reason and not for a bad heading.
    const std::string manifest = "Brisk Lantern backup\nformat 1\ncreated 2026-06-15 12:00:00\n";
    // Copies the text out of the snapshot, which is a temporary and is gone after this statement.
    const std::string sessions = *Files()["sessions.data"];
    std::string flipped = goodBytes;
    // Flips a single bit a quarter of the way in. The length stays the same, so the damage has to
    // be found from the contents.
    flipped[flipped.size() / 4] ^= 0x01;
    // A case fills in `bytes` or `entries`, not both. With neither, no file is written, which is
    // the first case.
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // written as it is
        std::vector<ArchiveEntry> entries; // else: an archive of these
        std::string says;
    };
    // Each row pins the reason given and not just the refusal. For example, in the unreadable
    // session row id 1 is fine and the id "two" is text where a number belongs, so the message
    // counts 1 record. Dropping the last 10 bytes of a zip cuts into the end record that readers
    // look for first.
    const std::vector<Case> cases{
        {"no such file", std::nullopt, {}, "there is no file"},
        {"an empty file", "", {}, "is not a zip archive"},
        {"a data file, not an archive", sessions, {}, "is not a zip archive"},
        {"cut short", goodBytes.substr(0, goodBytes.size() - 10), {}, "is damaged (it is cut short"},
        {"a byte changed", flipped, {}, "is damaged"},
        {"someone else's zip",
         std::nullopt,
         {{"photo.jpg", "\xff\xd8\xff"}, {"sessions.data", sessions}},
         "is not a Brisk Lantern backup (it has no brisklantern-backup.txt)"},
        {"a list of another kind",
         std::nullopt,
         {{"brisklantern-backup.txt", "hello\n"}},
         "is not a Brisk Lantern backup (its brisklantern-backup.txt is not one this app wrote)"},
        {"from a newer version",
         std::nullopt,
         {{"brisklantern-backup.txt", "Brisk Lantern backup\nformat 2\n"}},
         "was made by a newer version of Brisk Lantern"},
        {"a listed file missing",
         std::nullopt,
         {{"brisklantern-backup.txt", manifest + "file sessions.data\n"}},
         "is damaged (sessions.data is listed but missing)"},
        {"a file not listed",
         std::nullopt,
         {{"sessions.data", sessions}, {"brisklantern-backup.txt", manifest}},
         "is damaged (sessions.data is there but not listed)"},
        {"a session that cannot be read",
         std::nullopt,
         {{"sessions.data", R"({"lastSaveSinceEpoch":1,"data":[{"id":1},{"id":"two"}]})"
                            "\n"},
          {"brisklantern-backup.txt", manifest + "file sessions.data\n"}},
         "is damaged (sessions.data: 1 records cannot be read"},
        {"a data file that is not JSON",
         std::nullopt,
         {{"routines.data", "{\"lastSaveSinceEpoch\":1,\"data\":[\n"},
          {"brisklantern-backup.txt", manifest + "file routines.data\n"}},
         "is damaged (routines.data: "},
        {"a second line",
         std::nullopt,
         {{"exercises.data", "{\"lastSaveSinceEpoch\":1,\"data\":[]}\nmore\n"},
          {"brisklantern-backup.txt", manifest + "file exercises.data\n"}},
         "is damaged (exercises.data: it holds more than one line)"},
        {"preferences that are not ours",
         std::nullopt,
         {{"preferences.data", "[1,2]\n"}, {"brisklantern-backup.txt", manifest + "file preferences.data\n"}},
         "is damaged (preferences.data: "},
        {"a file twice",
         std::nullopt,
         {{"sessions.data", sessions},
          {"sessions.data", sessions},
          {"brisklantern-backup.txt", manifest + "file sessions.data\n"}},
         "is damaged (it holds sessions.data twice)"},
    };
    // Taken once, before the loop: since no case may change the data folder, the same picture
    // holds for all of them.
    const std::map<std::string, std::string> folderBefore = Folder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = documents + "/case.zip";
        // Clears the archive of the previous case, so a case that writes nothing really finds no
        // file.
        std::filesystem::remove(path);
        if (c.bytes) elsewhere.Write("Documents/case.zip", *c.bytes);
        if (!c.entries.empty()) WriteArchive("case.zip", c.entries);
        const DataBackup::CheckResult checked = backups.Check(path);
        EXPECT_FALSE(checked.archive);
        EXPECT_NE(checked.message.find(c.says), std::string::npos) << checked.message;
        EXPECT_TRUE(checked.message.starts_with("Not restored: ")) << checked.message;
        EXPECT_TRUE(checked.message.ends_with(" Nothing was changed.")) << checked.message;
        EXPECT_EQ(Folder(), folderBefore);
    }
}

TEST_F(DataBackupTest, AFileThatDoesNotReadWholeIsBackedUpAsItIsAndSaysSo) {
    MakeData();
    // The first record reads and the second does not, since its id is text. The file is valid JSON
    // but not whole.
    const std::string damaged = R"({"lastSaveSinceEpoch":1,"data":[{"id":1,"exerciseId":0},{"id":"x"}]})"
                                "\n";
    bed.WriteFile("sessions.data", damaged);
    DataBackup backups = Backups();
    const DataBackup::BackupResult backup = backups.BackUp(documents, DataBackup::Kind::ByHand);
    ASSERT_TRUE(backup.ok);
    // A file that does not read whole does not fail the backup. It is named in `notWhole` and in
    // the message, and its bytes go in unchanged.
    EXPECT_EQ(backup.notWhole, std::vector<std::string>{"sessions.data"});
    EXPECT_NE(backup.message.find("sessions.data did not read whole"), std::string::npos) << backup.message;
    // Opens the archive with the zip reader directly, because Check would refuse it. The filter
    // takes out sessions.data alone, hence exactly one entry.
    Archive::ReadResult read =
        zip.Read(elsewhere.Read("Documents/" + backup.path.substr(documents.size() + 1)),
                 [](std::string_view name) { return name == "sessions.data"; });
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].bytes, damaged);
    // Making a backup is more lenient than restoring one: the archive that was just made with `ok`
    // is refused here because of the same damaged record.
    EXPECT_FALSE(backups.Check(backup.path).archive);
}

TEST_F(DataBackupTest, TheAutomaticBackupIsMadeOnceADayAndTheNewestSevenAreKept) {
    DataBackup backups = Backups();
    // An empty result means that no backup was due. One that was tried and failed has a result
    // with `ok` false, which is why the checks further down look at both.
    EXPECT_FALSE(backups.BackUpIfDue()) << "nothing to back up in an empty folder";
    EXPECT_FALSE(bed.FileExists("backups"));
    MakeData();
    const auto first = backups.BackUpIfDue();
    ASSERT_TRUE(first && first->ok);
    EXPECT_EQ(first->path, bed.folder() + "/backups/brisklantern-auto-2026-06-15-120000.zip");
    bed.clock.AdvanceSeconds(3600);
    EXPECT_FALSE(backups.BackUpIfDue()) << "one a day";
    // A restore's own backup is not one of the seven, and stays.
    ASSERT_TRUE(backups.BackUp(backups.BackupsFolder(), DataBackup::Kind::BeforeRestore).ok);
    // Nine more days at 13:00 give automatic backups of 16 to 24 June, ten with the first. The
    // newest seven are 18 to 24 June, so those of 15, 16 and 17 June are pruned.
    for (int day = 1; day <= 9; ++day) {
        bed.clock.AdvanceSeconds(86'400);
        ASSERT_TRUE(backups.BackUpIfDue());
    }
    std::vector<std::string> kept;
    for (const DataBackup::Listing& listing : backups.ListBackups(documents))
        kept.push_back(listing.name);
    // The before-restore backup of 15 June is older than the seven kept and sits in the same
    // folder, yet it is still listed, so pruning counts automatic ones only. Index 6 is then the
    // oldest automatic backup.
    EXPECT_EQ(kept, (std::vector<std::string>{
                        "brisklantern-auto-2026-06-24-130000.zip", "brisklantern-auto-2026-06-23-130000.zip",
                        "brisklantern-auto-2026-06-22-130000.zip", "brisklantern-auto-2026-06-21-130000.zip",
                        "brisklantern-auto-2026-06-20-130000.zip", "brisklantern-auto-2026-06-19-130000.zip",
                        "brisklantern-auto-2026-06-18-130000.zip",
                        "brisklantern-before-restore-2026-06-15-130000.zip"}));
    // Each of them restores.
    EXPECT_TRUE(backups.Check(backups.BackupsFolder() + "/" + kept[6]).archive);
}

// Seven automatic backups made while the clock was right, then the clock set back half a year:
// the backups made since are the newest, whatever their names say, and stay.
TEST_F(DataBackupTest, TheAutomaticBackupsKeptAreTheLastMadeWhenTheClockWasSetBack) {
    DataBackup backups = Backups();
    MakeData();
    const int64_t setBack = bed.clock.UtcNowTicks();
    // 200 days after 15 June 2026 is 1 January 2027, so the loop makes the backups of 1 to 7
    // January.
    bed.clock.AdvanceSeconds(200 * 86'400.0);
    for (int day = 0; day < 7; ++day) {
        ASSERT_TRUE(backups.BackUpIfDue());
        bed.clock.AdvanceSeconds(86'400);
    }
    bed.clock.SetUtcTicks(setBack);
    for (int day = 0; day < 2; ++day) {
        // A backup is due although the folder holds seven with later dates: what matters is
        // whether the clock's present day has one.
        const auto made = backups.BackUpIfDue();
        ASSERT_TRUE(made && made->ok);
        bed.clock.AdvanceSeconds(86'400);
    }
    std::vector<std::string> kept;
    for (const DataBackup::Listing& listing : backups.ListBackups(documents))
        kept.push_back(listing.name);
    // Listed newest made first, as they are pruned.
    EXPECT_EQ(kept, (std::vector<std::string>{
                        "brisklantern-auto-2026-06-16-120000.zip", "brisklantern-auto-2026-06-15-120000.zip",
                        "brisklantern-auto-2027-01-07-120000.zip", "brisklantern-auto-2027-01-06-120000.zip",
                        "brisklantern-auto-2027-01-05-120000.zip", "brisklantern-auto-2027-01-04-120000.zip",
                        "brisklantern-auto-2027-01-03-120000.zip"}));
    // Without the note of their order (lost, or left by an older version) the names decide, and
    // the one just made stays whatever its name.
    ASSERT_TRUE(std::filesystem::remove(backups.BackupsFolder() + "/" + DataBackup::automaticOrderName));
    // The clock has reached 17 June. Of the eight archives the new one is kept first, then six by
    // name: 7 down to 3 January and 16 June. That leaves 15 June to be pruned.
    ASSERT_TRUE(backups.BackUpIfDue());
    kept.clear();
    for (const DataBackup::Listing& listing : backups.ListBackups(documents))
        kept.push_back(listing.name);
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(kept[0], "brisklantern-auto-2026-06-17-120000.zip");
    EXPECT_EQ(kept[1], "brisklantern-auto-2027-01-07-120000.zip");
    EXPECT_EQ(kept[6], "brisklantern-auto-2026-06-16-120000.zip");
}

// The user's own backups and a restore's are placed by when their files were made, among the
// automatic ones in their order; a name's date only breaks a tie.
TEST_F(DataBackupTest, TheRestoreListIsNewestMadeFirstWhateverTheNamesSay) {
    DataBackup backups = Backups();
    MakeData();
    const int64_t setBack = bed.clock.UtcNowTicks();
    bed.clock.AdvanceSeconds(200 * 86'400.0);
    ASSERT_TRUE(backups.BackUpIfDue());                                  // auto 2027-01-01
    ASSERT_TRUE(backups.BackUp(documents, DataBackup::Kind::ByHand).ok); // by hand 2027-01-01
    bed.clock.SetUtcTicks(setBack);
    ASSERT_TRUE(backups.BackUpIfDue()); // auto 2026-06-15
    bed.clock.AdvanceSeconds(3600);
    ASSERT_TRUE(backups.BackUp(backups.BackupsFolder(), DataBackup::Kind::BeforeRestore).ok);
    ASSERT_TRUE(backups.BackUp(documents, DataBackup::Kind::ByHand).ok); // by hand 2026-06-15
    // File times as they were made, a second apart (the file system's own may tie).
    const auto made = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // The numbers are seconds after `made`, in the order the backups were created above. The base
    // lies an hour in the past, so none of the times is in the future.
    const std::pair<std::string, int> times[] = {
        {backups.BackupsFolder() + "/brisklantern-auto-2027-01-01-120000.zip", 0},
        {documents + "/brisklantern-backup-2027-01-01-120000.zip", 1},
        {backups.BackupsFolder() + "/brisklantern-auto-2026-06-15-120000.zip", 2},
        {backups.BackupsFolder() + "/brisklantern-before-restore-2026-06-15-130000.zip", 3},
        {documents + "/brisklantern-backup-2026-06-15-130000.zip", 4}};
    for (const auto& [path, second] : times)
        std::filesystem::last_write_time(path, made + std::chrono::seconds(second));
    std::vector<std::string> listed;
    for (const DataBackup::Listing& listing : backups.ListBackups(documents))
        listed.push_back(listing.name);
    // Exactly the reverse of the seconds given above. Sorted by the dates in the names, the two of
    // 2027 would come first.
    EXPECT_EQ(listed, (std::vector<std::string>{"brisklantern-backup-2026-06-15-130000.zip",
                                                "brisklantern-before-restore-2026-06-15-130000.zip",
                                                "brisklantern-auto-2026-06-15-120000.zip",
                                                "brisklantern-backup-2027-01-01-120000.zip",
                                                "brisklantern-auto-2027-01-01-120000.zip"}));
    // An automatic backup whose file time is later than the one made after it (copied back by
    // hand) still keeps its place in the order they were made.
    std::filesystem::last_write_time(times[0].first, made + std::chrono::seconds(10));
    listed.clear();
    for (const DataBackup::Listing& listing : backups.ListBackups(documents))
        listed.push_back(listing.name);
    // At second 10 the automatic backup of 2027 has the latest time of the five, but it may not
    // pass the automatic one made after it. It therefore only moves ahead of the user's backup at
    // second 1.
    EXPECT_EQ(listed.back(), "brisklantern-backup-2027-01-01-120000.zip");
    EXPECT_EQ(listed[2], "brisklantern-auto-2026-06-15-120000.zip");
    EXPECT_EQ(listed[3], "brisklantern-auto-2027-01-01-120000.zip");
}

// A file that takes the backup's name while the archive is being written (another program, a
// sync client) is left as it is: the backup takes the next name.
TEST_F(DataBackupTest, ABackupNeverReplacesAFileThatTookItsNameMeanwhile) {
    MakeData();
    // Passes calls through to the real file system, except that Sync first creates the intruding
    // file. Sync is the hook because it comes after the archive's bytes are written and before
    // they are moved to the final name.
    struct Intruding final : FileSystem {
        PosixFileSystem real;
        // Path of the file to create at the next Sync. Empty means that there is nothing left to
        // do, so the intrusion happens once.
        std::string intruder;
        bool Exists(const std::string& p) override { return real.Exists(p); }
        IoResult ReadFile(const std::string& p, std::string& c) override { return real.ReadFile(p, c); }
        IoResult ResolveLinks(const std::string& p, std::string& r) override {
            return real.ResolveLinks(p, r);
        }
        IoResult OpenForWrite(const std::string& p, int& h) override { return real.OpenForWrite(p, h); }
        IoResult Write(int h, const char* d, size_t n, size_t& w) override { return real.Write(h, d, n, w); }
        IoResult Sync(int h) override {
            // The name is free when the backup looks, and taken just before it moves in.
            if (!intruder.empty()) {
                // The stream is a temporary, so the file is written and closed before the real
                // Sync goes ahead.
                std::ofstream(intruder) << "the user's own\n";
                intruder.clear();
            }
            return real.Sync(h);
        }
        IoResult Close(int h) override { return real.Close(h); }
        IoResult Rename(const std::string& f, const std::string& t) override { return real.Rename(f, t); }
        IoResult SyncDirectory(const std::string& d) override { return real.SyncDirectory(d); }
        IoResult Remove(const std::string& p) override { return real.Remove(p); }
        IoResult CreateDirectories(const std::string& d) override { return real.CreateDirectories(d); }
        std::vector<std::string> ListDirectory(const std::string& d) override {
            return real.ListDirectory(d);
        }
        IoResult CreateNew(const std::string& p, int& h, bool& t) override { return real.CreateNew(p, h, t); }
        // `taken` tells a name already in use from other failures. That is what lets the backup go
        // on to the next name instead of replacing the file.
        IoResult RenameNoReplace(const std::string& f, const std::string& t, bool& taken) override {
            return real.RenameNoReplace(f, t, taken);
        }
    } files;
    // Must be the exact name the backup will choose, which follows from the clock's starting time
    // of 12:00:00.
    files.intruder = documents + "/brisklantern-backup-2026-06-15-120000.zip";
    DataBackup backups = Backups(files);
    const DataBackup::BackupResult made = backups.BackUp(documents, DataBackup::Kind::ByHand);
    ASSERT_TRUE(made.ok) << made.message;
    EXPECT_EQ(made.path, documents + "/brisklantern-backup-2026-06-15-120000-2.zip");
    std::string intruded;
    ASSERT_TRUE(files.ReadFile(documents + "/brisklantern-backup-2026-06-15-120000.zip", intruded));
    EXPECT_EQ(intruded, "the user's own\n");
    EXPECT_TRUE(backups.Check(made.path).archive);
    // The two entries are the intruding file and the backup under its second name. A leftover
    // temporary file would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(documents), {}), 2)
        << "no temporary file left";
}

// A file that is not in the folder was never written unless something of it is left: in the
// folder, or in a backup there.
TEST_F(DataBackupTest, AFileNeverWrittenIsToldFromOneThatVanished) {
    DataBackup backups = Backups();
    const std::string sets = "exercisesets.data";
    EXPECT_FALSE(backups.HoldsTraceOf(sets));
    MakeData();
    // Puts a copy of the file into an archive in the backups folder, which is the only trace left
    // once the file itself is deleted.
    ASSERT_TRUE(backups.BackUpIfDue());
    const std::string path = bed.folder() + "/" + sets;
    ASSERT_TRUE(std::filesystem::remove(path));
    EXPECT_TRUE(backups.HoldsTraceOf(sets)) << "the day's backup holds it";
    EXPECT_FALSE(backups.HoldsTraceOf("nothing.data"));
    // With the archives gone too, the answer goes back to no. It is worked out from what is on
    // disk and not remembered.
    std::filesystem::remove_all(backups.BackupsFolder());
    EXPECT_FALSE(backups.HoldsTraceOf(sets));
    for (const std::string& left : {sets, sets + ".damaged-20260601-000000", "." + sets + ".brisklantern-tmp",
                                    "." + sets + ".brisklantern-staged"}) {
        SCOPED_TRACE(left);
        // The link points to nothing, so a check that follows links would report it as absent. The
        // entry in the folder still has to count as a trace.
        std::filesystem::create_symlink(bed.folder() + "/nowhere", bed.folder() + "/" + left);
        EXPECT_TRUE(backups.HoldsTraceOf(sets));
        std::filesystem::remove(bed.folder() + "/" + left);
    }
}

// A restore that fails at any single call, or dies there (every call from it on fails), leaves
// the old files or the new ones once the next start has finished it; never some of each.
TEST_F(DataBackupTest, ARestoreStoppedAtAnyCallLeavesTheOldDataOrTheNew) {
    MakeData();
    DataBackup plain = Backups();
    const std::string path = plain.BackUp(documents, DataBackup::Kind::ByHand).path;
    const Snapshot backedUp = Files();
    ExerciseManager& store = bed.Restart();
    store.Start();
    // Makes the present data differ from the backup, so that the old and the new state can be told
    // apart below.
    store.RemoveExercise(0);
    const Snapshot old = Files();
    const std::optional<DataBackup::CheckedArchive> archive = plain.Check(path).archive;
    ASSERT_TRUE(archive);

    FaultInjectingFileSystem faulty(posix);
    DataBackup backups = Backups(faulty);
    for (FaultMode mode : {FaultMode::Once, FaultMode::Persistent}) {
        // Has no upper bound: the failing call moves one further each round until a restore
        // finishes before reaching it. Calls added to Restore later are covered without a change
        // here.
        for (int call = 1;; ++call) {
            SCOPED_TRACE(std::string(mode == FaultMode::Once ? "failure" : "crash") + " at call " +
                         std::to_string(call));
            faulty.FailCall(call, mode);
            const DataBackup::RestoreResult restored = backups.Restore(*archive);
            // Zero means that the restore needed fewer than `call` calls, so there are no more
            // places to fail.
            const bool injected = faulty.FaultsInjected() > 0;
            faulty.NoFaults();
            // After a single failure the restore can still put things back itself, so its own
            // result must match the files at once. After a crash its clean-up fails as well, and a
            // mixture is allowed until the next start has finished the job.
            if (mode == FaultMode::Once) {
                EXPECT_EQ(Files(), restored.ok ? backedUp : old) << restored.message;
            }
            std::string message;
            // Uses the plain file system, as the next start would with a working disk. It has to
            // succeed as well when there is nothing to finish.
            ASSERT_TRUE(Backups().CompleteInterruptedRestore(message)) << message;
            const Snapshot after = Files();
            EXPECT_TRUE(after == old || after == backedUp);
            // Back to the old data for the next round.
            for (const auto& [name, bytes] : old)
                if (bytes) bed.WriteFile(name, *bytes);
            // Comes last so that the round without a fault is checked too, and so that the second
            // mode also starts from the old data.
            if (!injected) break;
        }
    }
}

} // namespace
