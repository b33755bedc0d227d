/*
 * Runs a DurableFile on a real temporary folder, with a layer that can inject faults between it
 * and the POSIX calls, and compares what is on disk after each read and save. A test builds its
 * object with File(), calls Read(), which fills the fixture's buffer and line, and then saves. The
 * tests turn on a mark that a read can leave: while IsKeptBesideNextSave() is true, the next save
 * first moves the existing file to a ".damaged-" name. The mark belongs to the object, so the
 * order of read, outside change and save matters.
 */
#include "data/DurableFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/TempFolder.h"

namespace {

class DurableFileTest : public ::testing::Test {
  protected:
    // Goes through files, not posix, so that the faults a test sets reach this object's calls.
    DurableFile File() { return DurableFile(files, folder.Path(), "sessions.data", log, clock); }
    DurableFile::ReadOutcome Read(DurableFile& file) { return file.Read(buffer, line); }
    std::vector<std::string> Kept() const { return folder.ListStartingWith("sessions.data.damaged-"); }

    TempFolder folder;
    PosixFileSystem posix;
    // Must stay below posix: members are built in declaration order, and this one is given posix.
    FaultInjectingFileSystem files{posix};
    RecordingLog log;
    ManualClock clock;
    std::string buffer;
    std::string_view line;
};

TEST_F(DurableFileTest, AnAbsentFileIsAFreshStartAndItsFirstSaveWritesIt) {
    DurableFile file = File();
    EXPECT_EQ(file.Path(), folder.PathOf("sessions.data"));
    EXPECT_EQ(Read(file), DurableFile::ReadOutcome::Absent);
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(file.IsKeptBesideNextSave());
    EXPECT_TRUE(file.Save("{\"data\":[]}\n"));
    EXPECT_EQ(folder.Read("sessions.data"), "{\"data\":[]}\n");
    EXPECT_EQ(folder.List(), std::vector<std::string>{"sessions.data"}) << "no temporary file is left";
}

TEST_F(DurableFileTest, OnlyTheFirstLineIsReadAndMoreThanThatIsKeptAsideAtTheNextSave) {
    folder.Write("sessions.data", "{\"a\":1}\r\n{\"b\":2}\n");
    DurableFile file = File();
    ASSERT_EQ(Read(file), DurableFile::ReadOutcome::Read);
    // The line comes without its \r\n, but the copy kept below must still hold all 17 bytes of
    // both lines.
    EXPECT_EQ(line, "{\"a\":1}");
    EXPECT_TRUE(file.IsKeptBesideNextSave());
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);

    EXPECT_TRUE(file.Save("new\n"));
    EXPECT_EQ(folder.Read("sessions.data"), "new\n");
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(folder.Read(Kept()[0]), "{\"a\":1}\r\n{\"b\":2}\n");
    EXPECT_TRUE(log.Contains("Kept the damaged file as " + folder.PathOf(Kept()[0])));
    // Kept once: the next save replaces the file it wrote itself.
    EXPECT_FALSE(file.IsKeptBesideNextSave());
    EXPECT_TRUE(file.Save("newer\n"));
    EXPECT_EQ(Kept().size(), 1u);
}

TEST_F(DurableFileTest, AFileThatCannotBeReadIsNeverReplacedUnseen) {
    folder.Write("sessions.data", "all the user has\n");
    DurableFile file = File();
    // The fault covers the read alone. With it off again, the save below depends only on what the
    // failed read noted.
    files.SetReadsFail(true);
    EXPECT_EQ(Read(file), DurableFile::ReadOutcome::Unreadable);
    files.SetReadsFail(false);
    EXPECT_TRUE(log.Contains("Unable to read " + file.Path()));
    EXPECT_TRUE(file.Save("new\n"));
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(folder.Read(Kept()[0]), "all the user has\n");

    // When it cannot be moved aside, it is not replaced at all.
    folder.Write("sessions.data", "again the user's\n");
    // Set by hand because no read follows the second write; the save above has already used up the
    // mark left by the failed read.
    file.KeepBesideNextSave();
    // Counting starts here, so call 1 is the first thing the save does. Moving the old file aside
    // has to come before any step towards replacing it.
    files.FailCall(1, FaultMode::Persistent); // the rename that keeps it
    EXPECT_FALSE(file.Save("lost?\n"));
    files.NoFaults();
    EXPECT_EQ(folder.Read("sessions.data"), "again the user's\n");
    EXPECT_NE(file.LastSaveError().find("could not be kept aside"), std::string::npos)
        << file.LastSaveError();
}

TEST_F(DurableFileTest, AFailedSaveLeavesTheOldFileWholeAndSaysWhyUntilOneSucceeds) {
    folder.Write("sessions.data", "old\n");
    DurableFile file = File();
    ASSERT_EQ(Read(file), DurableFile::ReadOutcome::Read);
    // The file was read without complaint, so no rename to keep it comes first. With the mark set,
    // these call numbers would all be off by one.
    for (int call = 1; call <= 4; ++call) { // open, write, sync, close of the temporary file
        SCOPED_TRACE(call);
        files.FailCall(call, FaultMode::Once);
        EXPECT_FALSE(file.Save("new\n"));
        EXPECT_FALSE(file.LastSaveError().empty());
        EXPECT_EQ(folder.Read("sessions.data"), "old\n");
        // FaultMode::Once lets the calls after the failed one work, so the save can still remove
        // its temporary file.
        EXPECT_EQ(folder.List(), std::vector<std::string>{"sessions.data"});
    }
    files.NoFaults();
    EXPECT_TRUE(file.Save("new\n"));
    EXPECT_TRUE(file.LastSaveError().empty());
    EXPECT_EQ(folder.Read("sessions.data"), "new\n");
}

TEST_F(DurableFileTest, ALinkedFileIsSavedWhereTheLinkLeadsAndTheLinkStays) {
    TempFolder elsewhere;
    // The second line sets the mark, so this one save shows both where the new bytes go and where
    // the old ones are kept.
    elsewhere.Write("sessions.data", "{\"a\":1}\nmore\n");
    std::filesystem::create_symlink(elsewhere.PathOf("sessions.data"), folder.PathOf("sessions.data"));
    DurableFile file = File();
    ASSERT_EQ(Read(file), DurableFile::ReadOutcome::Read);
    EXPECT_TRUE(file.Save("new\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.PathOf("sessions.data")));
    EXPECT_EQ(elsewhere.Read("sessions.data"), "new\n");
    EXPECT_EQ(elsewhere.ListStartingWith("sessions.data.damaged-").size(), 1u) << "kept beside the real file";
}

TEST_F(DurableFileTest, ANewReadForgetsWhatTheLastOneNoted) {
    folder.Write("sessions.data", "one\ntwo\n");
    DurableFile file = File();
    Read(file);
    ASSERT_TRUE(file.IsKeptBesideNextSave());
    // Written past the DurableFile, so only the second read can clear the mark.
    folder.Write("sessions.data", "mended\n");
    ASSERT_EQ(Read(file), DurableFile::ReadOutcome::Read);
    EXPECT_FALSE(file.IsKeptBesideNextSave());
    EXPECT_TRUE(file.Save("new\n"));
    EXPECT_TRUE(Kept().empty());
}

} // namespace
