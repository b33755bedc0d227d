// The store kept in step with other devices through a provider: a sync tool's conflict copy is
// merged in and the merged file sent back as the copy; a delete is remembered beside the files
// and sent too, so a copy that still holds the record does not bring it back.
#include <gtest/gtest.h>

#include "data/DataFileFormat.h"
#include "store/ExerciseManager.h"
#include "support/StoreTestBed.h"

namespace {

const std::string kSessions = "sessions.data";
const std::string kConflict = "sessions.sync-conflict-20270102-101500-ABCDEFG.data";
constexpr int64_t kMinute = 60 * DateTime::TicksPerSecond;
constexpr int64_t kBase = 133'000'000'000'000'000;

// Sessions of exercise 0 as (id, minute); each lasts a minute.
std::string SessionsText(std::vector<std::pair<int, int>> sessions) {
    DataContainer<Session> container;
    container.lastSaveSinceEpoch = 100;
    for (auto [id, minute] : sessions) {
        auto s = std::make_shared<Session>();
        s->id = id;
        s->exerciseId = 0;
        s->startTimeSerializable = kBase + minute * kMinute;
        s->endTimeSerializable = s->startTimeSerializable + kMinute;
        container.data.push_back(s);
    }
    return DataFileFormat::Serialize(container) + "\n";
}

std::vector<int> MinutesIn(const std::string& text) {
    std::string error;
    auto parsed = DataFileFormat::Parse<Session>(DataFileFormat::FirstLine(text), error);
    std::vector<int> minutes;
    if (!parsed) return {-1};
    for (const auto& s : parsed->data)
        minutes.push_back(static_cast<int>((s->startTimeSerializable - kBase) / kMinute));
    return minutes;
}

class KeepInStepTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bed.WriteFile("exercises.data",
                      "{\"lastSaveSinceEpoch\":100,\"data\":[{\"id\":0,\"name\":\"Plank\"}]}\n");
        bed.WriteFile(kSessions, SessionsText({{1, 0}}));
    }
    StoreTestBed bed;
};

TEST_F(KeepInStepTest, AConflictCopyIsMergedAndADeleteStaysDeleted) {
    ExerciseManager& store = bed.store();
    store.KeepInStepWithCloud();
    store.Start();
    // The folder had no copies: it gets the local files.
    EXPECT_EQ(MinutesIn(bed.cloud.PutText(kSessions)), (std::vector<int>{0}));

    // Another device's session under the same id, in a conflict copy.
    bed.cloud.SetCloudText(kConflict, SessionsText({{1, 30}}));
    ASSERT_TRUE(bed.cloud.RaiseFilesUpdated({kConflict}));
    const auto sessions = store.GetAllSessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_NE(sessions[0]->id, sessions[1]->id);
    EXPECT_EQ(MinutesIn(bed.ReadFile(kSessions)), (std::vector<int>{30, 0}));
    EXPECT_EQ(MinutesIn(bed.cloud.PutText(kSessions)), (std::vector<int>{30, 0}));

    store.RemoveSession(sessions[0]->id);
    const std::string memory = bed.ReadFile(ChangeMemory::fileName);
    const std::optional<ChangeMemory> read = ChangeMemory::Parse(memory);
    ASSERT_TRUE(read);
    EXPECT_EQ(bed.cloud.PutText(ChangeMemory::fileName), memory);
    // The other device, not in step yet, still sends the deleted session.
    bed.cloud.SetCloudText(kSessions, SessionsText({{1, 0}, {2, 30}}));
    bed.cloud.RaiseFilesUpdated({kSessions});
    EXPECT_EQ(MinutesIn(bed.ReadFile(kSessions)), (std::vector<int>{0}));
    EXPECT_EQ(store.GetAllSessions().size(), 1u);
}

TEST_F(KeepInStepTest, ACopyStillDownloadingIsWaitedForAndTheStoreGoesOnListening) {
    ExerciseManager& store = bed.store();
    store.KeepInStepWithCloud();
    bed.cloud.SetStillDownloading(kSessions, true);
    bed.cloud.SetCloudText(kSessions, SessionsText({{1, 0}, {2, 10}}));
    store.Start();
    EXPECT_TRUE(store.cloudSyncInProgress());
    EXPECT_EQ(MinutesIn(bed.ReadFile(kSessions)), (std::vector<int>{0})); // merged, not written yet

    bed.cloud.SetCloudText(kSessions, SessionsText({{1, 0}, {2, 10}, {3, 20}}));
    bed.cloud.SetStillDownloading(kSessions, false);
    ASSERT_TRUE(bed.cloud.RaiseFilesUpdated({kSessions}));
    EXPECT_FALSE(store.cloudSyncInProgress());
    EXPECT_EQ(MinutesIn(bed.ReadFile(kSessions)), (std::vector<int>{20, 10, 0}));
    EXPECT_EQ(bed.log.Count(kSessions + " merged with its cloud copy."), 2);

    // Still listening, and once: a later copy is merged.
    bed.cloud.SetCloudText(kSessions, SessionsText({{4, 40}}));
    ASSERT_TRUE(bed.cloud.RaiseFilesUpdated({kSessions}));
    EXPECT_EQ(store.GetAllSessions().size(), 4u);
    EXPECT_EQ(bed.log.Count(kSessions + " merged with its cloud copy."), 3);
}

// A screen showing records shows them again only when a merge changed them: our own copy coming
// back, as it does after every save, leaves it as it is.
TEST_F(KeepInStepTest, OnlyAMergeThatChangedRecordsCountsAsOne) {
    ExerciseManager& store = bed.store();
    store.KeepInStepWithCloud();
    store.Start();
    const uint64_t started = store.recordsMergedCount();
    bed.cloud.SetCloudText(kSessions, bed.cloud.PutText(kSessions));
    ASSERT_TRUE(bed.cloud.RaiseFilesUpdated({kSessions}));
    EXPECT_EQ(store.recordsMergedCount(), started);
    bed.cloud.SetCloudText(kSessions, SessionsText({{1, 0}, {2, 10}}));
    ASSERT_TRUE(bed.cloud.RaiseFilesUpdated({kSessions}));
    EXPECT_EQ(store.recordsMergedCount(), started + 1);
}

// The other device deleted an exercise this one still holds, in its queue too.
TEST_F(KeepInStepTest, AnExerciseDeletedElsewhereGoesHereWithItsSessionsAndFromTheQueue) {
    bed.WriteFile("exercises.data", "{\"lastSaveSinceEpoch\":100,\"data\":[{\"id\":0,\"name\":\"Plank\"},{"
                                    "\"id\":1,\"name\":\"Squat\"}]}\n");
    ExerciseManager& store = bed.store();
    store.KeepInStepWithCloud();
    store.Start();
    store.QueueRoutineAdd(1);
    ChangeMemory theirs;
    theirs.Set(DataFile::Exercises, 1, {0, 200, true});
    bed.cloud.SetCloudText(ChangeMemory::fileName, theirs.Serialize());
    bed.cloud.SetCloudText("exercises.data",
                           "{\"lastSaveSinceEpoch\":200,\"data\":[{\"id\":0,\"name\":\"Plank\"}]}\n");
    ASSERT_TRUE(bed.cloud.RaiseFilesUpdated({ChangeMemory::fileName, "exercises.data"}));
    EXPECT_EQ(store.GetExercise(1), nullptr);
    EXPECT_NE(store.GetExercise(0), nullptr);
    EXPECT_TRUE(store.queueRoutine().exerciseIds.empty());
    EXPECT_EQ(bed.ReadFile("exercises.data").find("Squat"), std::string::npos);
}

// Without the memory on disk, a delete made here could come back from another device's copy.
TEST_F(KeepInStepTest, AFailedSaveOfTheMemoryIsShownAndRetriedLikeADataFile) {
    ExerciseManager& store = bed.store();
    store.KeepInStepWithCloud();
    store.Start();
    bed.fileSystem.refuseWrites = true;
    store.RemoveSession(1);
    EXPECT_FALSE(store.SaveAllPending());
    std::vector<std::string> failed;
    for (const auto& failure : store.SaveFailures())
        failed.push_back(failure.fileName);
    EXPECT_EQ(failed, (std::vector<std::string>{kSessions, ChangeMemory::fileName}));
    EXPECT_TRUE(store.HasUnsavedChanges());

    bed.fileSystem.refuseWrites = false;
    EXPECT_TRUE(store.SaveAllPending());
    EXPECT_TRUE(store.SaveFailures().empty());
    EXPECT_EQ(bed.log.Count(ChangeMemory::fileName + std::string(" saved again after a failed save.")), 1);
    const std::optional<ChangeMemory> saved = ChangeMemory::Parse(bed.ReadFile(ChangeMemory::fileName));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(*saved == store.changeMemory());
}

TEST_F(KeepInStepTest, WithoutAProviderNoFileBeyondTheFourIsWritten) {
    ExerciseManager& store = bed.store();
    store.Start();
    store.RemoveSession(1);
    EXPECT_FALSE(bed.FileExists(ChangeMemory::fileName));
    EXPECT_EQ(bed.cloud.PutText(ChangeMemory::fileName), "");
}

} // namespace
