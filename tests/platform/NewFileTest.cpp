#include "platform/NewFile.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/posix/PosixFileSystem.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/TempFolder.h"

namespace {

TEST(NewFile, NumberedNamesKeepTheirSuffixLast) {
    struct Case {
        const char* name;
        int number;
        const char* numbered;
    };
    const Case cases[] = {
        {"brisklantern-sessions-2026-06-15.csv", 1, "brisklantern-sessions-2026-06-15.csv"},
        {"brisklantern-sessions-2026-06-15.csv", 2, "brisklantern-sessions-2026-06-15-2.csv"},
        {"brisklantern-backup-2026-06-15-120000.zip", 12, "brisklantern-backup-2026-06-15-120000-12.zip"},
        {"archive.tar.gz", 3, "archive.tar-3.gz"},
        {"notes", 2, "notes-2"},
        {".hidden", 2, ".hidden-2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberedName(c.name, c.number), c.numbered) << c.name;
}

// Nothing of that name is replaced: a file (edited by the user), a link (even one leading
// nowhere, which a plain open would follow and create) or a folder.
TEST(NewFile, ANameTakenInAnyWayIsPassedOverAndLeftAsItWas) {
    TempFolder temp;
    PosixFileSystem fs;
    temp.Write("day.csv", "edited by hand\n");
    std::filesystem::create_symlink(temp.PathOf("elsewhere.csv"), temp.PathOf("day-2.csv"));
    std::filesystem::create_directory(temp.PathOf("day-3.csv"));
    std::string path;
    ASSERT_TRUE(WriteNewFile(fs, temp.Path(), "day.csv", "new text\n", path));
    EXPECT_EQ(path, temp.PathOf("day-4.csv"));
    EXPECT_EQ(temp.Read("day-4.csv"), "new text\n");
    EXPECT_EQ(temp.Read("day.csv"), "edited by hand\n");
    EXPECT_TRUE(std::filesystem::is_symlink(temp.PathOf("day-2.csv")));
    EXPECT_FALSE(temp.Exists("elsewhere.csv"));
    ASSERT_TRUE(WriteNewFile(fs, temp.Path(), "day.csv", "newer\n", path));
    EXPECT_EQ(path, temp.PathOf("day-5.csv"));
}

// A failure after the file was made removes that file only; one before it leaves no file.
TEST(NewFile, AFailedWriteTakesBackOnlyTheFileItMade) {
    TempFolder temp;
    PosixFileSystem real;
    temp.Write("day.csv", "edited by hand\n");
    for (int failing = 1; failing <= 4; ++failing) { // create, write, fsync, close
        SCOPED_TRACE(failing);
        FaultInjectingFileSystem fs(real);
        fs.FailCall(failing, FaultMode::Once);
        std::string path;
        EXPECT_FALSE(WriteNewFile(fs, temp.Path(), "day.csv", "new text\n", path));
        EXPECT_EQ(temp.List(), std::vector<std::string>{"day.csv"});
        EXPECT_EQ(temp.Read("day.csv"), "edited by hand\n");
    }
}

// The whole-file form: a taken name (a file, a link leading nowhere, a folder) is passed over by
// the move itself, and what the name held stays; a leftover temporary file of ours (even a link
// planted under that name) is cleared without touching what it leads to.
TEST(NewFile, TheWholeFileFormMovesInOnlyUnderAFreeName) {
    TempFolder temp;
    PosixFileSystem fs;
    temp.Write("day.zip", "edited by hand\n");
    std::filesystem::create_symlink(temp.PathOf("elsewhere.zip"), temp.PathOf("day-2.zip"));
    std::filesystem::create_directory(temp.PathOf("day-3.zip"));
    temp.Write("target.txt", "the user's\n");
    std::filesystem::create_symlink(temp.PathOf("target.txt"), temp.PathOf(TempFileName("day.zip")));
    std::string path;
    ASSERT_TRUE(WriteNewFileAtomically(fs, temp.Path(), "day.zip", "archive\n", path));
    EXPECT_EQ(path, temp.PathOf("day-4.zip"));
    EXPECT_EQ(temp.Read("day-4.zip"), "archive\n");
    EXPECT_EQ(temp.Read("day.zip"), "edited by hand\n");
    EXPECT_TRUE(std::filesystem::is_symlink(temp.PathOf("day-2.zip")));
    EXPECT_FALSE(temp.Exists("elsewhere.zip"));
    EXPECT_EQ(temp.Read("target.txt"), "the user's\n");
    EXPECT_EQ(temp.List(),
              (std::vector<std::string>{"day-2.zip", "day-3.zip", "day-4.zip", "day.zip", "target.txt"}));
}

// Wherever it fails, nothing is left of it but the files that were there.
TEST(NewFile, TheWholeFileFormLeavesNothingWhenItFails) {
    TempFolder temp;
    PosixFileSystem real;
    temp.Write("day.zip", "edited by hand\n");
    for (int failing = 1; failing <= 5; ++failing) { // create, write, fsync, close, rename
        SCOPED_TRACE(failing);
        FaultInjectingFileSystem fs(real);
        fs.FailCall(failing, FaultMode::Once);
        std::string path;
        EXPECT_FALSE(WriteNewFileAtomically(fs, temp.Path(), "day.zip", "archive\n", path));
        EXPECT_EQ(temp.List(), std::vector<std::string>{"day.zip"});
        EXPECT_EQ(temp.Read("day.zip"), "edited by hand\n");
    }
}

// Under its one name only: a name taken in any way is refused with nothing written, and a
// failure midway takes back the file it made.
TEST(NewFile, ANamedFileIsWrittenOnlyWhereNothingIs) {
    TempFolder temp;
    PosixFileSystem real;
    temp.Write("day.csv", "edited by hand\n");
    std::filesystem::create_symlink(temp.PathOf("elsewhere.csv"), temp.PathOf("link.csv"));
    for (const char* taken : {"day.csv", "link.csv"}) {
        bool isTaken = false;
        EXPECT_FALSE(WriteNewFileNamed(real, temp.Path(), taken, "new text\n", isTaken)) << taken;
        EXPECT_TRUE(isTaken) << taken;
    }
    EXPECT_EQ(temp.Read("day.csv"), "edited by hand\n");
    EXPECT_FALSE(temp.Exists("elsewhere.csv"));
    EXPECT_EQ(temp.List(), (std::vector<std::string>{"day.csv", "link.csv"}));

    FaultInjectingFileSystem failing(real);
    failing.FailCall(2, FaultMode::Once); // the write
    bool isTaken = true;
    EXPECT_FALSE(WriteNewFileNamed(failing, temp.Path(), "new.csv", "new text\n", isTaken));
    EXPECT_FALSE(isTaken);
    EXPECT_FALSE(temp.Exists("new.csv"));
    ASSERT_TRUE(WriteNewFileNamed(real, temp.Path(), "new.csv", "new text\n", isTaken));
    EXPECT_EQ(temp.Read("new.csv"), "new text\n");
}

} // namespace
