/*
 * Checks when a routine counts as the queue, what a new routine holds, and that its last-done time
 * survives being stored as a single integer.
 */
#include "data/Routine.h"

#include <gtest/gtest.h>

namespace {

TEST(Routine, OnlyTheUnsavedRoutineNamedQueueIsTheQueue) {
    struct Case {
        int id;
        const char* name;
        bool isQueue;
    };
    const Case cases[] = {{-1, "Queue", true},   {-1, "queue", false}, {0, "Queue", false},
                          {-1, "Queue ", false}, {-1, "", false},      {7, "Legs", false}};
    for (const Case& c : cases) {
        Routine routine;
        routine.id = c.id;
        routine.name = c.name;
        EXPECT_EQ(routine.isQueue(), c.isQueue) << c.id << " '" << c.name << "'";
    }
}

TEST(Routine, NewRoutineDefaults) {
    const Routine routine;
    EXPECT_EQ(routine.id, -1);
    EXPECT_EQ(routine.name, "");
    EXPECT_TRUE(routine.exerciseIds.empty());
    // Zero is the stored value for a new routine, and it converts to a time whose file time is
    // zero again.
    EXPECT_EQ(routine.lastDoneSerializable, 0);
    EXPECT_EQ(routine.lastDone().ToFileTimeUtc(), 0);
}

TEST(Routine, LastDoneRoundTripsAsUtc) {
    Routine routine;
    const DateTime when = DateTime::Utc({2025, 2, 3, 4, 5, 6, 1234567});
    routine.setLastDone(when);
    EXPECT_EQ(routine.lastDone(), when);
    EXPECT_EQ(routine.lastDone().Kind(), DateTimeKind::Utc);
    // The stored integer is the file time of the UTC moment.
    EXPECT_EQ(routine.lastDoneSerializable, when.ToFileTimeUtc());
}

} // namespace
