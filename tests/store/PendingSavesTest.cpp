/*
 * Checks the bookkeeping of saves per data file: a noted change lasts until its records are handed
 * over, a failure until a save succeeds.
 */
#include "store/PendingSaves.h"

#include <gtest/gtest.h>

namespace {

TEST(PendingSaves, FailuresComeInFileOrderAndGoOnlyWithASaveThatReachesTheDisk) {
    PendingSaves pending;
    // Noted in the opposite order to the one expected below, so the order of the calls cannot pass
    // for file order.
    pending.NoteFailed(DataFile::Sessions, "disk full");
    pending.NoteFailed(DataFile::Routines, "read-only");
    pending.NoteHandedOver(DataFile::Sessions); // a new attempt is not a success
    const std::vector<SaveFailure> failures = pending.Failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].fileName, "routines.data");
    EXPECT_EQ(failures[1].fileName, "sessions.data");
    EXPECT_EQ(failures[1].reason, "disk full");

    // True tells that this save ended a failure; the second call finds none left and returns
    // false.
    EXPECT_TRUE(pending.NoteSaved(DataFile::Sessions));
    EXPECT_FALSE(pending.NoteSaved(DataFile::Sessions));
    EXPECT_FALSE(pending.Wanted(DataFile::Sessions));
    EXPECT_TRUE(pending.Wanted(DataFile::Routines));
}

TEST(PendingSaves, ANotedChangeIsWantedUntilItsRecordsAreHandedOver) {
    PendingSaves pending;
    pending.NoteUnsaved(DataFile::Exercises);
    EXPECT_TRUE(pending.Wanted(DataFile::Exercises));
    // Waiting to be saved does not count as a failure.
    EXPECT_FALSE(pending.AnyFailed());
    pending.NoteHandedOver(DataFile::Exercises);
    EXPECT_FALSE(pending.Wanted(DataFile::Exercises));
    EXPECT_FALSE(pending.AnyUnsaved());
}

} // namespace
