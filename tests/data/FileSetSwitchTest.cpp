/*
 * Checks that a group of files is replaced as a whole, so that a failure or a crash ends in the
 * old set or the new one. Replace() stages the new bytes beside the files, notes its state in a
 * journal and renames the staged files into place. CompleteInterrupted() reads a journal found at
 * start-up, undoing a prepared switch and finishing a committed one. The tests set up the folder,
 * run one or both, and judge the result with HoldsOld(), HoldsNew() and Leftovers(). The names
 * passed to the constructor limit which files either may touch.
 */
#include "data/FileSetSwitch.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/posix/PosixFileSystem.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/TempFolder.h"

namespace {

// The files a switch may replace. One of them need not exist yet, as c.data shows.
const std::vector<std::string> names{"a.data", "b.data", "c.data"};

class FileSetSwitchTest : public ::testing::Test {
  protected:
    void WriteOld() {
        folder.Write("a.data", "old a\n");
        folder.Write("b.data", "old b\n");
        // c.data does not exist before the switch: it is new.
    }
    // The order matters to the link test, which takes b.data as element 1. With its newline b.data
    // has 100,001 bytes, and HoldsNew() compares them all, so a partly written file does not pass.
    static std::vector<FileSetSwitch::NewFile> NewFiles() {
        return {{"a.data", "new a\n"}, {"b.data", std::string(100'000, 'b') + "\n"}, {"c.data", "new c\n"}};
    }
    // c.data must be absent: old a and b beside a new c would be a mix.
    bool HoldsOld() const {
        return folder.Read("a.data") == "old a\n" && folder.Read("b.data") == "old b\n" &&
               !folder.Exists("c.data");
    }
    bool HoldsNew() const {
        const auto files = NewFiles();
        for (const auto& file : files)
            if (folder.Read(file.name) != file.bytes) return false;
        return true;
    }
    // Nothing of the switch is left: no journal, no staged file.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> left;
        for (const std::string& entry : folder.List())
            if (entry != "a.data" && entry != "b.data" && entry != "c.data") left.push_back(entry);
        return left;
    }

    TempFolder folder;
    PosixFileSystem posix;
    FaultInjectingFileSystem faulty{posix};
};

TEST_F(FileSetSwitchTest, ReplacesEveryFileAndLeavesNothingBehind) {
    WriteOld();
    FileSetSwitch fileSwitch(posix, folder.Path(), names);
    const FileSetSwitch::Result result = fileSwitch.Replace(NewFiles());
    EXPECT_TRUE(result.io) << result.io.error;
    EXPECT_TRUE(result.committed);
    EXPECT_TRUE(HoldsNew());
    EXPECT_TRUE(Leftovers().empty());
}

// A failure at any one call leaves the old files (refused) or the new ones (done), never a mix;
// and a process that dies at any call (every call from it on fails, the clean-up included) is
// found by the next start as the old files or the new ones.
TEST_F(FileSetSwitchTest, AFailureOrACrashAtAnyCallLeavesTheOldFilesOrTheNew) {
    for (FaultMode mode : {FaultMode::Once, FaultMode::Persistent}) {
        // Has no upper bound because the loop finds the number of calls itself. If Replace() makes
        // N calls, rounds 1 to N each meet a fault and round N + 1 meets none and ends the loop.
        for (int call = 1;; ++call) {
            SCOPED_TRACE(std::string(mode == FaultMode::Once ? "failure" : "crash") + " at call " +
                         std::to_string(call));
            // Rounds share one folder, and an earlier one may have ended with the new files,
            // c.data included.
            for (const std::string& entry : folder.List())
                std::filesystem::remove(folder.PathOf(entry));
            WriteOld();
            faulty.FailCall(call, mode);
            FileSetSwitch fileSwitch(faulty, folder.Path(), names);
            const FileSetSwitch::Result result = fileSwitch.Replace(NewFiles());
            // Taken before the faults are switched off, so that it speaks for this round's
            // Replace() alone.
            const bool injected = faulty.FaultsInjected() > 0;
            faulty.NoFaults();
            if (mode == FaultMode::Once) {
                // A false io with committed true means the failure came after the commit. The
                // folder may then be part way through its renames, so it is judged only after the
                // next start.
                if (!result.io && !result.committed) {
                    EXPECT_TRUE(HoldsOld());
                }
                if (result.io) {
                    EXPECT_TRUE(HoldsNew());
                }
            }
            // The next start.
            FileSetSwitch::Recovery recovery;
            // A new object on the plain file system knows only what is on disk, like a restarted
            // process. It must also succeed when there is no journal, as after a switch that ended
            // normally.
            ASSERT_TRUE(FileSetSwitch(posix, folder.Path(), names).CompleteInterrupted(recovery));
            EXPECT_TRUE(HoldsOld() || HoldsNew());
            // Once Replace() has reported a commit, recovery may only go forward; rolling back
            // would undo a change the caller was told of.
            if (result.committed) {
                EXPECT_TRUE(HoldsNew());
            }
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
            // Comes last so that the round without a fault passes through the same checks.
            if (!injected) break;
        }
    }
}

TEST_F(FileSetSwitchTest, StartUpRollsBackAPreparedSwitchAndFinishesACommittedOne) {
    for (const char* state : {"prepared", "committed"}) {
        SCOPED_TRACE(state);
        for (const std::string& entry : folder.List())
            std::filesystem::remove(folder.PathOf(entry));
        WriteOld();
        // Both staged files written, one of them already renamed over its file.
        folder.Write(".b.data.brisklantern-staged", "new b\n");
        folder.Write(".c.data.brisklantern-staged", "new c\n");
        const bool committed = std::string(state) == "committed";
        // a.data has no staged file in either state. When committed, that means its rename is done
        // and recovery has to go on to b and c; when prepared, its absence must not stop the
        // roll-back.
        if (committed) folder.Write("a.data", "new a\n");
        // The format is a header line, a line with the state, then a line per file with the staged
        // name, a tab and the name it replaces. Each line ends in a newline, the last one too.
        folder.Write(FileSetSwitch::journalName,
                     "brisklantern file switch 1\n" + std::string(state) +
                         "\n.a.data.brisklantern-staged\ta.data\n.b.data.brisklantern-staged\tb.data\n"
                         ".c.data.brisklantern-staged\tc.data\n");
        FileSetSwitch::Recovery recovery;
        ASSERT_TRUE(FileSetSwitch(posix, folder.Path(), names).CompleteInterrupted(recovery));
        EXPECT_EQ(recovery,
                  committed ? FileSetSwitch::Recovery::Completed : FileSetSwitch::Recovery::RolledBack);
        if (committed) {
            EXPECT_EQ(folder.Read("a.data"), "new a\n");
            EXPECT_EQ(folder.Read("b.data"), "new b\n");
            EXPECT_EQ(folder.Read("c.data"), "new c\n");
        } else {
            EXPECT_TRUE(HoldsOld());
        }
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(FileSetSwitchTest, AJournalItDidNotWriteStopsTheStartAndTouchesNothing) {
    WriteOld();
    // A real staged file, so a journal that names it could be acted on; without it a wrongly
    // accepted entry might change nothing and go unnoticed.
    folder.Write(".b.data.brisklantern-staged", "new b\n");
    // Files beside and outside the folder that a journal could name.
    TempFolder outside;
    outside.Write("thesis.txt", "my thesis\n");
    // Has the right name in the wrong folder, for the entry that only a check of the whole path
    // can refuse.
    outside.Write(".a.data.brisklantern-staged", "planted\n");
    folder.Write("notes.txt", "my notes\n");
    const std::string header = "brisklantern file switch 1\n";
    // The first five are broken in form: empty, no header, an unknown state, an entry without a
    // tab, and a last line without its newline. Among the rest, one pairs the staged file of
    // b.data with a.data: both names belong to the switch, but not together. Another is a matching
    // pair for notes.txt, which is not in names.
    for (const std::string& journal :
         {std::string(), std::string("garbage\n"), header + "maybe\n", header + "committed\nno tab here\n",
          header + "committed\n.b.data.brisklantern-staged\tb.data",
          // Names that are not the switch's own staged files or not its own files.
          header + "prepared\n" + outside.PathOf("thesis.txt") + "\tb.data\n",
          header + "prepared\n../thesis.txt\tb.data\n", header + "committed\nnotes.txt\tb.data\n",
          header + "committed\n.b.data.brisklantern-staged\t../thesis.txt\n",
          header + "committed\n.b.data.brisklantern-staged\t" + outside.PathOf("thesis.txt") + "\n",
          header + "committed\nb.data\t" + outside.PathOf("stolen.data") + "\n",
          header + "committed\n" + outside.PathOf(".a.data.brisklantern-staged") + "\ta.data\n",
          header + "committed\n.b.data.brisklantern-staged\ta.data\n",
          header + "committed\n.notes.txt.brisklantern-staged\tnotes.txt\n",
          // A good line does not carry a bad one.
          header + "committed\n.b.data.brisklantern-staged\tb.data\n../a.txt\t../b.txt\n"}) {
        SCOPED_TRACE(journal);
        // Only the journal is written anew in each round. The other files carry over, so a change
        // made by one round also fails the rounds after it.
        folder.Write(FileSetSwitch::journalName, journal);
        FileSetSwitch::Recovery recovery;
        EXPECT_FALSE(FileSetSwitch(posix, folder.Path(), names).CompleteInterrupted(recovery));
        // For the last journal this shows that entries are checked before the first is carried
        // out: its good line alone would have put new b into b.data.
        EXPECT_TRUE(HoldsOld());
        EXPECT_EQ(folder.Read(".b.data.brisklantern-staged"), "new b\n");
        // A new switch does not start on top of it either.
        EXPECT_FALSE(FileSetSwitch(posix, folder.Path(), names).Replace(NewFiles()).io);
        EXPECT_TRUE(HoldsOld());
        EXPECT_EQ(folder.Read("notes.txt"), "my notes\n");
        // The journal stays as found, so later starts stop at it too until it is dealt with.
        EXPECT_EQ(folder.Read(FileSetSwitch::journalName), journal);
        // Compares the whole listing, so a file moved out to a new name such as stolen.data would
        // show as well.
        EXPECT_EQ(outside.List(), (std::vector<std::string>{".a.data.brisklantern-staged", "thesis.txt"}));
        EXPECT_EQ(outside.Read("thesis.txt"), "my thesis\n");
    }
}

TEST_F(FileSetSwitchTest, OnlyItsOwnFilesAreReplaced) {
    WriteOld();
    // NewFiles() also brings c.data, which this switch was not given. One such name refuses the
    // whole set, a.data and b.data included.
    const FileSetSwitch::Result result =
        FileSetSwitch(posix, folder.Path(), {"a.data", "b.data"}).Replace(NewFiles());
    EXPECT_FALSE(result.io);
    EXPECT_FALSE(result.committed);
    EXPECT_TRUE(HoldsOld());
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(FileSetSwitchTest, ALinkedFileIsReplacedWhereTheLinkLeads) {
    TempFolder elsewhere;
    WriteOld();
    elsewhere.Write("b.data", "old b\n");
    // create_symlink fails if the path exists, so the plain file has to go first.
    std::filesystem::remove(folder.PathOf("b.data"));
    std::filesystem::create_symlink(elsewhere.PathOf("b.data"), folder.PathOf("b.data"));
    const FileSetSwitch::Result result = FileSetSwitch(posix, folder.Path(), names).Replace(NewFiles());
    ASSERT_TRUE(result.io) << result.io.error;
    // A rename onto the link's own path would put a plain file in its place, so the switch has to
    // work on the path the link leads to.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.PathOf("b.data")));
    EXPECT_EQ(elsewhere.Read("b.data"), NewFiles()[1].bytes);
    EXPECT_EQ(elsewhere.List(), std::vector<std::string>{"b.data"});
    EXPECT_TRUE(HoldsNew());

    // A switch interrupted after its commit is finished there too: the journal's pair for the
    // linked file is the one a switch writes for it now.
    elsewhere.Write(".b.data.brisklantern-staged", "newer b\n");
    // The folder's own path may run through a link, and the journal's text has to match the
    // resolved path that the switch works out for b.data.
    const std::string real = std::filesystem::canonical(elsewhere.Path()).string();
    // Full paths outside the folder are accepted here because the link at b.data leads to exactly
    // this file. In the test of foreign journals, where b.data is a plain file, such paths are
    // refused.
    folder.Write(FileSetSwitch::journalName, "brisklantern file switch 1\ncommitted\n" + real +
                                                 "/.b.data.brisklantern-staged\t" + real + "/b.data\n");
    FileSetSwitch::Recovery recovery;
    ASSERT_TRUE(FileSetSwitch(posix, folder.Path(), names).CompleteInterrupted(recovery));
    EXPECT_EQ(recovery, FileSetSwitch::Recovery::Completed);
    EXPECT_EQ(elsewhere.Read("b.data"), "newer b\n");
    EXPECT_FALSE(folder.Exists(FileSetSwitch::journalName));
}

} // namespace
