#include "data/SavedData.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "data/DataFileFormat.h"
#include "data/Session.h"
#include "platform/CloudProvider.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/TempFolder.h"

namespace {

DataContainer<Session> Sessions(int count, int64_t stamp) {
    DataContainer<Session> container;
    container.lastSaveSinceEpoch = static_cast<double>(stamp);
    for (int i = count; i >= 1; --i) {
        auto session = std::make_shared<Session>();
        session->id = i;
        session->exerciseId = 7;
        session->startTimeSerializable = 133'000'000'000'000'000 + int64_t{i} * 1'000'000'000;
        session->endTimeSerializable = session->startTimeSerializable + 300'000'000;
        session->repetitions = i;
        container.data.push_back(session);
    }
    return container;
}

enum class OldFile { Missing, Valid, Damaged };

struct Sweep {
    OldFile old;
    FaultMode mode;
    size_t maxWrite; // 0: whole writes
};

std::string Describe(const Sweep& s, int call) {
    const char* old = s.old == OldFile::Missing ? "missing" : s.old == OldFile::Valid ? "valid" : "damaged";
    return std::string("old file ") + old +
           (s.mode == FaultMode::Once ? ", fails once" : ", fails from then on") + ", writes of " +
           (s.maxWrite ? std::to_string(s.maxWrite) : "any") + " bytes, call " + std::to_string(call);
}

// One save in a fresh folder whose old file is as `old`, with call `call` failing (0: none).
struct Outcome {
    bool ok = false;
    int calls = 0;
    int faults = 0;
};

class FaultRun {
  public:
    FaultRun(const Sweep& sweep, const std::string& oldBytes, SavedData::Writes writes)
        : fs_(posix_), saved_(fs_, folder.Path(), cloud_, log, clock_, writes), writes_(writes) {
        fs_.SetMaxWriteSize(sweep.maxWrite);
        if (sweep.old != OldFile::Missing) folder.Write("sessions.data", oldBytes);
        saved_.Load<Session>("sessions.data");
        log.Clear();
    }
    Outcome Save(const DataContainer<Session>& data, int call, FaultMode mode) {
        if (call)
            fs_.FailCall(call, mode);
        else
            fs_.NoFaults(), fs_.ResetCounts();
        Outcome outcome;
        if (writes_ == SavedData::Writes::CallingThread) {
            outcome.ok = saved_.Save(data, "sessions.data");
        } else {
            saved_.SaveInBackground(data, data.lastSaveSinceEpoch, "sessions.data");
            saved_.WaitForSaves();
            const auto finished = saved_.TakeFinishedSaves();
            outcome.ok = finished.size() == 1 && finished[0].saved;
        }
        outcome.calls = static_cast<int>(fs_.Calls().size());
        outcome.faults = fs_.FaultsInjected();
        return outcome;
    }
    bool CallsInclude(const char* name) const {
        return std::find(fs_.Calls().begin(), fs_.Calls().end(), name) != fs_.Calls().end();
    }
    std::string LastCall() const { return fs_.Calls().empty() ? "" : fs_.Calls().back(); }
    void RemoveStaleTempFiles() { ::RemoveStaleTempFiles(posix_, folder.Path()); }

    TempFolder folder;
    RecordingLog log;

  private:
    PosixFileSystem posix_;
    FaultInjectingFileSystem fs_;
    AbsentCloudProvider cloud_;
    ManualClock clock_;
    SavedData saved_;
    SavedData::Writes writes_;
};

// For every call of one save, make exactly that call fail (once, or from then on): the file
// holds the old content or the new, never anything else; the caller's data is untouched; a
// failure is logged and reported; and once the faults stop, the next save goes through. Saves
// written at once and saves handed to the writer thread alike.
TEST(SavedDataFaults, EveryFailingCallOfASaveLeavesTheOldFileOrTheNew) {
    const std::string oldLine = DataFileFormat::Serialize(Sessions(3, 100)) + "\n";
    const std::string damagedBytes = "{\"lastSaveSinceEpoch\":100,\"data\":[{\"id\":3,";
    const DataContainer<Session> next = Sessions(4, 200);
    const std::string newLine = DataFileFormat::Serialize(next) + "\n";
    const std::string before = DataFileFormat::Serialize(next);

    const Sweep sweeps[] = {
        {OldFile::Valid, FaultMode::Once, 0},   {OldFile::Valid, FaultMode::Persistent, 0},
        {OldFile::Missing, FaultMode::Once, 0}, {OldFile::Missing, FaultMode::Persistent, 0},
        {OldFile::Damaged, FaultMode::Once, 0}, {OldFile::Damaged, FaultMode::Persistent, 0},
        {OldFile::Valid, FaultMode::Once, 64},  {OldFile::Damaged, FaultMode::Persistent, 97},
    };
    for (const auto writes : {SavedData::Writes::CallingThread, SavedData::Writes::WriterThread})
        for (const Sweep& sweep : sweeps) {
            SCOPED_TRACE(writes == SavedData::Writes::CallingThread ? "at once" : "on the writer thread");
            const std::string oldBytes = sweep.old == OldFile::Valid ? oldLine : damagedBytes;
            const int callsOfACleanSave = FaultRun(sweep, oldBytes, writes).Save(next, 0, sweep.mode).calls;
            ASSERT_GE(callsOfACleanSave, 6);
            for (int call = 1; call <= callsOfACleanSave; ++call) {
                SCOPED_TRACE(Describe(sweep, call));
                FaultRun run(sweep, oldBytes, writes);
                const Outcome outcome = run.Save(next, call, sweep.mode);
                ASSERT_GT(outcome.faults, 0) << "the sweep must reach this call";
                EXPECT_EQ(DataFileFormat::Serialize(next), before) << "the caller's data is unchanged";

                const TempFolder& folder = run.folder;
                const std::string now =
                    folder.Exists("sessions.data") ? folder.Read("sessions.data") : "<missing>";
                const bool holdsNew = now == newLine;
                bool holdsOld = now == "<missing>";
                if (sweep.old == OldFile::Valid) holdsOld = now == oldLine;
                if (sweep.old == OldFile::Damaged) holdsOld = holdsOld || now == damagedBytes;
                EXPECT_TRUE(holdsNew || holdsOld) << "file holds: " << now;
                // Success means the new file is in place. The one failure that leaves it in place is
                // the final folder sync: the rename may not survive a power cut, so it is reported.
                if (outcome.ok) {
                    EXPECT_TRUE(holdsNew);
                } else if (holdsNew) {
                    EXPECT_EQ(run.LastCall(), "fsync folder");
                }
                EXPECT_EQ(run.log.CountAt(LogLevel::Error) > 0, !outcome.ok);

                if (sweep.old == OldFile::Damaged) {
                    // The damaged bytes survive exactly once: in place, or kept aside.
                    int copies = now == damagedBytes;
                    for (const std::string& kept : folder.ListStartingWith("sessions.data.damaged-"))
                        copies += folder.Read(kept) == damagedBytes;
                    EXPECT_EQ(copies, 1);
                } else {
                    EXPECT_TRUE(folder.ListStartingWith("sessions.data.damaged-").empty());
                }

                // Only a failed cleanup may leave the temp file behind; the start-up sweep removes it.
                if (folder.Exists(TempFileName("sessions.data"))) {
                    EXPECT_TRUE(run.CallsInclude("remove"));
                    run.RemoveStaleTempFiles();
                }

                ASSERT_TRUE(run.Save(next, 0, sweep.mode).ok);
                EXPECT_EQ(folder.Read("sessions.data"), newLine);
                EXPECT_FALSE(folder.Exists(TempFileName("sessions.data")));
            }
        }
}

} // namespace
