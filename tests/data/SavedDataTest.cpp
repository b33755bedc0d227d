/*
 * Checks how saved data is loaded, replaced, kept aside and removed, in real temporary folders
 * with a scripted cloud, a recorded log and a clock the tests set. A load remembers whether
 * something in the file could not be used; the next save of that file then moves the old bytes to
 * a name containing ".damaged-" before writing the new ones. What a save does therefore depends on
 * the load before it, and the tests keep to that order. File-system calls pass through a wrapper
 * that can be told to fail, which shows what is left on disk when a step breaks.
 */
#include "data/SavedData.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/DataFileFormat.h"
#include "data/Exercise.h"
#include "data/Session.h"
#include "platform/CloudProvider.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/TempFolder.h"

namespace {

// A cloud copy that tests set by hand.
class ScriptedCloud final : public CloudProvider {
  public:
    // Indexing the map inserts an empty text for a name no test has set, so a file without a cloud
    // copy reads as empty text and Load then returns no cloud container.
    std::string GetCloudText(const std::string& fileName) override { return texts[fileName]; }
    bool IsStillDownloading(const std::string&) override { return downloading; }
    void SetFilesUpdatedHandler(FilesUpdatedHandler h) override { handler = std::move(h); }

    std::map<std::string, std::string> texts;
    bool downloading = false;
    FilesUpdatedHandler handler;
};

// Holds one folder and one SavedData for a test. The table tests build their own of both for each
// row, so damage remembered from one row cannot reach the next.
class SavedDataTest : public ::testing::Test {
  protected:
    // Builds the same records for the same count on every call, stamp included, so separate calls
    // can be compared as serialized text. Ids run down to 1: Sessions(3) holds 3, 2, 1.
    DataContainer<Session> Sessions(int count) {
        DataContainer<Session> container;
        container.lastSaveSinceEpoch = 1'700'000'000;
        for (int i = count; i >= 1; --i) {
            auto session = std::make_shared<Session>();
            session->id = i;
            session->exerciseId = i % 3;
            // Times count 100-nanosecond ticks: sessions start ten minutes apart (6,000,000,000
            // ticks) and last one minute. For i = 2 the start is 20 minutes past the base value
            // and the end 21.
            session->startTimeSerializable = 133'000'000'000'000'000 + int64_t{i} * 6'000'000'000;
            session->endTimeSerializable = session->startTimeSerializable + 600'000'000;
            session->repetitions = 10 + i;
            container.data.push_back(session);
        }
        return container;
    }
    // The exact bytes a save is expected to leave in a file: the serialized container on one line,
    // ended by a line feed.
    static std::string Line(const DataContainer<Session>& c) { return DataFileFormat::Serialize(c) + "\n"; }
    std::vector<std::string> Kept(const std::string& name) {
        return folder.ListStartingWith(name + ".damaged-");
    }

    TempFolder folder;
    PosixFileSystem posix;
    FaultInjectingFileSystem fs{posix};
    ScriptedCloud cloud;
    RecordingLog log;
    ManualClock clock;
    // Must stay below the members it is built from, since members are initialised in the order
    // they are declared. Tests change the cloud, the faults and the clock later on and expect this
    // object to notice.
    SavedData saved{fs, folder.Path(), cloud, log, clock};
};

// One row: the bytes to load, and what the load and the first save after it must do. errorLogged
// and keptOnSave are separate because a file can be kept without an error, as with a clamped value
// or garbage after a good first line.
struct DamageCase {
    const char* what;
    const char* file;  // "sessions.data" or "exercises.data"
    std::string bytes; // the file's whole contents
    int records;       // records loaded; -1: loads as missing
    bool errorLogged;  // an error-level line at load
    bool keptOnSave;   // the first save keeps the old bytes beside the new file
};

std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// The rows separate files that load as missing (-1), files that load with records left out, and
// files that load whole. Line ends, a byte-order mark and NUL padding after the first line count
// as no damage, but NUL bytes on the data line itself do.
std::vector<DamageCase> DamageCases() {
    const std::string valid =
        R"({"lastSaveSinceEpoch":5,"data":[{"id":2,"exerciseId":1},{"id":1,"exerciseId":1}]})";
    // A history long enough to fill a 50 MB line.
    std::string huge = R"({"lastSaveSinceEpoch":5,"data":[)";
    const std::string record =
        R"({"id":1,"exerciseId":1,"startTimeSerializable":133000000000000000,"endTimeSerializable":133000000600000000,"repetitions":12,"amount":0})";
    // A record takes its own 135 bytes plus a comma. 52,428,800 / 136 gives 385,505, and the one
    // added makes up for the division rounding down, which brings the line past 50 MB.
    const int hugeRecords = static_cast<int>((50u << 20) / (record.size() + 1)) + 1;
    huge.reserve(50u << 20);
    for (int i = 0; i < hugeRecords; ++i)
        (huge += i ? "," : "") += record;
    huge += "]}\n";
    // The byte 0xFF cannot occur in UTF-8. It stands after 50 MB of valid letters, so finding it
    // takes a check of the name right to its end.
    std::string hugeName = R"({"data":[{"id":1,"name":")" + std::string(50u << 20, 'a') + "\xFF" + R"("}]})";
    // Text that breaks off, or runs on after its document on the same line, costs the whole file,
    // while a bad value inside a record costs that record. In "wrong type" the id "2" is text, so
    // one of two records is left. The nested arrays are one unreadable record inside a data list
    // that can itself be read, so that row expects 0 records and not -1.
    return {
        {"empty file", "sessions.data", "", -1, false, false},
        {"only a line feed", "sessions.data", "\n", -1, false, false},
        {"byte-order mark", "sessions.data", "\xEF\xBB\xBF" + valid + "\n", 2, false, false},
        {"CRLF line end", "sessions.data", valid + "\r\n", 2, false, false},
        {"CR line end", "sessions.data", valid + "\r", 2, false, false},
        {"no line end", "sessions.data", valid, 2, false, false},
        {"valid line, garbage second line", "sessions.data", valid + "\n#garbage{\n", 2, false, true},
        {"valid line, NUL padding after it", "sessions.data", valid + "\n" + std::string(4096, '\0'), 2,
         false, false},
        {"empty first line, data after it", "sessions.data", "\n" + valid + "\n", -1, false, true},
        {"truncated", "sessions.data", valid.substr(0, valid.size() / 2), -1, true, true},
        {"trailing NUL bytes on the line", "sessions.data", valid + std::string(16, '\0'), -1, true, true},
        {"two documents on one line", "sessions.data", valid + valid + "\n", -1, true, true},
        // One unreadable record is left out; the file is kept, since the record is only in it.
        {"wrong type", "sessions.data", R"({"data":[{"id":"2"},{"id":1}]})", 1, true, true},
        {"18-digit number in an int field", "sessions.data",
         R"({"data":[{"id":1,"repetitions":100000000000000000}]})", 0, true, true},
        {"NaN", "sessions.data", R"({"data":[{"id":1,"amount":NaN}]})", 0, true, true},
        {"a key given twice", "sessions.data", R"({"data":[{"id":1,"amount":1,"amount":2}]})", 0, true, true},
        {"a second data list", "sessions.data", R"({"data":[{"id":1}],"data":[{"id":2}]})", -1, true, true},
        // A value clamped into range is a warning; the file is kept all the same.
        {"Infinity", "sessions.data", R"({"lastSaveSinceEpoch":Infinity,"data":[]})", 0, false, true},
        {"a FILETIME past the year 9999", "sessions.data",
         R"({"data":[{"id":1,"endTimeSerializable":9223372036854775807}]})", 1, false, true},
        {"null and empty tags", "exercises.data", R"({"data":[{"id":1,"tags":[null,"","a"]}]})", 1, false,
         false},
        {"10,000-deep nested arrays", "sessions.data", "{\"data\":" + Nested(10000) + "}\n", 0, true, true},
        {"invalid UTF-8 in a name", "exercises.data", "{\"data\":[{\"id\":1,\"name\":\"bad\xC3\x28\"}]}\n",
         -1, true, true},
        {"valid 50 MB line", "sessions.data", huge, hugeRecords, false, false},
        {"50 MB name with invalid UTF-8", "exercises.data", hugeName, -1, true, true},
    };
}

// Loads with the record type that belongs to the file name and reduces the result to a number: -1
// when there is no local container, 0 when there is one without records. The load also renews what
// saved remembers about the file.
int LoadCount(SavedData& saved, const std::string& file) {
    if (file == "exercises.data") {
        auto loaded = saved.Load<Exercise>(file);
        return loaded.local ? static_cast<int>(loaded.local->data.size()) : -1;
    }
    auto loaded = saved.Load<Session>(file);
    return loaded.local ? static_cast<int>(loaded.local->data.size()) : -1;
}

bool SaveOne(SavedData& saved, const std::string& file) {
    if (file == "exercises.data") {
        DataContainer<Exercise> one;
        one.data.push_back(std::make_shared<Exercise>());
        return saved.Save(one, file);
    }
    DataContainer<Session> one;
    one.data.push_back(std::make_shared<Session>());
    return saved.Save(one, file);
}

// Takes each row through load, save, load and save. The first save must keep the old bytes when
// the row says so, and the second must add no further copy, because the reload has found a whole
// file.
TEST_F(SavedDataTest, DamagedFilesLoadAsTheyShouldAndLoseNothingOnDisk) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.what);
        TempFolder caseFolder;
        SavedData caseSaved{fs, caseFolder.Path(), cloud, log, clock};
        // The rows share one log, so without this the counts below would include earlier rows.
        log.Clear();
        caseFolder.Write(c.file, c.bytes);

        EXPECT_EQ(LoadCount(caseSaved, c.file), c.records);
        EXPECT_EQ(log.CountAt(LogLevel::Error), c.errorLogged ? 1 : 0);
        // Comparing inside EXPECT_TRUE keeps a mismatch in the 50 MB rows from printing both
        // strings, as EXPECT_EQ would.
        EXPECT_TRUE(caseFolder.Read(c.file) == c.bytes) << "loading must not touch the file";

        ASSERT_TRUE(SaveOne(caseSaved, c.file));
        const auto kept = caseFolder.ListStartingWith(std::string(c.file) + ".damaged-");
        if (c.keptOnSave) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(caseFolder.Read(kept[0]) == c.bytes);
            EXPECT_TRUE(log.Contains("Kept the damaged file as " + caseFolder.PathOf(kept[0])));
            EXPECT_EQ(log.entries.back().level, LogLevel::Warning);
        } else {
            EXPECT_TRUE(kept.empty());
        }
        EXPECT_EQ(LoadCount(caseSaved, c.file), 1) << "the new file is whole";
        // Only the first save keeps a copy; the file it wrote is ours.
        ASSERT_TRUE(SaveOne(caseSaved, c.file));
        // kept was listed after the first save, so an equal count means the second save set
        // nothing aside, whether that count is 0 or 1.
        EXPECT_EQ(caseFolder.ListStartingWith(std::string(c.file) + ".damaged-").size(), kept.size());
        EXPECT_EQ(caseFolder.ListStartingWith(TempFileName(c.file)).size(), 0u);
    }
}

// The data folder is shared with the user's own files, and a data file may be anything a path
// can name. Each row puts one such thing at "sessions.data" (with "elsewhere" a second folder),
// loads it, saves over it, and says what must be on disk then.
struct HostileCase {
    const char* what;
    std::function<void(const TempFolder& folder, const TempFolder& elsewhere)> make;
    SavedData::LocalFileState state;
    int records;               // loaded; -1: none
    const char* logged;        // part of an error-level line, or empty for none
    bool saved;                // the save went through
    const char* keptElsewhere; // prefix of the kept file's name in "elsewhere", or empty
};

TEST_F(SavedDataTest, HostileFilesAreReadOnlyWhenRegularAndNeverForkedOrLost) {
    namespace sfs = std::filesystem;
    const std::string two = Line(Sessions(2));
    const HostileCase cases[] = {
        {"a link to a file elsewhere",
         [&](const TempFolder& f, const TempFolder& e) {
             e.Write("mine.data", two);
             sfs::create_symlink(e.PathOf("mine.data"), f.PathOf("sessions.data"));
         },
         SavedData::LocalFileState::Clean, 2, "", true, ""},
        {"a link to a damaged file elsewhere",
         [&](const TempFolder& f, const TempFolder& e) {
             e.Write("mine.data", "{\"data\":[");
             sfs::create_symlink(e.PathOf("mine.data"), f.PathOf("sessions.data"));
         },
         SavedData::LocalFileState::Damaged, -1, "Unable to parse data", true, "mine.data.damaged-"},
        {"a link to a link to a file",
         [&](const TempFolder& f, const TempFolder& e) {
             e.Write("mine.data", two);
             sfs::create_symlink(e.PathOf("mine.data"), e.PathOf("link"));
             sfs::create_symlink(e.PathOf("link"), f.PathOf("sessions.data"));
         },
         SavedData::LocalFileState::Clean, 2, "", true, ""},
        {"a link that leads nowhere",
         [&](const TempFolder& f, const TempFolder& e) {
             // gone.data is not created. The load finds no data but does log an error, and the
             // save must fail instead of replacing the link.
             sfs::create_symlink(e.PathOf("gone.data"), f.PathOf("sessions.data"));
         },
         SavedData::LocalFileState::Absent, -1, "could not follow the link", false, ""},
        {"a FIFO",
         [&](const TempFolder& f, const TempFolder&) {
             // A plain open of a FIFO for reading waits until something opens it for writing, and
             // nothing here does, so code that opened it that way would hang this test instead of
             // failing it. A failed ASSERT leaves just this lambda, not the test.
             ASSERT_EQ(::mkfifo(f.PathOf("sessions.data").c_str(), 0600), 0);
         },
         SavedData::LocalFileState::Damaged, -1, "is not a regular file", true, ""},
        {"a folder",
         [&](const TempFolder& f, const TempFolder&) { sfs::create_directory(f.PathOf("sessions.data")); },
         SavedData::LocalFileState::Damaged, -1, "is not a regular file", true, ""},
        {"a file past the size cap (sparse)",
         [&](const TempFolder& f, const TempFolder&) {
             f.Write("sessions.data", two);
             // The file starts with a valid line, and the zero bytes added by resizing would count
             // as harmless padding in a small file. It is one byte past the cap, so its size alone
             // must make the load refuse it.
             sfs::resize_file(f.PathOf("sessions.data"), FileSystem::MaxReadSize + 1);
         },
         SavedData::LocalFileState::Damaged, -1, "is larger than", true, ""},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder caseFolder, elsewhere;
        c.make(caseFolder, elsewhere);
        SavedData caseSaved{fs, caseFolder.Path(), cloud, log, clock};
        log.Clear();
        auto loaded = caseSaved.Load<Session>("sessions.data");
        EXPECT_EQ(loaded.localStatus.state, c.state);
        EXPECT_EQ(loaded.local ? static_cast<int>(loaded.local->data.size()) : -1, c.records);

        const bool wasSaved = caseSaved.Save(Sessions(3), "sessions.data");
        EXPECT_EQ(wasSaved, c.saved);
        // The log holds the lines of both the load and the save, so the expected text may come
        // from either; with an empty string neither may log an error.
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << (log.entries.empty() ? "" : log.entries.front().message);
        } else {
            EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
        }
        const sfs::path path = caseFolder.PathOf("sessions.data");
        // is_symlink looks at the link itself, while exists follows it. That is why a dangling
        // link enters this branch and still does not exist.
        if (sfs::is_symlink(path)) {
            // A link stays a link: the file it leads to is the one replaced, never forked.
            if (c.saved) {
                EXPECT_EQ(elsewhere.Read("mine.data"), Line(Sessions(3)));
            } else {
                EXPECT_FALSE(sfs::exists(path)) << "the link still leads nowhere";
            }
        } else {
            EXPECT_TRUE(sfs::is_regular_file(path));
            EXPECT_EQ(caseFolder.Read("sessions.data"), Line(Sessions(3)));
            // What was there is kept beside, whatever it was.
            EXPECT_EQ(caseFolder.ListStartingWith("sessions.data.damaged-").size(),
                      c.state == SavedData::LocalFileState::Damaged ? 1u : 0u);
        }
        // Just the damaged linked file has a prefix here: its old bytes must be kept in the folder
        // the link leads to, beside the real file and not beside the link.
        if (*c.keptElsewhere) {
            const auto kept = elsewhere.ListStartingWith(c.keptElsewhere);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(elsewhere.Read(kept[0]), "{\"data\":[");
        }
        for (const TempFolder* each : {&caseFolder, &elsewhere})
            for (const std::string& name : each->List())
                EXPECT_FALSE(name.ends_with("brisklantern-tmp")) << name;
    }
}

// Pins the four states and the counts behind them. Partial means the file could be read but a
// record was skipped or a value adjusted, so saving over it would lose something; like Damaged, it
// makes IsKeptAsDamaged true.
TEST_F(SavedDataTest, LoadTellsWhetherTheFileIsCleanPartialDamagedOrAbsent) {
    struct Case {
        const char* what;
        const char* bytes; // nullptr: no file
        SavedData::LocalFileState state;
        size_t skipped, adjusted;
        std::vector<int> skippedIds;
    };
    // In "a record left out" two of three records are skipped: id 4, with text in amount, and the
    // empty one. skippedIds lists just 4, since the empty record has no id to report.
    const Case cases[] = {
        {"no file", nullptr, SavedData::LocalFileState::Absent, 0, 0, {}},
        {"an empty file", "", SavedData::LocalFileState::Absent, 0, 0, {}},
        {"a clean file", "{\"data\":[{\"id\":1}]}\n", SavedData::LocalFileState::Clean, 0, 0, {}},
        {"a record left out",
         "{\"data\":[{\"id\":1},{\"id\":4,\"amount\":\"x\"},{}]}\n",
         SavedData::LocalFileState::Partial,
         2,
         0,
         {4}},
        {"a time clamped",
         "{\"data\":[{\"id\":1,\"startTimeSerializable\":-5}]}\n",
         SavedData::LocalFileState::Partial,
         0,
         1,
         {}},
        {"broken text", "{\"data\":[{\"id\":1}", SavedData::LocalFileState::Damaged, 0, 0, {}},
        {"data after an empty first line", "\n{\"data\":[]}\n", SavedData::LocalFileState::Damaged, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder caseFolder;
        if (c.bytes) caseFolder.Write("sessions.data", c.bytes);
        SavedData caseSaved{fs, caseFolder.Path(), cloud, log, clock};
        const auto status = caseSaved.Load<Session>("sessions.data").localStatus;
        EXPECT_EQ(status.state, c.state);
        EXPECT_EQ(status.skippedRecords, c.skipped);
        EXPECT_EQ(status.adjustedValues, c.adjusted);
        EXPECT_EQ(status.skippedIds, c.skippedIds);
        const bool kept =
            c.state == SavedData::LocalFileState::Partial || c.state == SavedData::LocalFileState::Damaged;
        EXPECT_EQ(caseSaved.IsKeptAsDamaged("sessions.data"), kept);
    }
}

TEST_F(SavedDataTest, MissingFileLoadsAsAbsentWithoutLogging) {
    auto loaded = saved.Load<Session>("sessions.data");
    EXPECT_FALSE(loaded.local);
    EXPECT_FALSE(loaded.cloud);
    EXPECT_FALSE(loaded.stillDownloading);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(folder.List().empty()) << "nothing is created by a load";
}

// The file on disk is valid, but the load could not read it, so its content is unknown and it is
// treated as damaged: the save sets it aside instead of overwriting it.
TEST_F(SavedDataTest, UnreadableFileIsLoggedAndKeptBesideTheNextSave) {
    folder.Write("sessions.data", Line(Sessions(2)));
    fs.SetReadsFail(true);
    EXPECT_FALSE(saved.Load<Session>("sessions.data").local);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(folder.PathOf("sessions.data")));
    fs.SetReadsFail(false);

    ASSERT_TRUE(saved.Save(Sessions(1), "sessions.data"));
    ASSERT_EQ(Kept("sessions.data").size(), 1u);
    EXPECT_EQ(folder.Read(Kept("sessions.data")[0]), Line(Sessions(2)));
    EXPECT_EQ(folder.Read("sessions.data"), Line(Sessions(1)));
}

TEST_F(SavedDataTest, CorruptSessionsThenANewSessionKeepsTheOldFileAside) {
    folder.Write("sessions.data", "{\"data\":[{\"id\":1,");
    EXPECT_FALSE(saved.Load<Session>("sessions.data").local);
    EXPECT_TRUE(saved.IsKeptAsDamaged("sessions.data"));
    // Adds 61 seconds of 10,000,000 ticks each. The kept file's name must end in this time,
    // 120101, and not in the time of the load.
    clock.SetUtcTicks(ManualClock::DefaultStart() + 10'000'000LL * 61); // 12:01:01 UTC
    ASSERT_TRUE(saved.Save(Sessions(1), "sessions.data"));
    EXPECT_FALSE(saved.IsKeptAsDamaged("sessions.data"));
    EXPECT_EQ(folder.Read("sessions.data"), Line(Sessions(1)));
    EXPECT_EQ(folder.Read("sessions.data.damaged-20260615-120101"), "{\"data\":[{\"id\":1,");
}

TEST_F(SavedDataTest, DamagedFileThatCannotBeKeptIsNotReplaced) {
    const std::string damaged = "{\"data\":[tru";
    folder.Write("sessions.data", damaged);
    saved.Load<Session>("sessions.data");
    log.Clear();
    // Setting the old file aside comes before the write, so a failure there must end the save with
    // the old file still in place under its own name.
    fs.FailCall(1, FaultMode::Once); // the rename that keeps it
    EXPECT_FALSE(saved.Save(Sessions(1), "sessions.data"));
    EXPECT_EQ(folder.Read("sessions.data"), damaged);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_TRUE(Kept("sessions.data").empty());

    fs.NoFaults();
    // The failed attempt must not clear the remembered damage, or this save would overwrite the
    // file without keeping it.
    ASSERT_TRUE(saved.Save(Sessions(1), "sessions.data"));
    ASSERT_EQ(Kept("sessions.data").size(), 1u);
    EXPECT_EQ(folder.Read(Kept("sessions.data")[0]), damaged);
}

// A reload after the file was mended (by the user, or by a cloud update) must not keep the
// good file aside as if it were still damaged.
TEST_F(SavedDataTest, ReloadingAMendedFileForgetsTheDamage) {
    folder.Write("sessions.data", "garbage");
    saved.Load<Session>("sessions.data");
    folder.Write("sessions.data", Line(Sessions(3)));
    ASSERT_TRUE(saved.Load<Session>("sessions.data").local);
    EXPECT_FALSE(saved.IsKeptAsDamaged("sessions.data"));
    ASSERT_TRUE(saved.Save(Sessions(4), "sessions.data"));
    EXPECT_TRUE(Kept("sessions.data").empty());
}

TEST_F(SavedDataTest, DamageIsTrackedPerFile) {
    folder.Write("sessions.data", "garbage");
    folder.Write("exercises.data", "{\"data\":[]}\n");
    saved.Load<Session>("sessions.data");
    saved.Load<Exercise>("exercises.data");
    EXPECT_TRUE(saved.IsKeptAsDamaged("sessions.data"));
    EXPECT_FALSE(saved.IsKeptAsDamaged("exercises.data"));
    ASSERT_TRUE(saved.Save(DataContainer<Exercise>{}, "exercises.data"));
    EXPECT_TRUE(Kept("exercises.data").empty());
    EXPECT_EQ(folder.Read("sessions.data"), "garbage");
}

TEST_F(SavedDataTest, SaveWritesOneCompactLineAndLeavesTheStampAlone) {
    DataContainer<Session> data = Sessions(2);
    // A stamp unlike the one Sessions sets. Saving must write it as it stands, so a caller who
    // wants a new stamp has to set it before the save.
    data.lastSaveSinceEpoch = 59;
    ASSERT_TRUE(saved.Save(data, "sessions.data"));
    EXPECT_EQ(data.lastSaveSinceEpoch, 59);
    EXPECT_EQ(folder.Read("sessions.data"), Line(data));
    EXPECT_EQ(folder.List(), std::vector<std::string>{"sessions.data"});
    auto loaded = saved.Load<Session>("sessions.data");
    ASSERT_TRUE(loaded.local);
    // Records are held by pointer, so the containers are compared by their serialized text.
    EXPECT_EQ(DataFileFormat::Serialize(*loaded.local), DataFileFormat::Serialize(data));
}

TEST_F(SavedDataTest, FailedSaveLogsAnErrorAndKeepsTheOldFile) {
    folder.Write("sessions.data", Line(Sessions(1)));
    // The file was not loaded first, so nothing is set aside and the failure hits the writing of
    // the new file. The old bytes must still be there afterwards, which rules out writing straight
    // over them.
    fs.FailCall(2, FaultMode::Persistent); // from the first write on
    EXPECT_FALSE(saved.Save(Sessions(5), "sessions.data"));
    EXPECT_EQ(folder.Read("sessions.data"), Line(Sessions(1)));
    ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Unable to save " + folder.PathOf("sessions.data")));
}

TEST_F(SavedDataTest, CloudTextIsParsedAndItsDamageLogged) {
    cloud.texts["sessions.data"] = Line(Sessions(2));
    cloud.downloading = true;
    auto loaded = saved.Load<Session>("sessions.data");
    ASSERT_TRUE(loaded.cloud);
    EXPECT_EQ(loaded.cloud->data.size(), 2u);
    EXPECT_FALSE(loaded.local);
    EXPECT_TRUE(loaded.stillDownloading);

    cloud.texts["sessions.data"] = "{";
    EXPECT_FALSE(saved.Load<Session>("sessions.data").cloud);
    // The count covers both loads, so the good cloud text must have logged no error.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_TRUE(log.entries.back().message.starts_with("Unable to parse data: "));
    EXPECT_FALSE(saved.IsKeptAsDamaged("sessions.data")) << "only the local file is ours to keep";
}

TEST_F(SavedDataTest, RemoveFileLogsWhatHappened) {
    folder.Write("routines.data", "x");
    saved.RemoveFile("routines.data");
    EXPECT_FALSE(folder.Exists("routines.data"));
    EXPECT_EQ(log.Count("Removed file: " + folder.PathOf("routines.data")), 1);

    saved.RemoveFile("routines.data"); // gone: nothing to do, nothing logged
    EXPECT_EQ(log.entries.size(), 1u);

    folder.Write("routines.data", "x");
    fs.FailCall(1, FaultMode::Once);
    saved.RemoveFile("routines.data");
    EXPECT_TRUE(folder.Exists("routines.data"));
    EXPECT_EQ(log.Count("Unable to remove file: " + folder.PathOf("routines.data")), 1);
}

TEST_F(SavedDataTest, DocumentUpdateHandlersAreCalledUntilUnregistered) {
    int first = 0, second = 0;
    // Handlers are registered under an owner's address, so the values of these two do not matter;
    // being separate objects gives them different addresses.
    const int ownerA = 0, ownerB = 0;
    std::vector<std::string> seen;
    saved.RegisterDocumentUpdateEvent(
        &ownerA,
        [&](const std::vector<std::string>& names) {
            ++first;
            seen = names;
        },
        true);
    saved.RegisterDocumentUpdateEvent(
        &ownerB, [&](const std::vector<std::string>&) { ++second; }, true);
    EXPECT_TRUE(saved.HasDocumentUpdateHandler(&ownerA));
    cloud.handler({"sessions.data", "exercises.data"});
    EXPECT_EQ(seen, (std::vector<std::string>{"sessions.data", "exercises.data"}));

    saved.RegisterDocumentUpdateEvent(&ownerA, nullptr, false);
    EXPECT_FALSE(saved.HasDocumentUpdateHandler(&ownerA));
    cloud.handler({"routines.data"});
    // The second update reached ownerB alone: 1 call for first, 2 for second.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);

    // A handler may unregister itself while being called.
    saved.RegisterDocumentUpdateEvent(
        &ownerA,
        [&](const std::vector<std::string>&) {
            // The line after this one still uses the handler's captured references, so the handler
            // must stay alive until its call returns, though it is no longer registered.
            saved.RegisterDocumentUpdateEvent(&ownerA, nullptr, false);
            ++first;
        },
        true);
    cloud.handler({"x"});
    cloud.handler({"x"});
    // 1 from before plus 1 from the first of these two updates; the second finds no handler for
    // ownerA.
    EXPECT_EQ(first, 2);
}

} // namespace
