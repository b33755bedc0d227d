/*
 * Runs the file helpers and the POSIX file system against a real temporary folder. Tests that need
 * to watch or break a step go through a wrapper built on the same POSIX object, which logs its
 * calls, can fail the call with a given number and can cap the size of one write. The others use
 * the POSIX object directly. Either way the outcome is read back through the folder helper, so
 * what is on disk is judged apart from the result that was returned.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/headless/ManualClock.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/TempFolder.h"

namespace {

class FileSystemTest : public ::testing::Test {
  protected:
    TempFolder folder;
    PosixFileSystem posix;
    // Has to stay below `posix`: members are initialised in the order they are declared, and this
    // one is built from the other.
    FaultInjectingFileSystem faulty{posix};
};

TEST_F(FileSystemTest, AtomicWriteLoopsOverShortWrites) {
    folder.Write("a.data", "old\n");
    // The text below is 41 bytes, so a cap of 3 takes at least 14 writes (13 of three bytes, one
    // of two). The check for more than 10 shows that the cap was really in force.
    faulty.SetMaxWriteSize(3);
    const std::string text = "a line that takes many three-byte writes\n";
    ASSERT_TRUE(WriteFileAtomically(faulty, folder.Path(), "a.data", text));
    EXPECT_EQ(folder.Read("a.data"), text);
    // The temporary file must be gone as well, not merely the text complete.
    EXPECT_EQ(folder.List(), std::vector<std::string>{"a.data"});
    EXPECT_GT(std::count(faulty.Calls().begin(), faulty.Calls().end(), "write"), 10);
}

TEST_F(FileSystemTest, AtomicWriteOfNothingStillReplacesTheFile) {
    folder.Write("a.data", "old\n");
    // Empty text leaves nothing to write, but the file must still be created and renamed over the
    // old one; skipping the work for zero bytes would leave "old" in place.
    ASSERT_TRUE(WriteFileAtomically(posix, folder.Path(), "a.data", ""));
    EXPECT_TRUE(folder.Exists("a.data"));
    EXPECT_EQ(folder.Read("a.data"), "");
}

// The order of the protocol matters for durability: data reaches the disk before the rename
// makes it visible, and the folder is synced last.
TEST_F(FileSystemTest, AtomicWriteSyncsBeforeRenameAndSyncsTheFolderLast) {
    ASSERT_TRUE(WriteFileAtomically(faulty, folder.Path(), "a.data", "new\n"));
    // The whole log is compared, so an added, missing or repeated call fails as well as a swapped
    // one. With no cap set, the short text goes out in a single write.
    EXPECT_EQ(faulty.Calls(),
              (std::vector<std::string>{"open", "write", "fsync", "close", "rename", "fsync folder"}));
}

TEST_F(FileSystemTest, FailedFolderSyncIsReportedWithTheFileInPlace) {
    folder.Write("a.data", "old\n");
    // Calls count from 1, and the sixth in the order checked above is the folder sync. The rename,
    // the fifth, has already happened by then.
    faulty.FailCall(6, FaultMode::Once);
    IoResult result = WriteFileAtomically(faulty, folder.Path(), "a.data", "new\n");
    EXPECT_FALSE(result);
    // A failure here does not mean that the old contents survived. The message has to say so,
    // because the result alone looks the same as for a write that changed nothing.
    EXPECT_NE(result.error.find("was replaced"), std::string::npos) << result.error;
    EXPECT_EQ(folder.Read("a.data"), "new\n");
}

// The folder is shared with the user's own files: only our own temporary names are swept.
TEST_F(FileSystemTest, StaleTempFilesAreRemovedAndNothingElse) {
    folder.Write("sessions.data", "keep");
    folder.Write(TempFileName("sessions.data"), "half a save");
    // Swept although no preferences.data exists beside it: a leftover is known by its own name,
    // not by the file it was meant for.
    folder.Write(TempFileName("preferences.data"), "");
    // Near misses that a loose match on the start, the end or a part of the name would delete.
    const std::vector<std::string> theUsers = {".brisklantern-tmp", "draft.tmp", "notes.tmp.txt",
                                               "sessions.data.brisklantern-tmp", "sessions.data.tmp"};
    for (const std::string& name : theUsers)
        folder.Write(name, "the user's");
    RemoveStaleTempFiles(posix, folder.Path());
    std::vector<std::string> left = theUsers;
    left.push_back("sessions.data");
    // List() is compared element by element and is expected in sorted order, so the names left
    // over are sorted too.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(folder.List(), left);
}

TEST_F(FileSystemTest, DamagedStampIsUtcCalendarTime) {
    EXPECT_EQ(DamagedStamp(ManualClock::DefaultStart()), "20260615-120000");
    // Just before a new year: the stamp is rounded down to the second.
    constexpr int64_t ticksPerSecond = 10'000'000;
    // One tick is a ten-millionth of a second, so a single tick before noon already belongs to
    // 11:59:59.
    EXPECT_EQ(DamagedStamp(ManualClock::DefaultStart() - 1), "20260615-115959");
    // Half a second before 1970 must give the last second of 1969. Cutting a negative count of
    // seconds toward zero would turn -0.5 into 0 and give 19700101-000000.
    EXPECT_EQ(DamagedStamp(621'355'968'000'000'000 - ticksPerSecond / 2), "19691231-235959");
}

TEST_F(FileSystemTest, KeepAsDamagedNeverOverwritesAnEarlierKeptFile) {
    const int64_t now = ManualClock::DefaultStart();
    std::string first, second;
    folder.Write("a.data", "first damage");
    ASSERT_TRUE(KeepAsDamaged(posix, folder.Path(), "a.data", now, first));
    folder.Write("a.data", "second damage");
    // The same `now` gives the same stamp, so the second file can only be kept apart by the number
    // added to its name.
    ASSERT_TRUE(KeepAsDamaged(posix, folder.Path(), "a.data", now, second));
    EXPECT_EQ(first, folder.PathOf("a.data.damaged-20260615-120000"));
    EXPECT_EQ(second, folder.PathOf("a.data.damaged-20260615-120000-2"));
    EXPECT_EQ(folder.Read("a.data.damaged-20260615-120000"), "first damage");
    EXPECT_EQ(folder.Read("a.data.damaged-20260615-120000-2"), "second damage");
    // The file is moved, not copied: its own name is free again afterwards.
    EXPECT_FALSE(folder.Exists("a.data"));
}

TEST_F(FileSystemTest, KeepAsDamagedReportsAFailedRename) {
    folder.Write("a.data", "damage");
    faulty.FailCall(1, FaultMode::Once);
    // A value set beforehand shows that a failure clears the output, so no caller is left holding
    // the path of a kept file that does not exist.
    std::string kept = "unchanged";
    EXPECT_FALSE(KeepAsDamaged(faulty, folder.Path(), "a.data", ManualClock::DefaultStart(), kept));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(folder.Read("a.data"), "damage");
}

TEST_F(FileSystemTest, ReadFileLeavesRoomForReadAhead) {
    // Covers nothing at all, a single byte, both sides of 4096, and a file much larger than that.
    for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{200'000}}) {
        const std::string bytes(size, 'x');
        folder.Write("f", bytes);
        // Old contents must be replaced, not added to; with size 0 this also shows that an empty
        // file clears the string.
        std::string contents = "previous";
        ASSERT_TRUE(posix.ReadFile(folder.PathOf("f"), contents));
        EXPECT_EQ(contents, bytes);
        // The spare capacity lets a parser read ahead past the last byte without the text being
        // copied into a larger buffer first.
        EXPECT_GE(contents.capacity(), contents.size() + FileSystem::ReadSlack) << size;
    }
}

TEST_F(FileSystemTest, PosixFailuresNameThePath) {
    std::string contents;
    IoResult missing = posix.ReadFile(folder.PathOf("missing"), contents);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find(folder.PathOf("missing")), std::string::npos) << missing.error;

    // A folder cannot be read as a file; the error comes back instead of garbage.
    ASSERT_TRUE(posix.CreateDirectories(folder.PathOf("sub/deeper")));
    EXPECT_FALSE(posix.ReadFile(folder.PathOf("sub"), contents));
    EXPECT_TRUE(contents.empty());

    int handle = -1;
    // Opening a file for writing does not create the folders above it.
    EXPECT_FALSE(posix.OpenForWrite(folder.PathOf("no/such/folder/f"), handle));
    EXPECT_FALSE(posix.Rename(folder.PathOf("missing"), folder.PathOf("other")));
    // Removing what is not there counts as a failure, not as work already done.
    EXPECT_FALSE(posix.Remove(folder.PathOf("missing")));
}

// The move that never replaces: any entry of the name (a file, a link leading nowhere, a
// folder) makes it fail with `taken`, and both names stay as they were.
TEST_F(FileSystemTest, RenameNoReplaceMovesOnlyToAFreeName) {
    folder.Write("new", "mine\n");
    folder.Write("file", "theirs\n");
    std::filesystem::create_symlink(folder.PathOf("nowhere"), folder.PathOf("link"));
    std::filesystem::create_directory(folder.PathOf("folder"));
    for (const char* name : {"file", "link", "folder"}) {
        SCOPED_TRACE(name);
        // Starts as the opposite of the expected answer, here and before the successful move
        // below, so a call that never sets it is caught.
        bool taken = false;
        EXPECT_FALSE(posix.RenameNoReplace(folder.PathOf("new"), folder.PathOf(name), taken));
        EXPECT_TRUE(taken);
        EXPECT_EQ(folder.Read("new"), "mine\n");
    }
    EXPECT_EQ(folder.Read("file"), "theirs\n");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.PathOf("link")));
    // The link still leads nowhere: the move did not go through it and create its target.
    EXPECT_FALSE(folder.Exists("nowhere"));
    bool taken = true;
    ASSERT_TRUE(posix.RenameNoReplace(folder.PathOf("new"), folder.PathOf("free"), taken));
    EXPECT_FALSE(taken);
    EXPECT_EQ(folder.Read("free"), "mine\n");
    EXPECT_FALSE(folder.Exists("new"));
    // A missing source also fails, but `taken` stays false. That is how a caller tells a name
    // clash, where another name may help, from an error that would come back under any name.
    EXPECT_FALSE(posix.RenameNoReplace(folder.PathOf("gone"), folder.PathOf("other"), taken));
    EXPECT_FALSE(taken);
}

TEST_F(FileSystemTest, CreateDirectoriesIsIdempotentAndListsEntries) {
    ASSERT_TRUE(posix.CreateDirectories(folder.PathOf("x/y/z")));
    ASSERT_TRUE(posix.CreateDirectories(folder.PathOf("x/y/z")));
    // A slash at the end leaves an empty last part, which must not count as a folder to create.
    ASSERT_TRUE(posix.CreateDirectories(folder.PathOf("x/y/z/")));
    EXPECT_TRUE(posix.Exists(folder.PathOf("x/y/z")));
    EXPECT_EQ(posix.ListDirectory(folder.PathOf("x")), std::vector<std::string>{"y"});
    // A missing folder lists as empty, so the list alone cannot tell the two apart.
    EXPECT_TRUE(posix.ListDirectory(folder.PathOf("missing")).empty());
}

} // namespace
