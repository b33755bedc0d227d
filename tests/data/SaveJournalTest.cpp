// The journal beside a data file: its text, and what SavedData makes of it when saving a change,
// loading, folding, failing at any call and losing the power at any sync.
#include "data/SaveJournal.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "data/DataFileFormat.h"
#include "data/SavedData.h"
#include "data/Session.h"
#include "platform/CloudProvider.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/PowerLossFileSystem.h"
#include "support/TempFolder.h"

namespace {

// Checks the text of a change journal by itself, then drives SavedData over a data file and the
// journal beside it. Memory plays the program's records: a step changes it first and then hands
// the change to SavedData. States works out the records after each number of steps, RunSteps
// repeats those steps on a file system that may fail or lose power, and LoadFrom reads the folder
// back as a fresh start would. The sweeps ask whether the loaded records equal one of those
// states. A SavedData that saves here loads the file first.
const std::string file = "sessions.data";
const std::string journalName = "sessions.data.journal";

// ---- The text ------------------------------------------------------------------------------

TEST(SaveJournalText, EntriesReadBackAndOnlyCompleteCheckedLinesCount) {
    // The header carries the size and the stamp of the file the journal goes on from; they come
    // back below as recordBytes and recordStamp.
    std::string text = SaveJournal::Header(1234, 1781000000);
    SaveJournal::AppendPut(text, R"({"lastSaveSinceEpoch":5,"data":[]})");
    SaveJournal::AppendRemoved(text, 6, {3, -1});
    const std::string whole = text;
    std::string damagedMiddle = whole;
    damagedMiddle[whole.find("lastSave")] = 'L'; // the put's payload no longer matches its check
    // Starts at the removal's own "R", after the line feed that ends the put, so the text holds a
    // good entry but no header.
    std::string secondEntry = whole.substr(whole.find("\nR ") + 1);

    // A bad end counts as a torn tail, while a bad line with a good entry after it counts as
    // damaged. The line feed is part of an entry: losing that one byte drops the removal and
    // leaves 1 entry. The run of zeros is a torn tail even though a line feed follows it.
    struct Case {
        const char* what;
        std::string text;
        bool header;
        size_t entries;
        size_t damaged;
        bool torn;
    } cases[] = {
        {"both entries", whole, true, 2, 0, false},
        {"the last one cut short", whole.substr(0, whole.size() - 3), true, 1, 0, true},
        {"cut inside the line feed of the last", whole.substr(0, whole.size() - 1), true, 1, 0, true},
        {"a tail of zeros a cut left", whole + std::string(40, '\0') + "\n", true, 2, 0, true},
        {"a damaged entry before a good one", damagedMiddle, true, 1, 1, false},
        {"no header: not a journal of ours", secondEntry, false, 0, 0, false},
        {"only the header", SaveJournal::Header(0, 0), true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SaveJournal::Parsed parsed = SaveJournal::Parse(c.text);
        EXPECT_EQ(parsed.hasHeader, c.header);
        EXPECT_EQ(parsed.entries.size(), c.entries);
        EXPECT_EQ(parsed.damagedEntries, c.damaged);
        EXPECT_EQ(parsed.tornTail, c.torn);
    }
    const SaveJournal::Parsed parsed = SaveJournal::Parse(whole);
    EXPECT_EQ(parsed.recordBytes, 1234u);
    EXPECT_EQ(parsed.recordStamp, 1781000000);
    ASSERT_EQ(parsed.entries.size(), 2u);
    EXPECT_EQ(parsed.entries[0].kind, 'P');
    EXPECT_EQ(parsed.entries[0].payload, R"({"lastSaveSinceEpoch":5,"data":[]})");
    double stamp = 0;
    std::vector<int> ids;
    ASSERT_TRUE(SaveJournal::ParseRemoved(parsed.entries[1].payload, stamp, ids));
    EXPECT_EQ(stamp, 6);
    EXPECT_EQ(ids, (std::vector<int>{3, -1}));
    EXPECT_EQ(SaveJournal::Crc32("123456789"), 0xCBF43926u) << "the standard CRC-32";
}

// ---- Saving and loading ----------------------------------------------------------------------

Session MakeSession(int id, int repetitions) {
    Session session;
    session.id = id;
    session.exerciseId = 7;
    // Ids set the times: session 2 starts at 133'000'002'000'000'000 and ends 300'000'000 later,
    // well before session 3 starts 1'000'000'000 after it. A higher id is therefore a later
    // session, and no two overlap.
    session.startTimeSerializable = 133'000'000'000'000'000 + int64_t{id} * 1'000'000'000;
    session.endTimeSerializable = session.startTimeSerializable + 300'000'000;
    session.repetitions = repetitions;
    return session;
}

// The records as the store holds them, and the changes it makes: new sessions at the front,
// corrections in place, removals by id.
struct Memory {
    DataContainer<Session> records;

    // Memory(3) holds the ids 3, 2, 1 in that order, with repetitions equal to the id. Two Memory
    // objects of the same count serialize alike, which lets tests rebuild the starting file
    // instead of passing it around.
    explicit Memory(int count) {
        for (int id = count; id >= 1; --id)
            records.data.push_back(std::make_shared<Session>(MakeSession(id, id)));
    }
    // Repetitions are 50 + id, so Add(10) gives 60. The returned pointer is not owned by the
    // caller: it points at the session in records and must not be used after that session is
    // removed.
    const Session* Add(int id) {
        records.data.insert(records.data.begin(), std::make_shared<Session>(MakeSession(id, 50 + id)));
        return records.data.front().get();
    }
    // The id must be present, as the result of Find is used without a check. The session is
    // changed where it stands, so the order of the records stays the same.
    const Session* Correct(int id, int repetitions) {
        auto& found = records.Find(id);
        found->repetitions = repetitions;
        return found.get();
    }
    // An id that is not there leaves the records as they are.
    void Remove(int id) {
        auto& data = records.data;
        data.erase(std::remove_if(data.begin(), data.end(), [&](const auto& s) { return s->id == id; }),
                   data.end());
    }
};

// The records alone, in order, without the stamp.
std::string Text(const DataContainer<Session>& container) {
    // Works on a copy so the caller's stamp survives. The stamp has to go because States saves
    // with stamp 0 while RunSteps uses rising ones, and the same records must give the same text
    // in both.
    DataContainer<Session> unstamped = container;
    unstamped.lastSaveSinceEpoch = 0;
    return DataFileFormat::Serialize(unstamped);
}

// One step of a run: a change saved to the journal, or a save of the whole file.
using Step = std::function<void(Memory&, SavedData&, double stamp)>;

// The order matters, as the steps build on a store of the ids 3, 2, 1. They give 10 3 2 1, then
// the same with session 2 at 99 repetitions, then 10 3 2, then no change in the fold, then 11 10 3
// 2.
const std::vector<std::pair<const char*, Step>> steps = {
    {"a new session (the journal is made)",
     [](Memory& m, SavedData& s, double stamp) {
         // Add runs while the arguments are evaluated, so the session is already in the records
         // when the save begins.
         s.SaveChangeInBackground(m.records, stamp, file, {m.Add(10)}, {});
     }},
    {"a correction",
     [](Memory& m, SavedData& s, double stamp) {
         s.SaveChangeInBackground(m.records, stamp, file, {m.Correct(2, 99)}, {});
     }},
    {"a removal",
     [](Memory& m, SavedData& s, double stamp) {
         // The session is gone from memory before the save starts, so the save is told of it by id
         // and not by pointer.
         m.Remove(1);
         s.SaveChangeInBackground(m.records, stamp, file, {}, {1});
     }},
    {"the fold", [](Memory& m, SavedData& s, double stamp) { s.SaveInBackground(m.records, stamp, file); }},
    {"a new session after the fold",
     [](Memory& m, SavedData& s, double stamp) {
         s.SaveChangeInBackground(m.records, stamp, file, {m.Add(11)}, {});
     }},
};

// The records after each number of steps.
std::vector<std::string> States() {
    // states[k] is the text after k steps, and states[0] is the start, so five steps give six
    // entries. The texts are taken from memory and not read back from the scratch file system,
    // which is there because the steps need a SavedData to call.
    Memory memory(3);
    PowerLossFileSystem scratch(
        PowerLossFileSystem::Image{{"/d/" + file, DataFileFormat::Serialize(memory.records) + "\n"}});
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    SavedData saved(scratch, "/d", cloud, log, clock);
    saved.Load<Session>(file);
    std::vector<std::string> states{Text(memory.records)};
    for (const auto& [what, step] : steps) {
        step(memory, saved, 0);
        states.push_back(Text(memory.records));
    }
    return states;
}

// records is empty when the load finds no local data, so tests assert it before using it. The log
// is kept beside it because the SavedData that wrote to it ends with LoadFrom.
struct Loaded {
    std::optional<DataContainer<Session>> records;
    RecordingLog log;
};
// A new SavedData remembers nothing of earlier saves and must rely on the folder, as after a
// restart. The load may itself change the folder: a journal that does not belong to its file is
// kept aside under another name.
Loaded LoadFrom(FileSystem& fs, const std::string& folder) {
    Loaded loaded;
    AbsentCloudProvider cloud;
    ManualClock clock;
    SavedData saved(fs, folder, cloud, loaded.log, clock);
    loaded.records = saved.Load<Session>(file).local;
    return loaded;
}

// Runs the steps over a store of three sessions until one is not saved; the number of steps
// acknowledged saved, and of steps tried.
struct StepsRun {
    // After a failure tried is acknowledged + 1, and after a full run both are 5. The step in
    // between is the one whose outcome on disk is open.
    int acknowledged = 0;
    int tried = 0;
};
StepsRun RunSteps(
    FileSystem& fs, const std::string& folder, SavedData::Writes writes,
    const std::function<void()>& beforeSteps = [] {}) {
    Memory memory(3);
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    SavedData saved(fs, folder, cloud, log, clock, writes);
    saved.Load<Session>(file);
    // Runs after the load, so counts that are reset or faults that are set here start from the
    // first call of the steps and leave the load out.
    beforeSteps();
    StepsRun run;
    bool allSaved = true;
    for (const auto& [what, step] : steps) {
        // The stamp is taken before tried goes up, so the five steps carry 1781000000 to
        // 1781000004.
        step(memory, saved, 1781000000 + run.tried);
        ++run.tried;
        // With the writer thread the result is not known until the save has ended. Waiting after
        // each step also keeps two steps from running together, so a call number means the same
        // call in each run.
        saved.WaitForSaves();
        for (const auto& finished : saved.TakeFinishedSaves())
            allSaved = allSaved && finished.saved;
        // Stops at the first failure: a later step that went through would blur which state the
        // folder is allowed to hold.
        if (!allSaved) break;
        run.acknowledged = run.tried;
    }
    return run;
}

TEST(SaveJournal, AChangeCostsOneAppendAndOneSyncAndALoadLaysItOverTheFile) {
    TempFolder folder;
    PosixFileSystem posix;
    // Counts the calls of this SavedData alone, as the later loads go to posix directly.
    FaultInjectingFileSystem fs(posix);
    Memory memory(3);
    const std::string fileBytes = DataFileFormat::Serialize(memory.records) + "\n";
    folder.Write(file, fileBytes);
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    SavedData saved(fs, folder.Path(), cloud, log, clock);
    saved.Load<Session>(file);

    saved.SaveChangeInBackground(memory.records, 200, file, {memory.Add(10)}, {});
    // The first change also had to make the journal. Counting starts after it, so the four calls
    // expected below are the cost of a change to a journal that already exists.
    fs.ResetCounts();
    saved.SaveChangeInBackground(memory.records, 201, file, {memory.Correct(2, 99)}, {});
    EXPECT_EQ(fs.Calls(), (std::vector<std::string>{"append", "write", "fsync", "close"}));
    memory.Remove(3);
    saved.SaveChangeInBackground(memory.records, 202, file, {}, {3});
    for (const auto& finished : saved.TakeFinishedSaves())
        EXPECT_TRUE(finished.saved);
    EXPECT_EQ(folder.Read(file), fileBytes) << "the file of record is left as it was";
    EXPECT_TRUE(saved.JournalHoldsChanges(file));

    // Loaded twice, as a load after a crash would: the same records both times.
    for (int load = 0; load < 2; ++load) {
        Loaded again = LoadFrom(posix, folder.Path());
        ASSERT_TRUE(again.records);
        EXPECT_EQ(Text(*again.records), Text(memory.records));
        EXPECT_EQ(again.records->lastSaveSinceEpoch, 202) << "the stamp of the last change";
        EXPECT_EQ(again.log.CountAt(LogLevel::Warning) + again.log.CountAt(LogLevel::Error), 0);
    }

    // Writing the file whole folds the journal in and removes it.
    saved.SaveInBackground(memory.records, 203, file);
    EXPECT_FALSE(folder.Exists(journalName));
    EXPECT_FALSE(saved.JournalHoldsChanges(file));
    EXPECT_EQ(Text(*LoadFrom(posix, folder.Path()).records), Text(memory.records));
}

// Takes a real journal and sets it beside three files it was not written for. Two of these are
// traces of a save cut short and pass quietly; the third is a mismatch that must be kept and
// warned about.
TEST(SaveJournal, AJournalThatDoesNotGoOnFromItsFileIsNeverLaidOverIt) {
    PosixFileSystem posix;
    // The journal of a run, and the file it went on from.
    TempFolder made;
    made.Write(file, DataFileFormat::Serialize(Memory(3).records) + "\n");
    std::string journal;
    {
        Memory memory(3);
        AbsentCloudProvider cloud;
        RecordingLog log;
        ManualClock clock;
        SavedData saved(posix, made.Path(), cloud, log, clock);
        saved.Load<Session>(file);
        saved.SaveChangeInBackground(memory.records, 9, file, {memory.Add(10)}, {});
        journal = made.Read(journalName);
    }
    // The bytes a fold would have written: the three sessions with session 10 already in front.
    // Laying the journal over them would apply the same change a second time.
    const std::string withTheChange = [] {
        Memory memory(3);
        memory.Add(10);
        return DataFileFormat::Serialize(memory.records) + "\n";
    }();

    const std::string another = DataFileFormat::Serialize(Memory(5).records) + "\n";
    struct Case {
        const char* what;
        std::string fileBytes;
        bool markedAsReplacedByIt;
        bool keptAside;
    } cases[] = {
        // A fold cut short between its rename and the journal's removal.
        {"the file already holds the change", withTheChange, false, false},
        // A whole save of other records (a removal, say) cut short likewise.
        {"the journal names the file written over it", another, true, false},
        {"the file was replaced by another one", another, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(file, c.fileBytes);
        std::string text = journal;
        // This line names the new file by its size and stamp. The last two cases share the same
        // file bytes, so it alone decides whether the journal is dropped without a word or kept
        // aside with a warning.
        if (c.markedAsReplacedByIt) SaveJournal::AppendSuperseded(text, c.fileBytes.size(), 0);
        folder.Write(journalName, text);
        Loaded loaded = LoadFrom(posix, folder.Path());
        ASSERT_TRUE(loaded.records);
        // The stamp stays in this comparison, so even a load that took over just the change's
        // stamp of 9 would show.
        EXPECT_EQ(DataFileFormat::Serialize(*loaded.records) + "\n", c.fileBytes)
            << "the file alone is loaded";
        EXPECT_EQ(folder.ListStartingWith(journalName + ".damaged-").size(), c.keptAside ? 1u : 0u);
        EXPECT_EQ(loaded.log.CountAt(LogLevel::Warning) > 0, c.keptAside);
    }
}

TEST(SaveJournal, PastItsBoundTheNextChangeWritesTheFileWhole) {
    TempFolder folder;
    PosixFileSystem posix;
    Memory memory(3);
    folder.Write(file, DataFileFormat::Serialize(memory.records) + "\n");
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    SavedData saved(posix, folder.Path(), cloud, log, clock);
    saved.Load<Session>(file);
    int id = 100;
    // Session 100 is the first one added, so any whole write after that holds it, while until then
    // the file has the ids 1 to 3. The comma keeps an id such as 1000 from matching.
    while (folder.Read(file).find("\"id\":100,") == std::string::npos) {
        saved.SaveChangeInBackground(memory.records, 1, file, {memory.Add(id++)}, {});
        // Ends the loop after 10'000 changes if the file never comes to hold the session.
        ASSERT_LT(id, 100 + 10'000) << "the journal is never folded";
    }
    // id - 100 is the number of changes made, counting the one that wrote the file.
    EXPECT_GT(id - 100, 1000) << "a small file is not rewritten for every change";
    EXPECT_EQ(Text(*LoadFrom(posix, folder.Path()).records), Text(memory.records));
}

// Every call of the steps fails in turn, once or from then on: whatever the folder then holds
// loads as the records after some step at least as late as the last one reported saved, and
// no later than the one being saved; once the faults stop, one more save brings it up to date.
TEST(SaveJournal, EveryFailingCallOfAChangeOrAFoldLeavesAStateThatWasSaved) {
    const std::vector<std::string> states = States();
    const std::string original = DataFileFormat::Serialize(Memory(3).records) + "\n";
    for (const auto writes : {SavedData::Writes::CallingThread, SavedData::Writes::WriterThread})
        for (const FaultMode mode : {FaultMode::Once, FaultMode::Persistent}) {
            int calls = 0;
            {
                TempFolder folder;
                folder.Write(file, original);
                PosixFileSystem posix;
                FaultInjectingFileSystem counting(posix);
                // A run without faults must save all five steps. It gives the number of calls to
                // fail in turn, with the load left out by the reset.
                ASSERT_EQ(
                    RunSteps(counting, folder.Path(), writes, [&] { counting.ResetCounts(); }).acknowledged,
                    static_cast<int>(steps.size()));
                calls = static_cast<int>(counting.Calls().size());
            }
            for (int call = 1; call <= calls; ++call) {
                SCOPED_TRACE(std::string(mode == FaultMode::Once ? "once" : "from then on") + ", call " +
                             std::to_string(call) + " of " + std::to_string(calls) +
                             (writes == SavedData::Writes::CallingThread ? ", at once" : ", on the writer"));
                TempFolder folder;
                folder.Write(file, original);
                PosixFileSystem posix;
                FaultInjectingFileSystem fs(posix);
                const StepsRun run = RunSteps(fs, folder.Path(), writes, [&] { fs.FailCall(call, mode); });
                // Loads through posix, past the injected faults, so what is judged is what the
                // failed run left behind.
                Loaded loaded = LoadFrom(posix, folder.Path());
                ASSERT_TRUE(loaded.records);
                const std::string now = Text(*loaded.records);
                bool found = false;
                // If the third step fails, acknowledged is 2 and tried is 3, so the removal may or
                // may not show, but the correction must. For the fold, states 3 and 4 are equal,
                // so a failure there may not change the records at all.
                for (int k = run.acknowledged; k <= run.tried; ++k)
                    found = found || now == states[static_cast<size_t>(k)];
                EXPECT_TRUE(found) << "acknowledged " << run.acknowledged << ", tried " << run.tried
                                   << "; loaded " << now;
                EXPECT_EQ(loaded.log.CountAt(LogLevel::Error), 0);
            }
        }
}

// The power goes at every sync point of the steps, with appends lost whole or torn in half:
// the next start loads the records after a step at least as late as the last one reported
// saved, twice alike, and the folder it leaves loads the same again.
TEST(SaveJournal, APowerCutAtAnySyncLosesNoChangeReportedSaved) {
    const std::vector<std::string> states = States();
    const PowerLossFileSystem::Image before{
        {"/p/" + file, DataFileFormat::Serialize(Memory(3).records) + "\n"}};
    int syncPoints = 0;
    {
        PowerLossFileSystem fs(before);
        RunSteps(fs, "/p", SavedData::Writes::CallingThread);
        // No hook is passed, so sync points are counted from the start of the run, load included.
        // The cuts below use the same numbering.
        syncPoints = fs.SyncPoints();
        ASSERT_GE(syncPoints, 8);
    }
    for (const bool tear : {false, true})
        for (int cut = 1; cut <= syncPoints; ++cut) {
            SCOPED_TRACE(std::string(tear ? "torn" : "whole") + " appends, cut at sync " +
                         std::to_string(cut));
            PowerLossFileSystem fs(before);
            fs.TearAppends(tear);
            fs.CutAtSyncPoint(cut);
            const StepsRun run = RunSteps(fs, "/p", SavedData::Writes::CallingThread);
            // Makes sure the cut was really reached; otherwise the round would check an ordinary
            // run.
            ASSERT_TRUE(fs.PowerLost());
            // The next start sees what had become durable by the cut and not what the lost run had
            // merely written.
            PowerLossFileSystem next(fs.DurableImage());
            Loaded first = LoadFrom(next, "/p");
            ASSERT_TRUE(first.records);
            const std::string now = Text(*first.records);
            bool found = false;
            // If the correction is not reported saved, acknowledged is 1 and tried is 2: session 2
            // may have 2 or 99 repetitions, but session 10 must be there.
            for (int k = run.acknowledged; k <= run.tried; ++k)
                found = found || now == states[static_cast<size_t>(k)];
            EXPECT_TRUE(found) << "acknowledged " << run.acknowledged << ", tried " << run.tried
                               << "; loaded " << now;
            EXPECT_EQ(first.log.CountAt(LogLevel::Error), 0)
                << (first.log.entries.empty() ? "" : first.log.entries.front().message);
            // Uses the same file system as the first load, so whatever that load changed in the
            // folder is put to the test too.
            Loaded second = LoadFrom(next, "/p");
            ASSERT_TRUE(second.records);
            EXPECT_EQ(Text(*second.records), now) << "a second load lays the journal over the file alike";
        }
}

} // namespace
