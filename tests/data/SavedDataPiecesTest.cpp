// A data file too long for one piece is written a piece at a time unless the cloud provider
// keeps the text: the same bytes either way, the provider gets the text only when it wants it,
// and a fold of the journal into such a file survives a failing call or a power cut anywhere.
#include <algorithm>

#include <gtest/gtest.h>

#include "data/DataFileFormat.h"
#include "data/SaveJournal.h"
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

// One name serves as the key given to SavedData and, joined to the folder, as the path the tests
// seed and read back.
const std::string file = "sessions.data";

// About 3.5 MB of text: several pieces.
DataContainer<Session> Sessions(int count, int firstId = 1) {
    DataContainer<Session> container;
    container.lastSaveSinceEpoch = 1781000000;
    // Counts down so that the highest id and the latest start come first: 25000 sessions from id 1
    // run from 25000 at the front to 1 at the back. The order ends up in the serialized text, so
    // texts compare equal only when they are built this way.
    for (int i = count - 1; i >= 0; --i) {
        auto session = std::make_shared<Session>();
        session->id = firstId + i;
        session->exerciseId = i % 40;
        // Starts lie 36,000,000,000 apart and each session lasts 900,000,000, so no two overlap.
        // The value depends on i and not on firstId.
        session->startTimeSerializable = 638000000000000000 + int64_t{i} * 36'000'000'000;
        session->endTimeSerializable = session->startTimeSerializable + 900'000'000;
        session->repetitions = i % 30;
        container.data.push_back(session);
    }
    return container;
}
constexpr int longCount = 25000;

// The exact bytes expected on disk: the serialized records and one line end. Texts taken from a
// load are compared without that line end.
std::string Line(const DataContainer<Session>& container) {
    return DataFileFormat::Serialize(container) + "\n";
}

// Its wish for the text is fixed at construction, and it keeps every text put to it, in order, so
// a test can check both how often it was called and with what. It has no text of its own to offer,
// so nothing from it can mix with the local file.
class Cloud final : public CloudProvider {
  public:
    explicit Cloud(bool wants) : wants_(wants) {}
    std::string GetCloudText(const std::string&) override { return {}; }
    bool IsStillDownloading(const std::string&) override { return false; }
    void SetFilesUpdatedHandler(FilesUpdatedHandler) override {}
    bool WantsCloudText(const std::string&) const override { return wants_; }
    void PutCloudText(const std::string&, std::string text) override { puts.push_back(std::move(text)); }
    std::vector<std::string> puts;

  private:
    bool wants_;
};

// Counts by call name in the log of the file system, so after ResetCounts it covers only what came
// later.
size_t Writes(const FaultInjectingFileSystem& fs) {
    return static_cast<size_t>(std::count(fs.Calls().begin(), fs.Calls().end(), "write"));
}

// Saves the same records through each of the three entry points, with and without a provider that
// wants the text, and expects identical bytes in the file each time. Every round has a folder,
// file system and provider of its own, so its counts start at zero.
void ExpectWrittenInPiecesUnlessTheProviderKeepsItsText(SavedData::Writes writes) {
    const DataContainer<Session> records = Sessions(longCount);
    const std::string line = Line(records);
    // More than 3,145,728 bytes. A shorter text might fit in fewer writes, and the count of pieces
    // below would then prove nothing.
    ASSERT_GT(line.size(), 3u << 20);
    enum class How { AtOnce, InBackground, Unchanged };
    for (const bool wants : {false, true})
        for (const How how : {How::AtOnce, How::InBackground, How::Unchanged}) {
            SCOPED_TRACE(std::string(wants ? "the provider wants the text" : "no provider wants it") +
                         (writes == SavedData::Writes::CallingThread ? ", at once" : ", on the writer") +
                         ", save " + std::to_string(static_cast<int>(how)));
            TempFolder folder;
            PosixFileSystem posix;
            FaultInjectingFileSystem fs(posix);
            Cloud cloud(wants);
            RecordingLog log;
            ManualClock clock;
            SavedData saved(fs, folder.Path(), cloud, log, clock, writes);
            // Save answers at once through its return value; the two background calls report later
            // through TakeFinishedSaves, which is why the outcome is checked again below.
            if (how == How::AtOnce)
                ASSERT_TRUE(saved.Save(records, file));
            else if (how == How::InBackground)
                saved.SaveInBackground(records, records.lastSaveSinceEpoch, file);
            else
                saved.SaveInBackgroundUnchanged(records, records.lastSaveSinceEpoch, file);
            // Must come before the results are taken: on the writer thread a save may still be
            // running, and the loop over finished saves would pass without looking at one.
            saved.WaitForSaves();
            for (const auto& finished : saved.TakeFinishedSaves())
                EXPECT_TRUE(finished.saved);
            EXPECT_EQ(folder.Read(file), line);
            if (wants) {
                // Exactly one put, so the text is neither withheld nor handed over twice.
                ASSERT_EQ(cloud.puts.size(), 1u);
                EXPECT_EQ(cloud.puts[0], line);
            } else {
                EXPECT_TRUE(cloud.puts.empty());
                EXPECT_GE(Writes(fs), 3u) << "a piece at a time";
            }
        }
}

TEST(SavedDataPieces, ALongFileIsWrittenInPiecesUnlessTheProviderKeepsItsText) {
    ExpectWrittenInPiecesUnlessTheProviderKeepsItsText(SavedData::Writes::CallingThread);
}

// Apart, so that a build without threads (the browser's) leaves it out by its name.
TEST(SavedDataPieces, ALongFileIsWrittenInPiecesOnTheWriterThreadToo) {
    ExpectWrittenInPiecesUnlessTheProviderKeepsItsText(SavedData::Writes::WriterThread);
}

// The journal's steps around a fold of a long file: a change to the journal, then the file
// written whole in pieces.
struct FoldRun {
    bool changeSaved = false;
    bool foldSaved = false;
};
// Loads the file the caller has put there, saves one added session as a change, calls beforeFold,
// then saves everything. No Writes argument is given and nothing waits for the saves: the results
// are taken right after each call, so each save has to be finished when its call returns.
FoldRun ChangeThenFold(FileSystem& fs, const std::string& folder, const std::function<void()>& beforeFold) {
    DataContainer<Session> records = Sessions(longCount);
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    SavedData saved(fs, folder, cloud, log, clock);
    saved.Load<Session>(file);
    // Id 25001, the next after those in the file, so it collides with none of them.
    const DataContainer<Session> added = Sessions(1, longCount + 1);
    records.data.insert(records.data.begin(), added.data.front());
    FoldRun run;
    // The changed record is named by its address, so it has to be in the container before this
    // call.
    saved.SaveChangeInBackground(records, 1781000100, file, {records.data.front().get()}, {});
    for (const auto& finished : saved.TakeFinishedSaves())
        run.changeSaved = finished.saved;
    // The hook splits the run. A test that resets counters or arms a failure here leaves the load
    // and the change untouched and hits the fold alone.
    beforeFold();
    saved.SaveInBackground(records, 1781000200, file);
    for (const auto& finished : saved.TakeFinishedSaves())
        run.foldSaved = finished.saved;
    return run;
}

// The records a load finds, without the stamp; and whether it logged an error.
std::pair<std::string, bool> Loaded(FileSystem& fs, const std::string& folder) {
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    SavedData saved(fs, folder, cloud, log, clock);
    auto local = saved.Load<Session>(file).local;
    // No records at all gives a text that equals no expected one and reports an error, so a
    // caller's checks fail instead of reading a null result.
    if (!local) return {"<nothing>", true};
    // The stamp tells whether the fold got through (1781000200) or not, and both outcomes are
    // allowed. Zeroing it leaves only the records to compare.
    local->lastSaveSinceEpoch = 0;
    return {DataFileFormat::Serialize(*local), log.CountAt(LogLevel::Error) > 0};
}

// Builds the expected text the way ChangeThenFold builds its records, with the added session at
// the front. If one of them changes, the other has to follow.
std::string WithTheChange() {
    DataContainer<Session> records = Sessions(longCount);
    records.data.insert(records.data.begin(), Sessions(1, longCount + 1).data.front());
    records.lastSaveSinceEpoch = 0;
    return DataFileFormat::Serialize(records);
}

// A first run without faults counts the calls the fold makes. Then the whole run is repeated for
// each call number, once with that call alone failing and once with it and all later ones failing.
TEST(SavedDataPieces, EveryFailingCallOfAFoldInPiecesKeepsTheChange) {
    const std::string original = Line(Sessions(longCount));
    const std::string expected = WithTheChange();
    int calls = 0;
    {
        TempFolder folder;
        folder.Write(file, original);
        PosixFileSystem posix;
        FaultInjectingFileSystem counting(posix);
        const FoldRun run = ChangeThenFold(counting, folder.Path(), [&] { counting.ResetCounts(); });
        ASSERT_TRUE(run.changeSaved && run.foldSaved);
        calls = static_cast<int>(counting.Calls().size());
        ASSERT_GE(Writes(counting), 5u) << "the superseded mark and several pieces";
        // A completed fold leaves no journal behind, as the file now holds the change.
        EXPECT_FALSE(folder.Exists(SaveJournal::NameFor(file)));
    }
    for (const FaultMode mode : {FaultMode::Once, FaultMode::Persistent})
        for (int call = 1; call <= calls; ++call) {
            SCOPED_TRACE("call " + std::to_string(call) + " of " + std::to_string(calls) +
                         (mode == FaultMode::Once ? ", once" : ", from then on"));
            TempFolder folder;
            folder.Write(file, original);
            PosixFileSystem posix;
            FaultInjectingFileSystem fs(posix);
            const FoldRun run = ChangeThenFold(fs, folder.Path(), [&] { fs.FailCall(call, mode); });
            // The failure is armed after the change, so the change must always be saved. Whether
            // the fold succeeded is left open, since some failures may be survived.
            ASSERT_TRUE(run.changeSaved);
            // Reads through the real file system, so that a persistent fault does not spoil the
            // check itself.
            const auto [now, error] = Loaded(posix, folder.Path());
            EXPECT_EQ(now, expected) << "the change is in the file or still in its journal";
            EXPECT_FALSE(error);
            // A leftover is accepted only if a removal was at least tried.
            if (folder.Exists(TempFileName(file))) {
                EXPECT_NE(std::find(fs.Calls().begin(), fs.Calls().end(), "remove"), fs.Calls().end())
                    << "only a failed cleanup leaves the temporary file";
            }
        }
}

// An uncut run counts the sync points, then the run is repeated with the power lost at each of
// them and the surviving files are loaded on a new file system.
TEST(SavedDataPieces, APowerCutAtAnySyncOfAFoldInPiecesKeepsTheChange) {
    const PowerLossFileSystem::Image before{{"/p/" + file, Line(Sessions(longCount))}};
    const std::string expected = WithTheChange();
    DataContainer<Session> unstamped = Sessions(longCount);
    unstamped.lastSaveSinceEpoch = 0;
    const std::string original = DataFileFormat::Serialize(unstamped);
    int syncPoints = 0;
    {
        PowerLossFileSystem fs(before);
        ChangeThenFold(fs, "/p", [] {});
        syncPoints = fs.SyncPoints();
        ASSERT_GE(syncPoints, 5);
    }
    for (int cut = 1; cut <= syncPoints; ++cut) {
        SCOPED_TRACE("cut at sync " + std::to_string(cut) + " of " + std::to_string(syncPoints));
        PowerLossFileSystem fs(before);
        // Set before the run begins, so the numbers cover the journal's syncs for the change as
        // well as the fold's. Early cuts can therefore fall before the change is reported saved.
        fs.CutAtSyncPoint(cut);
        const FoldRun run = ChangeThenFold(fs, "/p", [] {});
        // Proves the cut was reached; otherwise the round would only test an ordinary run.
        ASSERT_TRUE(fs.PowerLost());
        PowerLossFileSystem next(fs.DurableImage());
        const auto [now, error] = Loaded(next, "/p");
        if (run.changeSaved) {
            EXPECT_EQ(now, expected) << "a change reported saved survives";
        } else {
            // A change not yet reported saved may be there or not, but nothing in between is
            // accepted.
            EXPECT_TRUE(now == expected || now == original);
        }
        EXPECT_FALSE(error);
        // Loading may itself tidy up files, so the second load checks that this loses nothing.
        EXPECT_EQ(Loaded(next, "/p").first, now) << "a second load finds the same";
    }
}

} // namespace
