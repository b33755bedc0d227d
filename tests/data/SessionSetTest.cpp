/*
 * Builds sets from raw session pointers and checks what they derive from them. Sessions are added
 * newest first, so the first one added gives the end and the last one added the start. The set
 * does not own them: the shared pointers in each test must outlive it.
 */
#include "data/SessionSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<Session> SessionOf(int id, int exerciseId, int endHour, int endMinute) {
    auto session = std::make_shared<Session>();
    session->id = id;
    session->exerciseId = exerciseId;
    session->setEndTime(DateTime::Utc({2024, 5, 1, endHour, endMinute, 0, 0}));
    // Every session lasts two minutes, so the oldest, ending at 9:40, puts the start of the set at
    // 9:38.
    session->setStartTime(session->endTime().AddSeconds(-120));
    return session;
}

TEST(SessionSet, FilledNewestFirstEndsAtTheNewestAndStartsAtTheOldest) {
    SessionSet set;
    const auto newest = SessionOf(1, 7, 10, 0);
    const auto middle = SessionOf(2, 8, 9, 50);
    const auto oldest = SessionOf(3, 7, 9, 40);
    set.AddSession(newest.get());
    set.AddSession(middle.get());
    set.AddSession(oldest.get());
    EXPECT_EQ(set.lastSession().id, 1);
    EXPECT_EQ(set.firstSession().id, 3);
    EXPECT_EQ(set.endTime(), DateTime::Utc({2024, 5, 1, 10, 0, 0, 0}));
    EXPECT_EQ(set.startTime(), DateTime::Utc({2024, 5, 1, 9, 38, 0, 0}));
    // Exercise 7 occurs twice but is listed once, at its first place.
    EXPECT_THAT(set.exerciseIds, testing::ElementsAre(7, 8));
    EXPECT_EQ(set.GetSessionCountForExercise(7), 2);
    EXPECT_EQ(set.GetSessionCountForExercise(8), 1);
    EXPECT_EQ(set.GetSessionCountForExercise(9), 0);
    EXPECT_EQ(set.setId, -1);
}

TEST(SessionSet, HoldsTheLiveRecords) {
    SessionSet set;
    auto session = SessionOf(1, 7, 10, 0);
    set.AddSession(session.get());
    session->repetitions = 12;
    EXPECT_EQ(set.lastSession().repetitions, 12);
}

} // namespace
