// Choosing between the local and the cloud copy of each data file, and reloading when the
// provider reports new cloud copies.
#include "store/ExerciseManager.h"

#include <gtest/gtest.h>

#include "data/DataFileFormat.h"
#include "support/StoreTestBed.h"

namespace {

using Ids = std::vector<int>;
const std::string kSessions = "sessions.data";
const std::string kExercises = "exercises.data";

// A sessions file text with the given stamp and session ids (ending one minute apart, the first
// id the oldest, so the loaded order shows whether the store re-sorted), from a fixed moment or
// some minutes after it.
std::string SessionsText(double stamp, Ids ids, int laterByMinutes = 0) {
    DataContainer<Session> container;
    container.lastSaveSinceEpoch = stamp;
    int64_t end = 133'000'000'000'000'000 + laterByMinutes * 60 * DateTime::TicksPerSecond;
    for (int id : ids) {
        auto s = std::make_shared<Session>();
        s->id = id;
        s->exerciseId = 0;
        s->startTimeSerializable = end - 1;
        s->endTimeSerializable = end;
        end += 60 * DateTime::TicksPerSecond;
        container.data.push_back(s);
    }
    return DataFileFormat::Serialize(container);
}

// The exercises carry nothing but an id, which is enough to tell one copy of the file from the
// other after a load.
std::string ExercisesText(double stamp, Ids ids) {
    DataContainer<Exercise> container;
    container.lastSaveSinceEpoch = stamp;
    for (int id : ids) {
        container.data.push_back(std::make_shared<Exercise>());
        container.data.back()->id = id;
    }
    return DataFileFormat::Serialize(container);
}

// Keeps the order of the records, so comparing the result with a list of ids checks sorting as
// well as content.
Ids IdsOf(const std::vector<std::shared_ptr<Session>>& sessions) {
    Ids ids;
    for (const auto& s : sessions)
        ids.push_back(s->id);
    return ids;
}

class LoadTest : public ::testing::Test {
  protected:
    // Starting is a separate step because the store picks its copies in Start(): a test has to
    // place the local file, the cloud text and the downloading flag first.
    ExerciseManager& Start() {
        bed.store().Start();
        return bed.store();
    }
    // The handler is looked up by the address of the store that registered it.
    bool Listening() { return bed.savedData().HasDocumentUpdateHandler(&bed.store()); }
    // Local file as written by a test: a trailing second line marks it as not rewritten since.
    void WriteLocalSessions(double stamp, Ids ids) {
        // Loading reads the first line alone, so the marker does not disturb the parse. A save
        // replaces the whole text and the marker goes with it, which shows a rewrite even when the
        // records come out the same.
        bed.WriteFile(kSessions, SessionsText(stamp, ids) + "\nuntouched");
    }
    // Empty text has no marker either and would count as rewritten, which is why MergeTable also
    // checks that the file is not empty.
    bool LocalRewritten() const { return bed.ReadFile(kSessions).find("untouched") == std::string::npos; }
    Ids LocalSessionIds() const {
        std::string error;
        auto parsed =
            DataFileFormat::Parse<Session>(DataFileFormat::FirstLine(bed.ReadFile(kSessions)), error);
        // No test uses the id -99, so a file that cannot be parsed fails the comparison instead of
        // passing for an empty list.
        if (!parsed) return {-99};
        return IdsOf(parsed->data);
    }

    StoreTestBed bed;
};

// One row per combination of copies at start-up. Where both copies exist, their sessions are
// merged: the cloud's four minutes later than the local ones, so none is the same session.
TEST_F(LoadTest, MergeTable) {
    struct Case {
        const char* what;
        std::optional<double> localStamp, cloudStamp;
        bool downloading;
        std::vector<std::string> messages; // about sessions.data, after the file name
        std::optional<Ids> loaded;         // none: the slot stays empty
        bool localRewritten;
        Ids onDisk; // {} when no file
    };
    const std::string merged = " merged with its cloud copy.";
    const Case cases[] = {
        {"equal stamps", 10, 10, false, {merged}, Ids{8, 7, 2, 1}, true, {8, 7, 2, 1}},
        {"local newer", 20, 10, false, {merged}, Ids{8, 7, 2, 1}, true, {8, 7, 2, 1}},
        // Written once the copy has arrived whole.
        {"local newer while downloading", 20, 10, true, {merged}, Ids{8, 7, 2, 1}, false, {1, 2}},
        {"cloud newer", 10, 20, false, {merged}, Ids{8, 7, 2, 1}, true, {8, 7, 2, 1}},
        {"cloud newer while downloading", 10, 20, true, {merged}, Ids{8, 7, 2, 1}, false, {1, 2}},
        {"only local",
         10,
         std::nullopt,
         false,
         {" has no cloud save, using local save."},
         Ids{2, 1},
         false,
         {1, 2}},
        {"only cloud",
         std::nullopt,
         20,
         false,
         {" has no local save, using cloud save. resaving."},
         Ids{8, 7},
         true,
         {7, 8}},
        {"neither",
         std::nullopt,
         std::nullopt,
         false,
         {" doesn't exist yet. creating new data container."},
         Ids{},
         false,
         {}},
        {"neither while downloading",
         std::nullopt,
         std::nullopt,
         true,
         {" still downloading and no local file. waiting for cloud to sync."},
         std::nullopt,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreTestBed fresh;
        if (c.localStamp) fresh.WriteFile(kSessions, SessionsText(*c.localStamp, {1, 2}) + "\nuntouched");
        if (c.cloudStamp) fresh.cloud.SetCloudText(kSessions, SessionsText(*c.cloudStamp, {7, 8}, 4));
        fresh.cloud.SetStillDownloading(kSessions, c.downloading);
        fresh.store().Start();

        std::vector<std::string> expected;
        for (const std::string& m : c.messages)
            expected.push_back(kSessions + m);
        std::vector<std::string> got;
        for (const std::string& m : fresh.log.Messages())
            if (m.rfind(kSessions, 0) == 0) got.push_back(m);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(fresh.log.CountAt(LogLevel::Error), 0);

        const DataContainer<Session>* slot = fresh.store().sessionData();
        ASSERT_EQ(slot != nullptr, c.loaded.has_value());
        if (slot) {
            EXPECT_EQ(IdsOf(slot->data), *c.loaded); // sorted newest first
        }
        EXPECT_EQ(fresh.store().cloudSyncInProgress(), c.downloading);
        EXPECT_EQ(fresh.savedData().HasDocumentUpdateHandler(&fresh.store()), c.downloading);

        const std::string onDisk = fresh.ReadFile(kSessions);
        EXPECT_EQ(onDisk.find("untouched") == std::string::npos && !onDisk.empty(), c.localRewritten);
        if (c.onDisk.empty()) {
            EXPECT_FALSE(fresh.FileExists(kSessions));
        } else {
            std::string error;
            auto parsed = DataFileFormat::Parse<Session>(DataFileFormat::FirstLine(onDisk), error);
            ASSERT_TRUE(parsed) << error;
            EXPECT_EQ(IdsOf(parsed->data), c.onDisk);
            // The one copy taken as it is keeps the stamp it already had.
            if (c.what == std::string("only cloud")) {
                EXPECT_EQ(parsed->lastSaveSinceEpoch, *c.cloudStamp);
            }
        }
    }
}

TEST_F(LoadTest, DamagedLocalCopyLosesToTheCloudAndIsKept) {
    // The text breaks off before the stamp has a value, so there is nothing to compare with the
    // cloud's 5 and the local copy counts as absent.
    bed.WriteFile(kSessions, "{\"lastSaveSinceEpoch\":");
    bed.cloud.SetCloudText(kSessions, SessionsText(5, {4}));
    ExerciseManager& store = Start();
    EXPECT_EQ(IdsOf(store.GetAllSessions()), (Ids{4}));
    EXPECT_EQ(bed.log.Count(kSessions + " has no local save, using cloud save. resaving."), 1);
    EXPECT_EQ(LocalSessionIds(), (Ids{4}));
    bool kept = false;
    // Only the start of the name is compared, as the part after ".damaged-" is not fixed.
    for (const std::string& entry : bed.FolderEntries())
        kept |= entry.rfind(kSessions + ".damaged-", 0) == 0;
    EXPECT_TRUE(kept);
}

TEST_F(LoadTest, WaitingFileArrivesThroughTheUpdateEvent) {
    bed.WriteFile(kExercises, ExercisesText(3, {0}) + "\n");
    bed.cloud.SetStillDownloading(kSessions, true);
    ExerciseManager& store = Start();
    EXPECT_EQ(store.sessionData(), nullptr);
    EXPECT_TRUE(store.cloudSyncInProgress());
    EXPECT_EQ(store.filesStillDownloading(), (std::vector<std::string>{kSessions}));
    EXPECT_TRUE(Listening());
    // Nothing to save into while the file is missing: the change is refused, not lost silently.
    store.SaveNewSession(std::make_shared<Session>());
    EXPECT_EQ(bed.log.CountAt(LogLevel::Error), 1);
    EXPECT_FALSE(bed.FileExists(kSessions));

    const DataContainer<Exercise>* exercisesBefore = store.exerciseData();
    bed.log.Clear();
    bed.cloud.SetCloudText(kSessions, SessionsText(9, {1, 2, 3}));
    bed.cloud.SetCloudText(kExercises, ExercisesText(3, {5})); // same stamp as local
    bed.cloud.SetStillDownloading(kSessions, false);
    ASSERT_TRUE(bed.cloud.RaiseFilesUpdated({kExercises, kSessions}));

    EXPECT_EQ(bed.log.Messages(),
              (std::vector<std::string>{kSessions + " has no local save, using cloud save. resaving.",
                                        kExercises + " merged with its cloud copy."}));
    // The copy's records join the loaded container, which stays in place.
    EXPECT_EQ(store.exerciseData(), exercisesBefore);
    EXPECT_EQ(store.GetExercise(0) != nullptr, true);
    EXPECT_EQ(store.GetExercise(5) != nullptr, true);
    ASSERT_NE(store.sessionData(), nullptr);
    EXPECT_EQ(IdsOf(store.GetAllSessions()), (Ids{3, 2, 1})); // repaired (sorted) after the reload
    EXPECT_EQ(LocalSessionIds(), (Ids{1, 2, 3}));
    EXPECT_FALSE(store.cloudSyncInProgress());
    EXPECT_FALSE(Listening());

    // No longer listening: a further event reloads nothing.
    bed.cloud.SetCloudText(kSessions, SessionsText(50, {9}));
    bed.cloud.RaiseFilesUpdated({kSessions});
    EXPECT_EQ(IdsOf(store.GetAllSessions()), (Ids{3, 2, 1}));
}

TEST_F(LoadTest, HandlerStaysUntilTheLastPendingFileArrives) {
    bed.cloud.SetStillDownloading(kSessions, true);
    bed.cloud.SetStillDownloading(kExercises, true);
    ExerciseManager& store = Start();
    // The list does not follow the order in which the test marked the files: sessions.data was
    // marked first but comes second.
    EXPECT_EQ(store.filesStillDownloading(), (std::vector<std::string>{kExercises, kSessions}));
    EXPECT_TRUE(Listening());

    // Reported again while still downloading: still one pending file, not two.
    bed.cloud.RaiseFilesUpdated({kSessions, "notes.txt"});
    EXPECT_EQ(bed.log.Count("Unknown file updated: notes.txt"), 1);
    EXPECT_EQ(store.filesStillDownloading(), (std::vector<std::string>{kExercises, kSessions}));

    // No cloud text was set, so the download ends with no copy anywhere. The slot must still get a
    // container, and the file must leave the pending list.
    bed.cloud.SetStillDownloading(kSessions, false);
    bed.cloud.RaiseFilesUpdated({kSessions});
    EXPECT_EQ(store.filesStillDownloading(), (std::vector<std::string>{kExercises}));
    EXPECT_TRUE(Listening());
    ASSERT_NE(store.sessionData(), nullptr);

    bed.cloud.SetStillDownloading(kExercises, false);
    bed.cloud.SetCloudText(kExercises, ExercisesText(4, {1}));
    bed.cloud.RaiseFilesUpdated({kExercises});
    EXPECT_FALSE(store.cloudSyncInProgress());
    EXPECT_FALSE(Listening());
    EXPECT_EQ(store.GetExercisesCount(), 1);
}

TEST_F(LoadTest, ReloadedCloudCopyIsMergedIntoTheLoadedOne) {
    WriteLocalSessions(10, {1});
    bed.cloud.SetStillDownloading(kSessions, true);
    bed.cloud.SetCloudText(kSessions, SessionsText(5, {7})); // the same session under another id
    ExerciseManager& store = Start();
    EXPECT_EQ(IdsOf(store.GetAllSessions()), (Ids{1}));
    EXPECT_FALSE(LocalRewritten()); // still downloading: not saved

    bed.cloud.SetCloudText(kSessions, SessionsText(30, {7, 8}));
    bed.cloud.SetStillDownloading(kSessions, false);
    bed.cloud.RaiseFilesUpdated({kSessions});
    EXPECT_EQ(IdsOf(store.GetAllSessions()), (Ids{8, 1}));
    EXPECT_EQ(LocalSessionIds(), (Ids{8, 1}));
}

TEST_F(LoadTest, StoreStopsListeningWhenDestroyed) {
    bed.cloud.SetStillDownloading(kSessions, true);
    const void* address = nullptr;
    {
        // A second store on the same SavedData, in its own block so that its destructor runs
        // before the event below.
        ExerciseManager other(bed.savedData(), bed.preferences, bed.log, bed.clock, bed.culture);
        other.Start();
        // Kept purely as a key for the lookup after the store is gone; it is not dereferenced.
        address = &other;
        EXPECT_TRUE(bed.savedData().HasDocumentUpdateHandler(address));
    }
    EXPECT_FALSE(bed.savedData().HasDocumentUpdateHandler(address));
    bed.cloud.RaiseFilesUpdated({kSessions}); // must not reach the destroyed store
}

} // namespace

// A record left out of a partly read file is still the user's: no new record may take its id,
// or it would inherit that record's history once the kept file is mended.
TEST_F(LoadTest, NewIdsPassOverRecordsThatCouldNotBeRead) {
    // Session 9 is rejected because its exerciseId is a string, but its id still counts: the
    // highest is 9, so the next new id is 10 although only session 2 was loaded.
    bed.WriteFile(kSessions, "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":2,\"exerciseId\":0},"
                             "{\"id\":9,\"exerciseId\":\"zero\"}]}\n");
    // Exercise 6 has a number for a name and is left out in the same way, so the next exercise id
    // is 7 and not 2.
    bed.WriteFile(kExercises, "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":1,\"name\":\"Plank\"},"
                              "{\"id\":6,\"name\":7}]}\n");
    ExerciseManager& store = Start();
    ASSERT_EQ(IdsOf(store.GetAllSessions()), (Ids{2}));
    EXPECT_EQ(store.GetExercisesCount(), 1);
    EXPECT_EQ(store.GetNewUniqueSessionId(), 10);
    EXPECT_EQ(store.GetNewUniqueExerciseId(), 7);
}
