// What the store writes for each kind of change of the sessions: a saved, removed or corrected
// session goes to the journal and leaves the file of record as it was; a change the store cannot
// name, and the fold, write the file whole.
#include <gtest/gtest.h>

#include "data/DataFileFormat.h"
#include "store/ExerciseManager.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"

namespace {

constexpr int64_t kMinute = 60 * DateTime::TicksPerSecond;
const std::string sessionsFile = "sessions.data";
const std::string journalFile = "sessions.data.journal";

// A two-minute session of exercise 0, the one exercise that SetUp writes, placed by the time it
// ends.
std::shared_ptr<Session> At(int id, int64_t endUtcTicks) {
    return MakeSession({.exerciseId = 0,
                        .start = DateTime::FromUtcTicks(endUtcTicks - 2 * kMinute),
                        .end = DateTime::FromUtcTicks(endUtcTicks),
                        .id = id});
}

class StoreJournalTest : public ::testing::Test {
  protected:
    // Writes the files before Start, so the store loads a file of record with no journal beside it
    // and the tests can tell later writes apart.
    void SetUp() override {
        DataContainer<Exercise> exercises;
        exercises.data.push_back(MakeExercise({.name = "Plank", .id = 0}));
        bed.WriteFile("exercises.data", DataFileFormat::Serialize(exercises) + "\n");
        DataContainer<Session> sessions;
        sessions.lastSaveSinceEpoch = 1000;
        // Written latest first: id 2 ended 60 minutes ago, id 1 120 and id 0 180.
        for (int id = 2; id >= 0; --id)
            sessions.data.push_back(At(id, Now() - (3 - id) * 60 * kMinute));
        bed.WriteFile(sessionsFile, DataFileFormat::Serialize(sessions) + "\n");
        bed.store().Start();
    }
    int64_t Now() const { return bed.clock.UtcNowTicks(); }
    std::vector<int> IdsOnDisk() const {
        std::vector<int> ids;
        // Reads the file together with its journal. That is why the ids can change below while the
        // bytes of sessions.data do not.
        const auto loaded = bed.LoadedFromDisk<Session>(sessionsFile);
        for (const auto& session : loaded->data)
            ids.push_back(session->id);
        return ids;
    }

    StoreTestBed bed;
};

TEST_F(StoreJournalTest, EachNamedChangeGoesToTheJournalAndTheFoldWritesTheFile) {
    ExerciseManager& store = bed.store();
    const std::string file = bed.ReadFile(sessionsFile);
    // The changes run in order and build on each other, so each `onDisk` is the state after all
    // the steps so far.
    struct Change {
        const char* what;
        std::function<void()> make;
        std::vector<int> onDisk;
    } changes[] = {
        {"a saved session", [&] { store.SaveNewSession(At(3, Now())); }, {3, 2, 1, 0}},
        {"a removed session", [&] { store.RemoveSession(1); }, {3, 2, 0}},
        {"a corrected session",
         [&] {
             // The edit is made in the store's own object, which the store cannot see. Noting the
             // session by name is what lets the save put just that record in the journal.
             Session& corrected = *store.GetSession(2);
             corrected.repetitions = 12;
             store.NoteSessionCorrected(corrected);
             store.SaveSessionCorrections();
         },
         {3, 2, 0}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        EXPECT_EQ(bed.ReadFile(sessionsFile), file) << "the file of record is left as it was";
        EXPECT_EQ(IdsOnDisk(), change.onDisk);
    }
    const auto loaded = bed.LoadedFromDisk<Session>(sessionsFile);
    EXPECT_EQ(loaded->Find(2)->repetitions, 12);
    EXPECT_TRUE(bed.FileExists(journalFile));

    EXPECT_TRUE(store.FoldJournals());
    EXPECT_FALSE(bed.FileExists(journalFile));
    std::string error;
    // Parses the file alone, past the journal, to show that the fold moved the records into it.
    // FirstLine takes off the line break that ends the file.
    const auto folded =
        DataFileFormat::Parse<Session>(DataFileFormat::FirstLine(bed.ReadFile(sessionsFile)), error);
    ASSERT_TRUE(folded) << error;
    EXPECT_EQ(folded->data.size(), 3u);
    EXPECT_EQ(folded->Find(2)->repetitions, 12);

    // A start on the folded file and nothing else holds everything.
    ExerciseManager& restarted = bed.Restart();
    restarted.Start();
    EXPECT_EQ(restarted.GetAllSessions().size(), 3u);
    EXPECT_EQ(restarted.GetSession(2)->repetitions, 12);
}

TEST_F(StoreJournalTest, AChangeTheStoreCannotNameWritesTheFileWhole) {
    ExerciseManager& store = bed.store();
    store.GetSession(1)->repetitions = 7;
    // Names the file but not the session. The save that follows would otherwise add only session 3
    // to the journal, and the 7 repetitions would never reach the disk.
    store.NoteUnsavedChange(sessionsFile);
    store.SaveNewSession(At(3, Now()));
    EXPECT_FALSE(bed.FileExists(journalFile));
    EXPECT_NE(bed.ReadFile(sessionsFile).find("\"repetitions\":7"), std::string::npos);
}

} // namespace
