/*
 * Checks how stored exercises, sessions, saved sets and routines are turned into a DerivedHistory:
 * session sets, workouts, per-exercise runs, tag groups, recognised sets and routines, and today's
 * workout. A typical test fills an AnalysisRecords, recalculates at a fixed "now" and compares
 * ids, names and counts with values worked out by hand. Recalculating also reorders the exercise
 * list inside the records, so some tests look at the records rather than at the result. The
 * session list is used in the order it has, so a test must add sessions newest first or sort them
 * before it recalculates. The last tests call the gap rules directly and push times to the limits
 * of int64.
 */
#include "analysis/SessionGrouping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "data/CalculatedExerciseSet.h"
#include "data/DataFileFormat.h"
#include "support/AnalysisRecords.h"
#include "support/PinnedEnglishCulture.h"

namespace {

using Type = Exercise::ExerciseType;

const int A = 1, B = 2, C = 3;

std::vector<int> Ids(const std::vector<std::shared_ptr<Exercise>>& exercises) {
    std::vector<int> ids;
    for (const auto& e : exercises)
        ids.push_back(e->id);
    return ids;
}

// The ids expected below count sessions from 0 in the order they were added, not by time, so
// inserting a Done call in a test shifts the numbers after it.
std::vector<int> SessionIds(const SessionSet& set) {
    std::vector<int> ids;
    for (const auto& s : set.sessions)
        ids.push_back(s->id);
    return ids;
}

std::vector<std::string> Names(const std::vector<std::shared_ptr<CalculatedExerciseSet>>& groups) {
    std::vector<std::string> names;
    for (const auto& g : groups)
        names.push_back(g->name);
    return names;
}

class SessionGroupingTest : public ::testing::Test {
  protected:
    // Declared ahead of the records, so the local zone is in place before a test builds its first
    // LocalTime. The clock-change and midnight cases depend on this zone being Berlin.
    ScopedLocalZone zone;
    PinnedEnglishCulture culture;
    AnalysisRecords records;

    // Adds a session of `minutes` minutes ending at `end`.
    Session& Done(int exerciseId, const DateTime& end, double minutes = 5) {
        // The start is worked back from the end: an end of 10:00 with 5 minutes gives a start of
        // 9:55. Gaps between sessions therefore run from one end to the next end minus the length.
        return records.AddSession(exerciseId, end.AddSeconds(-minutes * 60), end);
    }
    // Sorts on the raw stored end times, latest first. The sort is stable, so sessions ending at
    // the same moment keep the order in which they were added, which the tie rules depend on.
    void NewestFirst() {
        std::stable_sort(records.sessions.begin(), records.sessions.end(), [](const auto& a, const auto& b) {
            return a->endTimeSerializable > b->endTimeSerializable;
        });
    }
    // Uses the fixture's culture; a test that needs another one must call Recalculate itself.
    // Besides returning the result, the call puts records.exercises into recency order.
    DerivedHistory Run(const DateTime& now) { return records.Recalculate(culture, now); }
};

// The sessions and the routine refer to an exercise id that no stored exercise has. The last
// session ends one minute before "now", so with the exercise present there would be a current
// workout to report.
TEST_F(SessionGroupingTest, NoExercisesLeavesEverythingEmptyWhateverIsStored) {
    for (int i = 0; i < 10; ++i)
        Done(A, LocalTime(2026, 6, 15, 10, i));
    NewestFirst();
    records.AddRoutine(0, {A});
    const DerivedHistory derived = Run(LocalTime(2026, 6, 15, 10, 10));
    EXPECT_TRUE(derived.sessionSets.empty());
    EXPECT_TRUE(derived.sessionSetsWorkouts.empty());
    EXPECT_TRUE(derived.sessionSetsForExercises.empty());
    EXPECT_TRUE(derived.sessionSetsForRoutines.empty());
    EXPECT_TRUE(derived.sessionSetsForSavedSessionSets.empty());
    EXPECT_TRUE(derived.exerciseSetsBasedOnTags.empty());
    EXPECT_EQ(derived.exerciseSetTodaysLastWorkout, nullptr);
    EXPECT_EQ(derived.exerciseSetCurrentWorkout, nullptr);
}

// Tag groups depend on the exercises alone, so they appear without any session. With no session to
// rank by, the exercise list must come back as C, A, B, exactly as it was added.
TEST_F(SessionGroupingTest, WithoutSessionsOnlyTagGroupsAreBuiltAndTheOrderStays) {
    records.AddExercise(C, Type::EnduranceTime, {"Legs"});
    records.AddExercise(A);
    records.AddExercise(B);
    records.AddSavedSet(9, {A});
    const DerivedHistory derived = Run(LocalTime(2026, 6, 15, 10, 0));
    EXPECT_EQ(Names(derived.exerciseSetsBasedOnTags), (std::vector<std::string>{"Legs", "Untagged"}));
    EXPECT_TRUE(derived.sessionSets.empty());
    EXPECT_TRUE(derived.sessionSetsForExercises.empty());
    EXPECT_TRUE(derived.sessionSetsForSavedSessionSets.empty());
    EXPECT_EQ(derived.exerciseSetTodaysLastWorkout, nullptr);
    EXPECT_EQ(Ids(records.exercises), (std::vector<int>{C, A, B}));
}

// Exercise 5 carries the literal tag "Untagged" and lands in the same group as exercise 3, which
// has no tags. An empty tag counts as a tag for this purpose but forms no group, so exercise 4
// appears nowhere. "arms" comes before "Legs" because the culture decides, not the byte values,
// which would put capitals first.
TEST_F(SessionGroupingTest, TagGroupsInCultureOrderWithUntaggedLast) {
    records.AddExercise(1, Type::EnduranceTime, {"Legs"});
    records.AddExercise(2, Type::EnduranceTime, {"arms", "Legs"});
    records.AddExercise(3);
    records.AddExercise(4, Type::EnduranceTime, {""});
    records.AddExercise(5, Type::EnduranceTime, {"Untagged", "core"});
    records.AddExercise(6, Type::EnduranceTime, {"core", "core"});
    const DerivedHistory derived = Run(LocalTime(2026, 6, 15, 10, 0));
    const auto& groups = derived.exerciseSetsBasedOnTags;
    ASSERT_EQ(Names(groups), (std::vector<std::string>{"arms", "core", "Legs", "Untagged"}));
    EXPECT_EQ(groups[0]->exerciseIds, (std::vector<int>{2}));
    EXPECT_EQ(groups[1]->exerciseIds, (std::vector<int>{5, 6, 6})) << "one entry per occurrence of the tag";
    EXPECT_EQ(groups[2]->exerciseIds, (std::vector<int>{1, 2}));
    EXPECT_EQ(groups[3]->exerciseIds, (std::vector<int>{3, 5})) << "exercise 4 has only an empty tag";
    for (const auto& g : groups) {
        // A tag group covers no span of time, so its start stays at the minimum value. The id of
        // -1 is shared with the workout groups and so does not identify a group.
        EXPECT_EQ(g->id, -1);
        EXPECT_TRUE(g->startTime.IsMinValue());
    }
}

// A culture under which differently cased names are equal: the tag order must then be the
// order in which the groups were first met, which an unstable sort does not keep.
class CaseBlindCulture final : public Culture {
  public:
    int Compare(std::string_view a, std::string_view b) const override {
        return pinned.CompareIgnoreCase(a, b);
    }
    int CompareIgnoreCase(std::string_view a, std::string_view b) const override {
        return pinned.CompareIgnoreCase(a, b);
    }
    std::string ToUpper(std::string_view text) const override { return pinned.ToUpper(text); }
    PinnedEnglishCulture pinned;
};

// Only the ordering ignores case; "b" and "B" remain separate groups, each with one exercise. In
// the input "b" precedes "B" and "bB" precedes "Bb", so those pairs must come out in that order
// although the comparison calls them equal.
TEST_F(SessionGroupingTest, TagGroupsThatCompareEqualKeepTheOrderFirstMet) {
    const std::vector<std::string> tags = {"b", "B", "c", "a", "C", "A", "b2", "bB", "Bb"};
    for (size_t i = 0; i < tags.size(); ++i)
        records.AddExercise(static_cast<int>(i), Type::EnduranceTime, {tags[i]});
    // Passed straight to Recalculate, because Run would use the fixture's case-sensitive culture
    // and the ties would not arise.
    const CaseBlindCulture caseBlind;
    const DerivedHistory derived = records.Recalculate(caseBlind, LocalTime(2026, 6, 15, 10, 0));
    EXPECT_EQ(Names(derived.exerciseSetsBasedOnTags),
              (std::vector<std::string>{"a", "A", "b", "B", "b2", "bB", "Bb", "c", "C"}));
}

struct GapCase {
    const char* name;
    int gapSeconds; // from the older session's end to the newer one's start; negative overlaps
    size_t sessionSets;
    size_t workouts;
};

// Both limits are exclusive: a gap must be under 15 minutes to stay in one session set and under
// 30 to stay in one workout. At 29:59 there are two session sets but still one workout; at 30:00
// the workout splits too. A negative gap counts as close.
TEST_F(SessionGroupingTest, GapsAgainstTheThresholds) {
    const GapCase cases[] = {
        {"exactly 15 minutes", 15 * 60, 2, 1},
        {"one second under 15", 15 * 60 - 1, 1, 1},
        {"29:59", 30 * 60 - 1, 2, 1},
        {"exactly 30 minutes", 30 * 60, 2, 2},
        {"overlap", -120, 1, 1},
        {"newer lies wholly inside the older", -240, 1, 1},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own records, so the sessions of an earlier row cannot join or split
        // the groups of a later one.
        AnalysisRecords history;
        history.AddExercise(A);
        history.AddExercise(B);
        const DateTime olderEnd = LocalTime(2026, 6, 15, 10, 0);
        const DateTime newerStart = olderEnd.AddSeconds(c.gapSeconds);
        // The newer session goes in first because nothing sorts the list here. With a gap of -240
        // seconds it runs from 9:56 to 9:57, inside the older one's 9:55 to 10:00.
        history.AddSession(B, newerStart, newerStart.AddSeconds(60));
        history.AddSession(A, olderEnd.AddSeconds(-300), olderEnd);
        const DerivedHistory derived = history.Recalculate(culture, LocalTime(2026, 6, 15, 18, 0));
        EXPECT_EQ(derived.sessionSets.size(), c.sessionSets);
        EXPECT_EQ(derived.sessionSetsWorkouts.size(), c.workouts);
    }
}

TEST_F(SessionGroupingTest, GapsAreMeasuredOnInstantsAcrossTheClockChange) {
    // 2026-03-29 in Berlin: the clock jumps from 02:00 to 03:00. The older session ends at
    // 01:55 (+01:00), the newer starts at 03:05 (+02:00): ten minutes later in real time.
    records.AddExercise(A);
    records.AddExercise(B);
    const DateTime newerStart = LocalTime(2026, 3, 29, 3, 5);
    records.AddSession(B, newerStart, newerStart.AddSeconds(60));
    Done(A, LocalTime(2026, 3, 29, 1, 55));
    const DerivedHistory derived = Run(LocalTime(2026, 3, 29, 12, 0));
    // In UTC the older session ends at 00:55 and the newer starts at 01:05. Subtracting wall-clock
    // times would give 70 minutes and two session sets.
    EXPECT_EQ(derived.sessionSets.size(), 1u);
}

// The sessions end at 9:00, 9:15, 9:30 and 9:45, each 10 minutes clear of the next. From the first
// end to the last start is 40 minutes, so a run must be built by comparing neighbours, not by
// measuring against its first member.
TEST_F(SessionGroupingTest, PerExerciseRunsChainNeighbours) {
    records.AddExercise(A);
    DateTime end = LocalTime(2026, 6, 15, 9, 0);
    for (int i = 0; i < 4; ++i) {
        Done(A, end, 5);
        end = end.AddSeconds((10 + 5) * 60); // next starts 10 minutes after this one ended
    }
    NewestFirst();
    const DerivedHistory derived = Run(LocalTime(2026, 6, 15, 18, 0));
    ASSERT_EQ(derived.sessionSetsForExercises.size(), 1u);
    EXPECT_EQ(SessionIds(*derived.sessionSetsForExercises[0]), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_THAT(derived.sessionSetsForExercises[0]->exerciseIds, testing::ElementsAre(A));
}

// For practice exercises the runs follow the local day on which sessions end, while session sets
// still follow the gap. Twelve hours apart on one day therefore gives one run but two session
// sets, and a few minutes across midnight gives the reverse.
TEST_F(SessionGroupingTest, PracticeRunsAreCalendarDays) {
    struct Case {
        const char* name;
        DateTime newerEnd, olderEnd;
        size_t exerciseRuns, sessionSets;
    };
    const Case cases[] = {
        {"morning and evening", LocalTime(2026, 6, 15, 20, 0), LocalTime(2026, 6, 15, 8, 0), 1, 2},
        {"either side of midnight", LocalTime(2026, 6, 16, 0, 10), LocalTime(2026, 6, 15, 23, 50), 2, 1},
        // Berlin in winter is UTC+1: both ends fall on the same UTC day, yet on two local days.
        {"local, not UTC, midnight", LocalTime(2026, 1, 10, 0, 5), LocalTime(2026, 1, 9, 23, 55), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisRecords history;
        history.AddExercise(A, Type::PracticeTime);
        // The newer session lasts 15 minutes, so in the midnight case it starts at 23:55, on the
        // same day as the older one. Two runs are still expected, which shows that the end, not
        // the start, picks the day.
        history.AddSession(A, c.newerEnd.AddSeconds(-15 * 60), c.newerEnd);
        history.AddSession(A, c.olderEnd.AddSeconds(-5 * 60), c.olderEnd);
        const DerivedHistory derived = history.Recalculate(culture, LocalTime(2026, 6, 20, 12, 0));
        EXPECT_EQ(derived.sessionSetsForExercises.size(), c.exerciseRuns);
        EXPECT_EQ(derived.sessionSets.size(), c.sessionSets);
    }
}

// The newest workout is today's if it ended on the local day of "now", and is also current if it
// ended less than 30 minutes ago. The day comes first: a workout that ended six minutes ago, but
// before midnight, is neither. An end later than "now" still counts as current.
TEST_F(SessionGroupingTest, TodaysAndTheCurrentWorkoutAreDecidedAtRunTime) {
    struct Case {
        const char* name;
        DateTime end, now;
        bool today, current;
    };
    const DateTime noon = LocalTime(2026, 6, 15, 12, 0);
    const Case cases[] = {
        {"ended 23:59 yesterday, run at 00:05", LocalTime(2026, 6, 14, 23, 59), LocalTime(2026, 6, 15, 0, 5),
         false, false},
        {"ended 29 minutes ago", noon.AddSeconds(-29 * 60), noon, true, true},
        {"ended 30 minutes ago", noon.AddSeconds(-30 * 60), noon, true, false},
        {"ends in the future", noon.AddSeconds(10 * 60), noon, true, true},
        {"ended this morning", LocalTime(2026, 6, 15, 6, 0), noon, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisRecords history;
        history.AddExercise(A);
        history.AddExercise(B);
        history.AddSession(B, c.end.AddSeconds(-300), c.end);
        // This session ends 5 minutes before B's starts, so both belong to one workout, and its
        // start at 900 seconds before the end becomes the workout's start. The next session ended
        // more than 100 minutes before that and must not move it.
        history.AddSession(A, c.end.AddSeconds(-900), c.end.AddSeconds(-600));
        history.AddSession(A, c.end.AddSeconds(-7200), c.end.AddSeconds(-7000)); // an earlier workout
        const DerivedHistory derived = history.Recalculate(culture, c.now);
        ASSERT_EQ(derived.exerciseSetTodaysLastWorkout != nullptr, c.today);
        if (c.current) {
            // Comparing shared pointers compares addresses, so two separate groups with equal
            // contents would fail here.
            EXPECT_EQ(derived.exerciseSetCurrentWorkout, derived.exerciseSetTodaysLastWorkout)
                << "the same object";
        } else {
            EXPECT_EQ(derived.exerciseSetCurrentWorkout, nullptr);
        }
        if (!c.today) continue;
        const CalculatedExerciseSet& today = *derived.exerciseSetTodaysLastWorkout;
        EXPECT_THAT(today.exerciseIds, testing::ElementsAre(B, A));
        EXPECT_EQ(today.startTime, c.end.AddSeconds(-900));
        EXPECT_EQ(today.endTime, c.end);
        EXPECT_TRUE(today.name.empty());
        EXPECT_EQ(today.id, -1);
    }
}

// The newest workout holds A, C, B, A and the older one a single A. A routine matches when each of
// its exercises occurs at least as often as the routine asks, in whatever order. The match then
// keeps all sessions of those exercises, so {A, B} yields sessions 0, 2 and 3, including the A
// beyond the one required, and drops C.
TEST_F(SessionGroupingTest, RoutineIsRecognisedInAWorkoutByCountsNotOrder) {
    records.AddExercise(A);
    records.AddExercise(B);
    records.AddExercise(C);
    records.AddRoutine(7, {A, B});
    records.AddRoutine(8, {A, A});
    records.AddRoutine(9, {B, C});
    const DateTime end = LocalTime(2026, 6, 15, 11, 0);
    Done(A, end);
    Done(C, end.AddSeconds(-600));
    Done(B, end.AddSeconds(-1200));
    Done(A, end.AddSeconds(-1800));
    Done(A, end.AddSeconds(-9000)); // an older workout with only one A
    const DerivedHistory derived = Run(LocalTime(2026, 6, 15, 18, 0));
    ASSERT_EQ(derived.sessionSetsWorkouts.size(), 2u);
    ASSERT_EQ(derived.sessionSetsForRoutines.size(), 3u);
    const SessionSet& ab = *derived.sessionSetsForRoutines[0];
    EXPECT_EQ(ab.setId, 7);
    EXPECT_EQ(SessionIds(ab), (std::vector<int>{0, 2, 3})) << "A, B, A in workout order";
    EXPECT_THAT(ab.exerciseIds, testing::ElementsAre(A, B));
    EXPECT_EQ(derived.sessionSetsForRoutines[1]->setId, 8)
        << "two A in the newest workout, none in the older";
    const SessionSet& bc = *derived.sessionSetsForRoutines[2];
    EXPECT_EQ(bc.setId, 9);
    EXPECT_EQ(SessionIds(bc), (std::vector<int>{1, 2}));
    for (const auto& reduced : derived.sessionSetsForRoutines)
        EXPECT_NE(reduced, derived.sessionSetsWorkouts[0]) << "a new object for every match";
    // The workout itself must keep its -1: the routine's id belongs on the reduced copy, since one
    // workout can match several routines.
    EXPECT_EQ(derived.sessionSetsWorkouts[0]->setId, -1);
}

// The set asks for A three times. Sessions end at 11:00, 10:35 and 10:10, so the 20-minute gaps
// split them into three session sets of one A each, none of which is enough. They still form one
// workout, and the routine, which names the set by its id 5, is matched against that.
TEST_F(SessionGroupingTest, SavedSetNeedsOneSessionSetWhileARoutineOfItTakesTheWorkout) {
    records.AddExercise(A);
    records.AddSavedSet(5, {A}, 3);
    records.AddRoutine(0, {5});
    const DateTime end = LocalTime(2026, 6, 15, 11, 0);
    for (int i = 0; i < 3; ++i)
        Done(A, end.AddSeconds(-i * (20 + 5) * 60), 5); // 20-minute gaps
    const DerivedHistory derived = Run(LocalTime(2026, 6, 15, 18, 0));
    EXPECT_EQ(derived.sessionSets.size(), 3u);
    EXPECT_EQ(derived.sessionSetsWorkouts.size(), 1u);
    EXPECT_TRUE(derived.sessionSetsForSavedSessionSets.empty());
    ASSERT_EQ(derived.sessionSetsForRoutines.size(), 1u);
    EXPECT_EQ(derived.sessionSetsForRoutines[0]->sessions.size(), 3u);
}

// A requirement that comes to nothing would be met by any workout, so it must be rejected
// outright. That covers an empty list, a set played zero times, a routine made only of such sets,
// and an id that belongs to nothing.
TEST_F(SessionGroupingTest, SetsAndRoutinesWithNothingToPlayAreNeverRecognised) {
    records.AddExercise(A);
    records.AddSavedSet(10, {});
    records.AddSavedSet(11, {A}, 0);
    records.AddRoutine(0, {});
    records.AddRoutine(1, {10});
    records.AddRoutine(2, {11, 10});
    records.AddRoutine(3, {42}); // names nothing
    Done(A, LocalTime(2026, 6, 15, 11, 0));
    const DerivedHistory derived = Run(LocalTime(2026, 6, 15, 11, 5));
    EXPECT_TRUE(derived.sessionSetsForRoutines.empty());
    EXPECT_TRUE(derived.sessionSetsForSavedSessionSets.empty());
}

// Set 20 comes first because it is first in the saved list, even though its match at 10:00 is
// older than the newest match of set 21. Within set 21, the session at 11:00 precedes the one at
// 9:00.
TEST_F(SessionGroupingTest, RecognisedGroupsFollowTheListOrderThenNewestFirst) {
    records.AddExercise(A);
    records.AddExercise(B);
    records.AddSavedSet(20, {B});
    records.AddSavedSet(21, {A});
    const DateTime end = LocalTime(2026, 6, 15, 11, 0);
    Done(A, end);
    Done(B, end.AddSeconds(-3600));
    Done(A, end.AddSeconds(-7200));
    const DerivedHistory derived = Run(LocalTime(2026, 6, 15, 18, 0));
    std::vector<std::pair<int, int>> found; // setId, session id
    for (const auto& set : derived.sessionSetsForSavedSessionSets)
        found.emplace_back(set->setId, set->sessions[0]->id);
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{20, 1}, {21, 0}, {21, 2}}));
}

TEST_F(SessionGroupingTest, ExerciseListIsPutInRecencyOrder) {
    records.AddExercise(10); // X, yesterday
    records.AddExercise(11); // Z, never
    records.AddExercise(12); // Y, today
    records.AddExercise(13); // W, never
    Done(12, LocalTime(2026, 6, 15, 9, 0));
    Done(10, LocalTime(2026, 6, 14, 9, 0));
    // Called for its effect on the exercise list; the result is not needed. Exercises that were
    // never done go to the end in their previous order, here 11 and then 13.
    Run(LocalTime(2026, 6, 15, 12, 0));
    EXPECT_EQ(Ids(records.exercises), (std::vector<int>{12, 10, 11, 13}));
}

TEST_F(SessionGroupingTest, RecencyTiesFollowTheSessionList) {
    // Three exercises done in one moment; the list order of their sessions decides, in every
    // starting order of the exercises.
    const DateTime end = LocalTime(2026, 6, 15, 9, 0);
    // Must start in ascending order, because next_permutation stops after the last arrangement and
    // would otherwise skip those that sort before the start.
    std::vector<int> order = {1, 2, 3};
    do {
        AnalysisRecords history;
        for (int id : order)
            history.AddExercise(id);
        history.AddSession(2, end.AddSeconds(-60), end);
        history.AddSession(3, end.AddSeconds(-120), end);
        history.AddSession(1, end.AddSeconds(-180), end);
        history.Recalculate(culture, LocalTime(2026, 6, 15, 12, 0));
        EXPECT_EQ(Ids(history.exercises), (std::vector<int>{2, 3, 1}));
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(SessionGroupingTest, SessionListIsTakenAsItStandsAfterACorrection) {
    // A correction moved session 1 of B past A's newest, without re-sorting the list: the
    // recency key is the first of an exercise's sessions in the list, not its latest end.
    records.AddExercise(A);
    records.AddExercise(B);
    Done(A, LocalTime(2026, 6, 15, 10, 0));
    Done(B, LocalTime(2026, 6, 15, 9, 0));
    NewestFirst();
    // After the sort, index 1 is B's session. Moving its end from 9:00 to 10:30 makes it span A's
    // session, where a 55-minute gap had kept them in separate workouts. The ids stay 0, 1 because
    // the list is not sorted again.
    records.sessions[1]->setEndTime(LocalTime(2026, 6, 15, 10, 30));
    const DerivedHistory derived = Run(LocalTime(2026, 6, 15, 12, 0));
    EXPECT_EQ(Ids(records.exercises), (std::vector<int>{B, A}));
    ASSERT_EQ(derived.sessionSetsWorkouts.size(), 1u) << "overlapping after the move";
    EXPECT_EQ(SessionIds(*derived.sessionSetsWorkouts[0]), (std::vector<int>{0, 1}));
}

// Each run builds new groups, so a holder of an old group sees no sessions added later. The groups
// point to the stored sessions instead of copying them, so a change to a session shows through old
// and new groups alike.
TEST_F(SessionGroupingTest, EarlierResultsStayWithTheirHoldersAndShowLiveSessions) {
    records.AddExercise(A);
    records.AddRoutine(0, {A});
    Done(A, LocalTime(2026, 6, 15, 10, 0));
    std::shared_ptr<SessionSet> held, heldRun;
    std::shared_ptr<CalculatedExerciseSet> heldWorkout;
    {
        const DerivedHistory first = Run(LocalTime(2026, 6, 15, 10, 5));
        held = first.sessionSets.at(0);
        heldRun = first.sessionSetsForExercises.at(0);
        heldWorkout = first.exerciseSetCurrentWorkout;
    } // the store has let go of the first run

    // The copy has the same times, so it joins the original in one session set. It goes to the
    // front and gets its own id, leaving the original record at index 1.
    records.sessions.insert(records.sessions.begin(), std::make_shared<Session>(*records.sessions[0]));
    records.sessions[0]->id = 99;
    const DerivedHistory second = Run(LocalTime(2026, 6, 15, 10, 6));
    ASSERT_EQ(second.sessionSets.size(), 1u);
    EXPECT_NE(second.sessionSets[0], held);
    EXPECT_NE(second.exerciseSetCurrentWorkout, heldWorkout);
    EXPECT_EQ(held->sessions.size(), 1u) << "the held set is unchanged";
    EXPECT_EQ(heldRun->sessions.size(), 1u);
    EXPECT_THAT(heldRun->exerciseIds, testing::ElementsAre(A));
    ASSERT_NE(heldWorkout, nullptr);

    // Index 1 is the record that the first run saw, so the held set shows the new value. In the
    // second run the copy comes first, which puts the same record at index 1 of the routine's
    // sessions too.
    records.sessions[1]->repetitions = 12; // a correction of the stored record
    EXPECT_EQ(held->sessions[0]->repetitions, 12);
    EXPECT_EQ(second.sessionSetsForRoutines.at(0)->sessions[1]->repetitions, 12);
}

// The older session runs from 9:50 to 10:00 and the newer from 10:15 to 10:16. The gap of exactly
// 15 minutes is not close at a limit of 15 but is at 15.0001. With the arguments swapped, a plain
// subtraction would give a negative gap and wrongly pass.
TEST(SessionGroupingGap, CloseEnoughRules) {
    ScopedLocalZone zone;
    const DateTime t = LocalTime(2026, 6, 15, 10, 0);
    Session older, newer;
    older.setStartTime(t.AddSeconds(-600));
    older.setEndTime(t);
    newer.setStartTime(t.AddSeconds(15 * 60));
    newer.setEndTime(t.AddSeconds(16 * 60));
    EXPECT_FALSE(SessionGrouping::SessionsAreCloseEnough(newer, older, 15));
    EXPECT_TRUE(SessionGrouping::SessionsAreCloseEnough(newer, older, 15.0001));
    EXPECT_FALSE(SessionGrouping::SessionsAreCloseEnough(older, newer, 15))
        << "the gap does not depend on the order";

    // A moment within the session is close even at a limit of zero. Outside it, the limit is
    // exclusive on both sides: 15 minutes after the end and 15 minutes before the start both fail.
    EXPECT_TRUE(SessionGrouping::SessionIsCloseEnoughToTime(older, t.AddSeconds(-60), 0))
        << "inside the session";
    EXPECT_TRUE(SessionGrouping::SessionIsCloseEnoughToTime(older, t.AddSeconds(14 * 60 + 59), 15));
    EXPECT_FALSE(SessionGrouping::SessionIsCloseEnoughToTime(older, t.AddSeconds(15 * 60), 15));
    EXPECT_FALSE(SessionGrouping::SessionIsCloseEnoughToTime(older, t.AddSeconds(-600 - 15 * 60), 15))
        << "before it";
}

// A file can hold any int64 as a time. Whether read as they are (records made by hand) or
// through the loader (which clamps them to real dates), every conversion, difference and
// grouping step must stay defined; the sanitizer build checks that nothing overflows.
TEST_F(SessionGroupingTest, TimesAtTheEdgesOfInt64ConvertAndGroupWithoutOverflow) {
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t highest = std::numeric_limits<int64_t>::max();
    const int64_t now = LocalTime(2026, 6, 15, 10, 0).ToFileTimeUtc();
    const int64_t edges[] = {
        lowest,      lowest + 1, -1, 0, 1, now, DateTime::MaxFileTime, DateTime::MaxFileTime + 1,
        highest - 1, highest};
    for (int64_t value : edges) {
        SCOPED_TRACE(value);
        // A date-time reaches back to the year 1, before FILETIME's 1601.
        const int64_t inRange =
            std::clamp<int64_t>(value, -DateTime::FileTimeEpochTicks, DateTime::MaxFileTime);
        EXPECT_EQ(DateTime::FromFileTimeUtc(value).ToFileTimeUtc(), inRange);
        const DateTimeFields fields = DateTime::FromFileTimeLocal(value).Fields();
        EXPECT_GE(fields.year, 0);
        EXPECT_LE(fields.year, 10000);
        // Adding or subtracting the largest span must stop at the ends of the date range instead
        // of wrapping round.
        EXPECT_LE(DateTime::FromFileTimeUtc(value) + TimeSpan{highest},
                  DateTime::FromFileTimeUtc(DateTime::MaxFileTime));
        EXPECT_GE(DateTime::FromFileTimeUtc(value) - TimeSpan{highest}, DateTime::MinValue());
    }

    records.AddExercise(A, Type::EnduranceTime, {"Legs"});
    records.AddExercise(B, Type::PracticeTime);
    std::string text = R"({"lastSaveSinceEpoch":0,"data":[)";
    int id = 0;
    // Pairs each edge with each edge, including ends before starts, for 100 sessions. Each goes
    // both into the records as it is and into the JSON text, so the same values can be tested with
    // and without the loader.
    for (int64_t start : edges) {
        for (int64_t end : edges) {
            auto session = std::make_shared<Session>();
            session->id = id;
            session->exerciseId = id % 2 ? A : B;
            session->startTimeSerializable = start;
            session->endTimeSerializable = end;
            // From the lowest to the highest value the true difference does not fit in an int64,
            // yet the sign of the duration must still be right.
            EXPECT_EQ(session->time() >= 0, end >= start);
            records.sessions.push_back(session);
            text += (id ? "," : "") + std::string(R"({"id":)") + std::to_string(id) + R"(,"exerciseId":)" +
                    std::to_string(session->exerciseId) + R"(,"startTimeSerializable":)" +
                    std::to_string(start) + R"(,"endTimeSerializable":)" + std::to_string(end) + "}";
            ++id;
        }
    }
    text += "]}";
    records.AddRoutine(0, {A, B});
    records.AddSavedSet(9, {A, B});
    NewestFirst();
    // The answers are ignored; the calls are there so that the sanitizer sees the gap arithmetic
    // on neighbouring extreme times.
    for (size_t i = 1; i < records.sessions.size(); ++i)
        SessionGrouping::SessionsAreCloseEnough(*records.sessions[i - 1], *records.sessions[i], 15);
    const DerivedHistory raw = Run(DateTime::FromFileTimeUtc(now));
    EXPECT_FALSE(raw.sessionSets.empty());

    const auto loaded = DataFileFormat::Read<Session>(text, text.size());
    ASSERT_TRUE(loaded.container) << loaded.error;
    ASSERT_EQ(loaded.container->data.size(), records.sessions.size());
    size_t outOfRange = 0;
    for (int64_t value : edges)
        outOfRange += value < 0 || value > DateTime::MaxFileTime;
    // Six of the ten edges lie outside 0 to MaxFileTime. Each occurs ten times as a start and ten
    // times as an end, so 2 * 6 * 10 = 120 values are adjusted. The loader's lower bound is 0,
    // unlike FromFileTimeUtc, which accepts -1.
    EXPECT_EQ(loaded.adjustedValues, 2 * outOfRange * std::size(edges));
    records.sessions = loaded.container->data;
    for (const auto& session : records.sessions) {
        EXPECT_GE(session->startTimeSerializable, 0);
        EXPECT_LE(session->endTimeSerializable, DateTime::MaxFileTime);
    }
    // The loaded sessions come in the order of the text, which is not by end time, so they need
    // sorting again before the second run.
    NewestFirst();
    const DerivedHistory clamped = Run(DateTime::FromFileTimeUtc(now));
    EXPECT_FALSE(clamped.sessionSets.empty());
}

} // namespace
