/*
 * Checks preference stores in two parts. The typed tests run the same get, set and delete rules on
 * the in-memory and the file-backed store, through the PreferenceStore interface. The others use
 * the file-backed store alone and look at its JSON file: they open a second store on the same
 * folder to see what was saved, put odd bytes in place before opening, or make file calls fail.
 * That store reads its file when constructed and saves on each real change, so the order of
 * writing bytes, opening and setting decides what a test proves.
 */
#include "data/FilePreferenceStore.h"

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "platform/headless/ManualClock.h"
#include "platform/headless/MemoryPreferenceStore.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/TempFolder.h"

namespace {

// ---- Rules both stores share --------------------------------------------------------------

struct StoreEnvironment {
    TempFolder folder;
    PosixFileSystem fs;
    RecordingLog log;
    ManualClock clock;
};

// The general template has no body, so a store type added to Stores without its own specialization
// fails to link.
template <typename Store> std::unique_ptr<PreferenceStore> MakeStore(StoreEnvironment& env);
template <> std::unique_ptr<PreferenceStore> MakeStore<MemoryPreferenceStore>(StoreEnvironment&) {
    return std::make_unique<MemoryPreferenceStore>();
}
template <> std::unique_ptr<PreferenceStore> MakeStore<FilePreferenceStore>(StoreEnvironment& env) {
    return std::make_unique<FilePreferenceStore>(env.fs, env.folder.Path(), env.log, env.clock);
}

template <typename Store> class PreferenceStoreRules : public ::testing::Test {
  protected:
    // Must come before store, whose initializer uses it. Destruction runs the other way, so the
    // folder, log and clock outlive the store.
    StoreEnvironment env;
    std::unique_ptr<PreferenceStore> store = MakeStore<Store>(env);
};
using Stores = ::testing::Types<MemoryPreferenceStore, FilePreferenceStore>;
TYPED_TEST_SUITE(PreferenceStoreRules, Stores);

TYPED_TEST(PreferenceStoreRules, MissingKeysGiveTheDefault) {
    // The test body is in a class template, where an inherited member is found only through
    // this->.
    PreferenceStore& p = *this->store;
    EXPECT_FALSE(p.HasKey("ExerciseListSorting"));
    EXPECT_EQ(p.GetString("ExerciseListSorting", "LastDone"), "LastDone");
    EXPECT_EQ(p.GetFloat("LastDone-verticalNormalizedPosition", 1.0f), 1.0f);
    EXPECT_EQ(p.GetInt("Tag-CollapsePreference"), 0);
    EXPECT_EQ(p.GetInt("Tag-CollapsePreference", 7), 7);
}

TYPED_TEST(PreferenceStoreRules, ValuesAreSetReplacedAndDeleted) {
    PreferenceStore& p = *this->store;
    p.SetInt("a", 1);
    p.SetFloat("b", 0.25f);
    p.SetString("c", "Alphabetical");
    EXPECT_TRUE(p.HasKey("a") && p.HasKey("b") && p.HasKey("c"));
    EXPECT_EQ(p.GetInt("a"), 1);
    EXPECT_EQ(p.GetFloat("b"), 0.25f);
    EXPECT_EQ(p.GetString("c"), "Alphabetical");
    p.SetInt("a", -5);
    EXPECT_EQ(p.GetInt("a"), -5);
    p.DeleteKey("a");
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_EQ(p.GetInt("a", 3), 3);
    // Deleting a key that is not there is allowed and leaves the others alone.
    p.DeleteKey("never-there");
    EXPECT_TRUE(p.HasKey("b"));
}

TYPED_TEST(PreferenceStoreRules, AKeyHoldsOneTypeAndOtherGettersGiveTheirDefault) {
    PreferenceStore& p = *this->store;
    p.SetFloat("k", 0.5f);
    EXPECT_EQ(p.GetInt("k", 9), 9);
    EXPECT_EQ(p.GetString("k", "d"), "d");
    // Changing the type has to drop the float as well as add the string: GetFloat then gives its
    // default 2.0, not the old 0.5.
    p.SetString("k", "text");
    EXPECT_EQ(p.GetFloat("k", 2.0f), 2.0f);
    EXPECT_EQ(p.GetString("k"), "text");
    EXPECT_TRUE(p.HasKey("k"));
}

// ---- The file ---------------------------------------------------------------------------

class FilePreferenceStoreTest : public ::testing::Test {
  protected:
    // Each call builds a store that knows only what is on disk, so a second one shows what the
    // first has saved.
    std::unique_ptr<FilePreferenceStore> Open() {
        return std::make_unique<FilePreferenceStore>(fs, folder.Path(), log, clock);
    }
    // Reads through the folder, not fs, so a fault still in force does not disturb the check.
    std::string File() const { return folder.Read(FilePreferenceStore::FileName); }

    TempFolder folder;
    PosixFileSystem posix;
    FaultInjectingFileSystem fs{posix};
    RecordingLog log;
    ManualClock clock;
};

TEST_F(FilePreferenceStoreTest, EveryChangeIsOnDiskAtOnce) {
    auto store = Open();
    EXPECT_FALSE(folder.Exists(FilePreferenceStore::FileName)) << "opening writes nothing";
    store->SetString("ExerciseListSorting", "Alphabetical");
    store->SetFloat("Alphabetical-verticalNormalizedPosition", 0.1f);
    store->SetInt("Routine-3-CollapsePreference", 1);
    // The sections come as int, float, string although the values were set the other way round.
    // 0.1f is written as 0.1, not as its longer double value 0.10000000149011612, and still reads
    // back as the same float.
    EXPECT_EQ(File(), "{\"int\":{\"Routine-3-CollapsePreference\":1},"
                      "\"float\":{\"Alphabetical-verticalNormalizedPosition\":0.1},"
                      "\"string\":{\"ExerciseListSorting\":\"Alphabetical\"}}\n");
    store->DeleteKey("Routine-3-CollapsePreference");
    auto reopened = Open();
    EXPECT_FALSE(reopened->HasKey("Routine-3-CollapsePreference"));
    EXPECT_EQ(reopened->GetFloat("Alphabetical-verticalNormalizedPosition"), 0.1f);
    EXPECT_EQ(reopened->GetString("ExerciseListSorting"), "Alphabetical");
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(FilePreferenceStoreTest, SettingTheSameValueWritesNothing) {
    auto store = Open();
    store->SetInt("a", 1);
    // Drops the calls of the first save, so Calls() shows only what the two changes without effect
    // did.
    fs.ResetCounts();
    store->SetInt("a", 1);
    store->DeleteKey("missing");
    EXPECT_TRUE(fs.Calls().empty());
}

TEST_F(FilePreferenceStoreTest, AwkwardKeysAndValuesRoundTrip) {
    // An empty key, characters JSON must escape, a control character, and UTF-8 sequences of two
    // and four bytes.
    const std::string keys[] = {"", "quote\"back\\slash", "line\nbreak\ttab\x01",
                                "caf\xC3\xA9 \xF0\x9F\x92\xAA", "-"};
    {
        auto store = Open();
        for (const std::string& key : keys)
            store->SetString(key, key + "=value");
        // Values at the edges of number parsing: the digits of the lowest int, 2147483648, do not
        // fit an int before the sign is applied, the smallest float turns into 0 if rounded
        // carelessly, and a third needs enough digits to come back exactly.
        store->SetInt("min", std::numeric_limits<int>::min());
        store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store->SetFloat("third", 1.0f / 3.0f);
    }
    // The first newline found is also the last byte, so the one inside a key was escaped. A raw
    // one would end the line early and make the rest look like damage.
    EXPECT_EQ(File().find('\n'), File().size() - 1) << "one line";
    auto store = Open();
    for (const std::string& key : keys)
        EXPECT_EQ(store->GetString(key), key + "=value");
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->GetFloat("third"), 1.0f / 3.0f);
}

TEST_F(FilePreferenceStoreTest, ValuesJsonCannotHoldReadBackAsMissingOrRepaired) {
    {
        auto store = Open();
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        // The byte FF never occurs in UTF-8. The literal is split because b is a hex digit and
        // would be taken into the escape.
        store->SetString("bad", "a\xFF"
                                "b");
    }
    auto store = Open();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(store->HasKey("nan"));
    // The bad byte comes back as U+FFFD, which is EF BF BD in UTF-8, with its neighbours
    // untouched.
    EXPECT_EQ(store->GetString("bad"), "a\xEF\xBF\xBD"
                                       "b");
}

TEST_F(FilePreferenceStoreTest, FailedSaveKeepsTheOldFileAndTheNewValueInMemory) {
    auto store = Open();
    store->SetInt("a", 1);
    const std::string before = File();
    for (FaultMode mode : {FaultMode::Once, FaultMode::Persistent}) {
        // Call 5 is the rename and call 6 the folder sync. When only call 6 fails, the new value
        // is already in the file although the save reports an error, so the old bytes are expected
        // for calls 1 to 5 only.
        for (int call = 1; call <= 6; ++call) {
            SCOPED_TRACE(call);
            log.Clear();
            fs.FailCall(call, mode);
            // The value has to differ from the 1 in memory, since setting an equal value makes no
            // file calls and would never meet the fault.
            store->SetInt("a", 100 + call);
            EXPECT_EQ(store->GetInt("a"), 100 + call);
            EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
            if (call < 6) {
                EXPECT_EQ(File(), before) << "only the final folder sync comes after the rename";
            }
            // With every later call failing, the cleanup fails too; start-up removes the rest.
            if (mode == FaultMode::Once) {
                EXPECT_FALSE(folder.Exists(TempFileName(FilePreferenceStore::FileName)));
            }
            fs.NoFaults();
            // Differs from the failed value, so it writes and restores the starting point for the
            // next round. After a persistent fault it must also cope with a temporary file left
            // behind.
            store->SetInt("a", 1);
            EXPECT_EQ(File(), before);
        }
    }
}

struct DamagedPreferences {
    const char* what;
    // A std::string because one case begins with a zero byte and is built with its length, 9; a
    // plain C string would end there.
    std::string bytes;
};

TEST_F(FilePreferenceStoreTest, DamagedFileStartsEmptyAndIsKeptBesideTheFirstSave) {
    // The limits are passed narrowly: 2147483648 is one above the largest int, and 1e39 is beyond
    // the largest float, about 3.4e38. The last case has a first line that is valid alone, so it
    // checks that the bytes after it still count as damage.
    const DamagedPreferences cases[] = {
        {"truncated", "{\"int\":{\"a\":1"},
        {"wrong type", "{\"int\":{\"a\":\"1\"}}\n"},
        {"int out of range", "{\"int\":{\"a\":2147483648}}\n"},
        {"float out of range", "{\"float\":{\"a\":1e39}}\n"},
        {"section not an object", "{\"string\":[]}\n"},
        {"not JSON", std::string("\x00\x01garbage", 9)},
        {"trailing content", "{}{}\n"},
        {"valid line and more", "{\"int\":{\"a\":1}}\nsomething else\n"},
    };
    for (const DamagedPreferences& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that exactly one kept file can be expected every time.
        TempFolder caseFolder;
        caseFolder.Write(FilePreferenceStore::FileName, c.bytes);
        log.Clear();
        FilePreferenceStore store(fs, caseFolder.Path(), log, clock);
        // Opening leaves the damaged bytes in place; it is the first save that moves them.
        EXPECT_EQ(caseFolder.Read(FilePreferenceStore::FileName), c.bytes);
        store.SetString("ExerciseListSorting", "Alphabetical");
        const auto kept =
            caseFolder.ListStartingWith(std::string(FilePreferenceStore::FileName) + ".damaged-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(caseFolder.Read(kept[0]), c.bytes);
        EXPECT_TRUE(log.Contains("Kept the damaged file as " + caseFolder.PathOf(kept[0])));
        FilePreferenceStore reopened(fs, caseFolder.Path(), log, clock);
        EXPECT_EQ(reopened.GetString("ExerciseListSorting"), "Alphabetical");
    }
}

TEST_F(FilePreferenceStoreTest, LenientWhereItCostsNothing) {
    // A byte order mark, an unknown section, a repeated key and a \r\n ending are all accepted.
    // For the repeated key the last value wins, so i is 4.
    folder.Write(
        FilePreferenceStore::FileName,
        "\xEF\xBB\xBF{\"future\":{\"x\":[1]},\"string\":{\"s\":\"v\"},\"int\":{\"i\":3,\"i\":4}}\r\n");
    auto store = Open();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(store->GetString("s"), "v");
    EXPECT_EQ(store->GetInt("i"), 4);
    // Needed for the check below: a file is moved aside only at a save, so without this one the
    // list would be empty even for a damaged file.
    store->SetInt("j", 1);
    EXPECT_TRUE(folder.ListStartingWith(std::string(FilePreferenceStore::FileName) + ".damaged-").empty());
}

TEST_F(FilePreferenceStoreTest, UnreadableFileIsLoggedAndNotOverwrittenUnseen) {
    folder.Write(FilePreferenceStore::FileName, "{\"int\":{\"a\":1}}\n");
    fs.SetReadsFail(true);
    auto store = Open();
    fs.SetReadsFail(false);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_FALSE(store->HasKey("a"));
    // The store started without a, so this save writes b alone; the kept file is where the earlier
    // value remains.
    store->SetInt("b", 2);
    EXPECT_EQ(folder.ListStartingWith(std::string(FilePreferenceStore::FileName) + ".damaged-").size(), 1u);
}

} // namespace
