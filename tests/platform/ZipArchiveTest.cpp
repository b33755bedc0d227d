#include "platform/archive/ZipArchive.h"

#include <gtest/gtest.h>

namespace {

std::vector<ArchiveEntry> SomeEntries() {
    std::string binary;
    // Gives byte values from 0 to 250 in a pattern that repeats every 251 bytes, so the entry
    // holds zero bytes and bytes above 127 and still compresses well. The largest product is about
    // 554 million and fits an int.
    for (int i = 0; i < 70'000; ++i)
        binary += static_cast<char>(i * 7919 % 251);
    return {{"sessions.data", binary}, {"empty.data", ""}, {"notes.txt", "a line\nand another\n"}};
}

auto All = [](std::string_view) { return true; };

TEST(ZipArchiveTest, EntriesComeBackAsTheyWentIn) {
    ZipArchive zip;
    const auto written = zip.Write(SomeEntries(), 1'781'524'800);
    ASSERT_TRUE(written.bytes) << written.error;
    const auto read = zip.Read(*written.bytes, All);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.entries[i].name, SomeEntries()[i].name);
        EXPECT_EQ(read.entries[i].bytes, SomeEntries()[i].bytes);
    }
    // Only the wanted ones are kept, but every name is seen.
    const auto some = zip.Read(*written.bytes, [](std::string_view name) { return name == "notes.txt"; });
    ASSERT_TRUE(some.ok);
    ASSERT_EQ(some.entries.size(), 1u);
    EXPECT_EQ(some.names, (std::vector<std::string>{"sessions.data", "empty.data", "notes.txt"}));
}

TEST(ZipArchiveTest, DamageInAWantedEntryFailsTheWholeRead) {
    ZipArchive zip;
    const std::string good = *zip.Write(SomeEntries(), 0).bytes;
    struct Case {
        const char* name;
        std::string bytes;
        bool recognised;
    };
    std::string flipped = good;
    flipped[flipped.size() / 3] ^= 0x20; // inside the first entry's compressed data
    std::vector<Case> cases{
        {"a byte changed", flipped, true},
        {"cut short", good.substr(0, good.size() - 30), false},
        {"cut in half", good.substr(0, good.size() / 2), false},
        {"not an archive", "{\"lastSaveSinceEpoch\":0,\"data\":[]}\n", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = zip.Read(c.bytes, All);
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.error.empty());
        EXPECT_TRUE(read.entries.empty());
        EXPECT_EQ(read.recognised, c.recognised);
    }
}

// An entry that is not wanted is passed over by its compressed size: damage inside it goes
// unseen, since it is never inflated, and it costs nothing however much it would inflate to.
TEST(ZipArchiveTest, UnwantedEntriesAreSkippedUninflated) {
    ZipArchive zip;
    std::string damaged = *zip.Write(SomeEntries(), 0).bytes;
    damaged[damaged.size() / 3] ^= 0x20; // inside sessions.data's compressed data
    const auto read = zip.Read(damaged, [](std::string_view name) { return name == "notes.txt"; });
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].bytes, SomeEntries()[2].bytes);
    EXPECT_EQ(read.names.size(), 3u);
}

// Many entries of honest, well-compressed bytes: what is inflated in one read is bounded in
// total, not just per entry.
TEST(ZipArchiveTest, TheBytesInflatedInOneReadAreBounded) {
    const size_t bound = 1 << 20;
    ZipArchive zip(bound);
    std::vector<ArchiveEntry> bomb;
    for (int i = 0; i < 5; ++i)
        bomb.push_back({"part" + std::to_string(i), std::string(bound / 3, '\0')});
    const std::string bytes = *zip.Write(bomb, 0).bytes;
    const auto all = zip.Read(bytes, All);
    EXPECT_FALSE(all.ok);
    EXPECT_NE(all.error.find("more than any backup"), std::string::npos) << all.error;
    EXPECT_TRUE(all.entries.empty());
    // Only what is wanted counts.
    const auto some = zip.Read(bytes, [](std::string_view name) { return name < "part3"; });
    ASSERT_TRUE(some.ok) << some.error;
    EXPECT_EQ(some.entries.size(), 3u);
    EXPECT_EQ(some.names.size(), 5u);
}

} // namespace
