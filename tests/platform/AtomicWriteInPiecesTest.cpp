// A file replaced atomically with its bytes made a piece at a time: the same protocol as a write
// of the bytes whole, with the note before the rename, and the old file whole after any failure.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/TempFolder.h"

namespace {

const std::vector<std::string> pieces = {"{\"first\":", "\"piece\",", "\"last\":1}\n"};

std::string Whole() {
    std::string whole;
    for (const std::string& piece : pieces)
        whole += piece;
    return whole;
}

struct Written {
    IoResult result;
    bool noted = false;
    uint64_t notedSize = 0;
    size_t callsBeforeNote = 0;
};

// `failAfter` pieces in, the maker fails by itself (0: never).
Written WriteInPieces(FaultInjectingFileSystem& fs, const std::string& folder, size_t failAfter = 0) {
    Written written;
    written.result = WriteFileAtomicallyInPieces(
        fs, folder, "a.data",
        [&](const PiecePut& put) {
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (failAfter && i == failAfter) return IoResult::Failure("the records ran out");
                if (IoResult done = put(pieces[i]); !done) return done;
            }
            return IoResult::Success();
        },
        [&](uint64_t size) {
            written.noted = true;
            written.notedSize = size;
            written.callsBeforeNote = fs.Calls().size();
        });
    return written;
}

TEST(AtomicWriteInPieces, ThePiecesAreSyncedAndClosedBeforeTheNoteAndTheRenameFollowsIt) {
    TempFolder folder;
    PosixFileSystem posix;
    FaultInjectingFileSystem fs(posix);
    folder.Write("a.data", "old\n");
    const Written written = WriteInPieces(fs, folder.Path());
    ASSERT_TRUE(written.result) << written.result.error;
    EXPECT_EQ(folder.Read("a.data"), Whole());
    EXPECT_EQ(fs.Calls(), (std::vector<std::string>{"open", "write", "write", "write", "fsync", "close",
                                                    "rename", "fsync folder"}));
    ASSERT_TRUE(written.noted);
    EXPECT_EQ(written.notedSize, Whole().size());
    EXPECT_EQ(written.callsBeforeNote, 6u) << "noted after the close, before the rename";
}

// Every call failing in turn (once, or from then on), and the maker failing by itself between
// pieces: the old file stays whole and nothing is noted until the new file is complete.
TEST(AtomicWriteInPieces, AnyFailureBeforeTheRenameLeavesTheOldFileAndNoNote) {
    const int calls = 8;
    for (const FaultMode mode : {FaultMode::Once, FaultMode::Persistent})
        for (int call = 1; call <= calls + 2; ++call) {
            SCOPED_TRACE("call " + std::to_string(call) + (mode == FaultMode::Once ? ", once" : ", on"));
            TempFolder folder;
            PosixFileSystem posix;
            FaultInjectingFileSystem fs(posix);
            folder.Write("a.data", "old\n");
            // Past the file system's calls: the maker fails after one piece, then after two.
            const size_t failAfter = call > calls ? static_cast<size_t>(call - calls) : 0;
            if (!failAfter) fs.FailCall(call, mode);
            const Written written = WriteInPieces(fs, folder.Path(), failAfter);
            const std::string now = folder.Read("a.data");
            EXPECT_TRUE(now == "old\n" || now == Whole()) << now;
            EXPECT_EQ(written.noted, now == Whole() || call == 7) << "noted only once the new file is whole";
            if (written.result) {
                EXPECT_EQ(now, Whole());
            } else if (now == Whole()) {
                EXPECT_EQ(fs.Calls().back(), "fsync folder");
            }
            if (failAfter) {
                EXPECT_EQ(written.result.error, "the records ran out");
            }
            // Failing from then on, the cleanup fails too; the start-up sweep removes what it leaves.
            if (mode == FaultMode::Once) {
                EXPECT_FALSE(folder.Exists(TempFileName("a.data")));
            }
        }
}

} // namespace
