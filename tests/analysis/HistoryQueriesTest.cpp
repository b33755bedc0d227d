/*
 * Checks what HistoryQueries answers about current progress, past session sets and single
 * sessions. The fixture adds records, runs the grouping into `derived`, and then asks `queries`,
 * which reads the same `derived`, session list and clock. A test that changes sessions has to call
 * Recalculate before the grouped answers follow, while moving the clock alone changes the
 * time-dependent ones. Session lists run newest first, and the ids in the expectations count from
 * 0 in the order the sessions were added.
 */
#include "analysis/HistoryQueries.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/headless/ManualClock.h"
#include "support/AnalysisRecords.h"
#include "support/PinnedEnglishCulture.h"

namespace {

const int A = 1, B = 2, C = 3;

// A template because a session set lists raw pointers while GetSessions gives shared ones.
template <typename SessionList> std::vector<int> SessionIds(const SessionList& sessions) {
    std::vector<int> ids;
    for (const auto& s : sessions)
        ids.push_back(s->id);
    return ids;
}

class HistoryQueriesTest : public ::testing::Test {
  protected:
    ScopedLocalZone zone;
    PinnedEnglishCulture culture;
    AnalysisRecords records;
    ManualClock clock;
    DerivedHistory derived;
    // Built from the members above it, so it must stay declared after them: members are
    // initialised in the order of declaration.
    HistoryQueries queries{derived, records.sessions, records, clock};

    HistoryQueriesTest() {
        records.AddExercise(A);
        records.AddExercise(B);
        records.AddExercise(C);
    }

    DateTime Now() const { return DateTime::Now(clock); }
    // Sessions given newest first, one minute long, a minute apart, the newest ending now.
    void DoneJustNow(const std::vector<int>& exerciseIds) {
        DateTime end = Now();
        for (int id : exerciseIds) {
            records.AddSession(id, end.AddSeconds(-60), end);
            // One minute of session plus one minute of pause. For {A, B}, A runs from 60 seconds
            // ago until now and B from 180 to 120 seconds ago, close enough to count as one
            // sitting.
            end = end.AddSeconds(-120);
        }
        Recalculate();
    }
    // Assigns into the existing object, so `queries` sees the new grouping without being built
    // again.
    void Recalculate() { derived = records.Recalculate(culture, Now()); }
};

// The sessions are grouped once and only the clock moves, so the cases test the limit applied at
// the time of asking: 900 seconds after the end is still current, 901 is not, and an end in the
// future is.
TEST_F(HistoryQueriesTest, CurrentSessionSetWindowIsInclusive) {
    struct Case {
        const char* name;
        double secondsSinceEnd;
        bool current;
    };
    const Case cases[] = {
        {"exactly 15 minutes", 15 * 60, true},
        {"15 minutes and 1 second", 15 * 60 + 1, false},
        {"just ended", 0, true},
        {"ends in 5 minutes", -5 * 60, true},
    };
    SavedExerciseSet& set = records.AddSavedSet(10, {A}, 1);
    DoneJustNow({A});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset becomes an integer before it is added, so the large tick count never passes
        // through a double. 900 seconds are 9,000,000,000 ticks.
        clock.SetUtcTicks(records.sessions[0]->endTime().InstantTicks() +
                          static_cast<int64_t>(c.secondsSinceEnd * 1e7));
        EXPECT_EQ(queries.GetSessionSetCurrentSession() != nullptr, c.current);
        // The set is one round of A, so the single session completes it while it is current, and
        // nothing counts once it is not.
        EXPECT_EQ(queries.GetOverallProgress(set), c.current ? 1 : 0);
        EXPECT_EQ(queries.GetContinuousNext(set), c.current ? 1 : 0);
    }
}

TEST_F(HistoryQueriesTest, CurrentSessionSetIsTheFirstOfTheList) {
    // A correction moved session 1 to a minute ago; until the list is sorted again the first
    // session set, which ended 50 minutes ago, is the one asked about.
    records.AddSession(A, Now().AddSeconds(-3600), Now().AddSeconds(-3000));
    records.AddSession(B, Now().AddSeconds(-7200), Now().AddSeconds(-7000));
    records.sessions[1]->setStartTime(Now().AddSeconds(-120));
    records.sessions[1]->setEndTime(Now().AddSeconds(-60));
    Recalculate();
    ASSERT_EQ(derived.sessionSets.size(), 2u);
    EXPECT_EQ(queries.GetSessionSetCurrentSession(), nullptr);
    // Now the first set ended 3000 - 2900 = 100 seconds ago, inside the 15 minutes. The corrected
    // session then ends in the future and still isn't the one chosen.
    clock.AdvanceSeconds(-2900);
    EXPECT_EQ(queries.GetSessionSetCurrentSession(), derived.sessionSets[0]);
}

TEST_F(HistoryQueriesTest, ProgressThroughASavedSetCountsByExercise) {
    struct Case {
        const char* name;
        std::vector<int> done; // newest first
        int overall, next;
    };
    // The overall count caps each exercise at its places in A, B, A, B, so three of each still
    // give 4. The next position stops at the first place not covered: with B alone the opening A
    // is missing, so it stays 0 although one session counts.
    const Case cases[] = {
        {"two A and one B", {A, B, A}, 3, 3},
        {"the same in another order", {B, A, A}, 3, 3},
        {"one B only", {B}, 1, 0},
        {"everything", {B, A, B, A}, 4, 4},
        {"more than everything", {A, B, A, B, A, B}, 4, 4},
        {"other exercises only", {C, C}, 0, 0},
        {"A, then others", {C, A}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sessions of the case before would still lie within the current window and be counted,
        // and a second set would share the id 10.
        records.sessions.clear();
        records.savedSets.clear();
        SavedExerciseSet& set = records.AddSavedSet(10, {A, B}, 2); // A, B, A, B
        DoneJustNow(c.done);
        EXPECT_EQ(queries.GetOverallProgress(set), c.overall);
        EXPECT_EQ(queries.GetContinuousNext(set), c.next);
    }
}

// There is a current session here, so the zeros come from the empty lists and not from a lack of
// recent activity.
TEST_F(HistoryQueriesTest, ProgressOfAnEmptySetIsZero) {
    SavedExerciseSet& empty = records.AddSavedSet(10, {}, 3);
    Routine& routine = records.AddRoutine(0, {});
    DoneJustNow({A});
    EXPECT_EQ(queries.GetOverallProgress(empty), 0);
    EXPECT_EQ(queries.GetContinuousNext(empty), 0);
    EXPECT_EQ(queries.GetOverallProgress(routine), 0);
    EXPECT_EQ(queries.GetProgressInRoutine(empty, 0, routine), 0);
}

TEST_F(HistoryQueriesTest, ProgressInRoutineCountsTheRoutinesEarlierStepsFirst) {
    SavedExerciseSet& s = records.AddSavedSet(10, {A}, 2);
    Routine& routine = records.AddRoutine(0, {A, 10}); // A, A, A; S begins at 1
    struct Case {
        const char* name;
        std::vector<int> done;
        int inRoutine, overallRoutine, nextRoutine;
    };
    // The routine's own A at place 0 uses up the first session of A, and the set gets the rest:
    // three sessions leave 3 - 1 = 2 for the set, one session leaves none. The routine as a whole
    // counts all three.
    const Case cases[] = {
        {"two A", {A, A}, 1, 2, 2},
        {"one A", {A}, 0, 1, 1},
        {"three A", {A, A, A}, 2, 3, 3},
        {"only B", {B}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records.sessions.clear();
        DoneJustNow(c.done);
        EXPECT_EQ(queries.GetProgressInRoutine(s, 1, routine), c.inRoutine);
        EXPECT_EQ(queries.GetOverallProgress(routine), c.overallRoutine);
        EXPECT_EQ(queries.GetContinuousNext(routine), c.nextRoutine);
    }
}

TEST_F(HistoryQueriesTest, RepetitionCountUsesTheStoredMemberList) {
    SessionSet set;
    // Sized up front, because the set keeps pointers to the elements and growing the vector would
    // move them.
    std::vector<Session> sessions(5);
    for (size_t i = 0; i < sessions.size(); ++i) {
        sessions[i].exerciseId = std::vector<int>{A, B, A, B, A}[i];
        set.AddSession(&sessions[i]);
    }
    SavedExerciseSet ab, aOnly, aa, withC, none;
    ab.exerciseIds = {A, B};
    ab.defaultReps = 5; // not used: rounds are counted on the member list
    aOnly.exerciseIds = {A};
    aa.exerciseIds = {A, A};
    withC.exerciseIds = {A, C};
    // A was done three times and B twice, so the scarcer member limits the rounds to 2. A member
    // never done, such as C, brings the count to 0.
    EXPECT_EQ(HistoryQueries::GetRepetitionCount(set, ab), 2);
    EXPECT_EQ(HistoryQueries::GetRepetitionCount(set, aOnly), 3);
    EXPECT_EQ(HistoryQueries::GetRepetitionCount(set, aa), 3) << "no division by repeats";
    EXPECT_EQ(HistoryQueries::GetRepetitionCount(set, withC), 0);
    EXPECT_EQ(HistoryQueries::GetRepetitionCount(set, none), 0);
}

TEST_F(HistoryQueriesTest, HistoryLookupsOfExercisesRoutinesAndSets) {
    records.AddRoutine(0, {A, B});
    records.AddSavedSet(10, {A}, 1);
    // Two workouts of A, B; A twice more alone, an hour apart.
    const DateTime now = Now();
    records.AddSession(A, now.AddSeconds(-120), now.AddSeconds(-60));                 // 0
    records.AddSession(B, now.AddSeconds(-240), now.AddSeconds(-180));                // 1
    // Ends three hours before now, nearly as long before session 1 starts, so a new workout begins
    // here. Within each workout the pauses are one or two minutes.
    records.AddSession(A, now.AddSeconds(-3 * 3600 - 60), now.AddSeconds(-3 * 3600)); // 2
    records.AddSession(B, now.AddSeconds(-3 * 3600 - 240), now.AddSeconds(-3 * 3600 - 180));
    Recalculate();

    // Stops the test if the count is wrong, since the lines below index the second entry.
    ASSERT_EQ(queries.GetSessionSets(A).size(), 2u);
    EXPECT_EQ(queries.GetLastSessionSet(A), queries.GetSessionSets(A)[0]);
    EXPECT_EQ(SessionIds(queries.GetSessionSets(A)[1]->sessions), (std::vector<int>{2}));
    EXPECT_TRUE(queries.GetSessionSets(C).empty());
    EXPECT_EQ(queries.GetLastSessionSet(C), nullptr);
    EXPECT_EQ(queries.GetSessionSetWithSession(A, 2), queries.GetSessionSets(A)[1]);
    EXPECT_EQ(queries.GetSessionSetWithSession(B, 2), nullptr) << "session 2 is not B's";
    EXPECT_EQ(queries.GetSessionSetWithSession(A, 77), nullptr);

    ASSERT_EQ(queries.GetSessionSetsForRoutine(0).size(), 2u);
    EXPECT_EQ(queries.GetLastSessionSetForRoutine(0), queries.GetSessionSetsForRoutine(0)[0]);
    EXPECT_EQ(queries.GetLastSessionSetForRoutine(0)->endTime(), records.sessions[0]->endTime());
    EXPECT_TRUE(queries.GetSessionSetsForRoutine(-1).empty()) << "the queue";
    EXPECT_EQ(queries.GetLastSessionSetForRoutine(-1), nullptr);
    EXPECT_EQ(queries.GetSessionSetsForSavedExerciseSet(10).size(), 2u);
    EXPECT_EQ(queries.GetLastSessionSetForSavedExerciseSet(10)->setId, 10);
    EXPECT_EQ(queries.GetLastSessionSetForSavedExerciseSet(0), nullptr) << "a routine's id is not a set's";
}

TEST_F(HistoryQueriesTest, SessionLookups) {
    const DateTime now = Now();
    records.AddSession(B, now.AddSeconds(-60), now);                   // 0
    records.AddSession(A, now.AddSeconds(-180), now.AddSeconds(-120)); // 1
    // Shares its end with session 1 although it starts earlier, which gives the lookups by id a
    // tie to settle.
    records.AddSession(B, now.AddSeconds(-300), now.AddSeconds(-120)); // 2: ends with 1
    records.AddSession(A, now.AddSeconds(-600), now.AddSeconds(-500)); // 3
    Recalculate();

    EXPECT_EQ(queries.GetSessionCount(A), 2);
    EXPECT_EQ(queries.GetSessionCount(C), 0);
    EXPECT_EQ(SessionIds(queries.GetSessions(B)), (std::vector<int>{0, 2}));
    // The lists are joined in the order of the ids asked for, not merged by time: both sessions of
    // B come before those of A, though session 1 is newer than 3. An id asked for twice gives its
    // sessions twice.
    EXPECT_EQ(SessionIds(queries.GetSessions(std::vector<int>{B, A})), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(SessionIds(queries.GetSessions(std::vector<int>{A, C, A})), (std::vector<int>{1, 3, 1, 3}));
    EXPECT_EQ(SessionIds(queries.GetSessionsWithIds({3, 99, 0, 2, 1})), (std::vector<int>{0, 2, 1, 3}))
        << "latest first, unknown ids skipped, equal ends in the order asked";
    // The same tie asked the other way round comes back the other way round.
    EXPECT_EQ(SessionIds(queries.GetSessionsWithIds({1, 2})), (std::vector<int>{1, 2}));
    EXPECT_EQ(HistoryQueries::GetExerciseIdsFromSessions(queries.GetSessions(std::vector<int>{B, A})),
              (std::vector<int>{B, B, A, A}));
    EXPECT_EQ(queries.GetSessions(A)[0], records.sessions[1]) << "the stored record itself";
}

TEST_F(HistoryQueriesTest, AnswersFollowTheClockWithoutARecalculation) {
    SavedExerciseSet& set = records.AddSavedSet(10, {A, B}, 1);
    DoneJustNow({B, A});
    EXPECT_EQ(queries.GetContinuousNext(set), 2);
    // Sixteen minutes is past the 15-minute limit, so progress falls to 0 although `derived` is
    // unchanged.
    clock.AdvanceSeconds(16 * 60);
    EXPECT_EQ(queries.GetContinuousNext(set), 0);
    EXPECT_NE(queries.GetExerciseSetTodaysLastWorkout(), nullptr) << "decided when the grouping ran";
    EXPECT_EQ(queries.GetExerciseSetCurrentWorkout(), queries.GetExerciseSetTodaysLastWorkout());
}

TEST_F(HistoryQueriesTest, ProgressOfASetRepeatedBeyondAnyListIsCountedOnItsRounds) {
    // Two members times INT_MAX rounds would be over four billion entries, so the answers can't
    // come from a written-out list.
    SavedExerciseSet& set = records.AddSavedSet(10, {A, B}, INT_MAX);
    Routine routine;
    routine.exerciseIds = {A, 10};
    DoneJustNow({A, B, A});
    EXPECT_EQ(queries.GetOverallProgress(set), 3);
    EXPECT_EQ(queries.GetContinuousNext(set), 3);
    // The routine plays A, then A, B, A, B and so on. Two sessions of A and one of B cover the
    // first three places; the fourth needs a third A.
    EXPECT_EQ(queries.GetContinuousNext(routine), 3);
    // The routine's own A before the set takes one of the two sessions of A.
    EXPECT_EQ(queries.GetProgressInRoutine(set, 1, routine), 2);
}

} // namespace
