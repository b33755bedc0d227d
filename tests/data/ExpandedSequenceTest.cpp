// The expanded sequence answered by arithmetic on runs: the same answers as counting on the
// step-by-step list, and bounded answers for repetition counts no list could hold.
#include "data/ExpandedSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>

#include "data/Routine.h"
#include "support/TableRecordLookup.h"

namespace {

// The answers counted on the list itself.
int64_t ListCountUpTo(const std::vector<int>& list, int id, int64_t position) {
    // Without this guard a position of -2 would give an end of -1, which turns into a huge value
    // as size_t.
    if (position < 0) return 0;
    // The position is included, hence the plus one. The cap makes a position past the end, such as
    // INT_MAX, count the whole list.
    const auto end = static_cast<size_t>(std::min<int64_t>(position + 1, static_cast<int64_t>(list.size())));
    return std::count(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(end), id);
}

// Done counts are credited to the earliest occurrences. For the list 1, 2, 1 with each id done
// once, positions 0 and 1 are covered, but position 2 needs id 1 twice, so the answer is 2. An id
// absent from the map counts as not done, and a finished list gives its size.
int64_t ListFirstNotDone(const std::vector<int>& list, const std::map<int, int64_t>& done) {
    for (size_t c = 0; c < list.size(); ++c) {
        auto it = done.find(list[c]);
        const int64_t have = it == done.end() ? 0 : it->second;
        if (have < ListCountUpTo(list, list[c], static_cast<int64_t>(c))) return static_cast<int64_t>(c);
    }
    return static_cast<int64_t>(list.size());
}

TEST(ExpandedSequence, AgreesWithTheStepByStepListOnRandomRoutines) {
    // The fixed seed repeats the same trials on each run with the same standard library, so a
    // failing trial number can be found again.
    std::mt19937 random(20260615);
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        ExpandedSequence inner;
        ExpandedSequence outer;
        const int runs = uniform(0, 4);
        for (int r = 0; r < runs; ++r) {
            std::vector<int> members(static_cast<size_t>(uniform(0, 4)));
            for (int& m : members)
                m = uniform(0, 3);
            // The draw includes -1 and 0 rounds, and member lists may be empty, so degenerate runs
            // are mixed in with ordinary ones.
            const int rounds = uniform(-1, 3);
            if (uniform(0, 1)) outer.AppendSingle(uniform(0, 3));
            // Only the first run goes into inner. In outer a single exercise may stand before it,
            // and with no runs both stay empty.
            if (r == 0) inner.Append(members, rounds);
            outer.Append(members, rounds);
        }
        const std::vector<int> list = outer.ToList();
        ASSERT_EQ(outer.Length(), static_cast<int64_t>(list.size()));
        std::map<int, int64_t> done;
        for (int id = 0; id < 4; ++id)
            done[id] = uniform(0, 5);
        auto doneOf = [&](int id) { return done[id]; };

        // Members are drawn from 0 to 3, so id 4 never occurs and must count zero everywhere.
        for (int id = 0; id < 5; ++id) {
            EXPECT_EQ(outer.OccurrencesOf(id), ListCountUpTo(list, id, INT_MAX));
            for (int64_t p = -1; p <= static_cast<int64_t>(list.size()); ++p)
                EXPECT_EQ(outer.CountUpTo(id, p), ListCountUpTo(list, id, p)) << id << " at " << p;
        }
        for (int64_t p = -1; p <= static_cast<int64_t>(list.size()); ++p) {
            const int expected =
                p >= 0 && p < static_cast<int64_t>(list.size()) ? list[static_cast<size_t>(p)] : -1;
            EXPECT_EQ(outer.IdAt(p), expected) << p;
        }
        std::vector<int> firstSeen;
        for (int id : list)
            if (std::find(firstSeen.begin(), firstSeen.end(), id) == firstSeen.end()) firstSeen.push_back(id);
        std::vector<int> occurrenceIds;
        for (const auto& occurrence : outer.Occurrences())
            occurrenceIds.push_back(occurrence.exerciseId);
        // The order is compared too: occurrences must come in the order in which their ids first
        // appear.
        EXPECT_EQ(occurrenceIds, firstSeen);
        EXPECT_EQ(outer.FirstNotDone(doneOf), ListFirstNotDone(list, done));

        // The first run stands in the outer sequence at some offset (not necessarily where it is).
        const std::vector<int> innerList = inner.ToList();
        // The offset may be -1 or the list size, so part or all of inner can lie outside outer.
        // The reference count handles both sides: nothing before the start, the whole list past
        // the end.
        const int64_t offset = uniform(-1, static_cast<int>(list.size()));
        int64_t expectedDone = 0;
        for (size_t i = 0; i < innerList.size(); ++i)
            if (done[innerList[i]] >= ListCountUpTo(list, innerList[i], offset + static_cast<int64_t>(i)))
                ++expectedDone;
        EXPECT_EQ(inner.CountDoneWithin(outer, offset, doneOf), expectedDone);
    }
}

TEST(ExpandedSequence, RepetitionCountsNoListCouldHoldAreAnsweredAtOnce) {
    TableRecordLookup records;
    for (int id = 1; id <= 3; ++id)
        records.AddExercise(id);
    SavedExerciseSet& set = records.AddSavedSet(10, {1, 2, 3}, 2'000'000'000);
    Routine routine;
    routine.exerciseIds = {10, 10, 1};

    const ExpandedSequence sequence = routine.Expansion(records);
    // Each set item has 3 * 2,000,000,000 positions; two of them and the single exercise make
    // 12,000,000,001, far beyond an int.
    EXPECT_EQ(sequence.Length(), 12'000'000'001LL);
    EXPECT_EQ(sequence.IdAt(12'000'000'000LL), 1);
    // Position 6,000,000,000 opens the second set item with id 1, so the next one holds id 2.
    EXPECT_EQ(sequence.IdAt(6'000'000'001LL), 2);
    EXPECT_EQ(sequence.CountUpTo(1, 12'000'000'000LL), 4'000'000'001LL);
    // Id 2 occurs 4,000,000,000 times, which this int result caps at INT_MAX.
    EXPECT_EQ(routine.GetExerciseOccurances(records, 2), INT_MAX);
    EXPECT_EQ(routine.GetUniqueExerciseIds(records), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(set.GetExerciseCountAtContinuousId(records, 3, 5), 2);
    // Two rounds done, the third stopped after its first member.
    auto done = [](int id) -> int64_t { return id == 1 ? 3 : 2; };
    // Positions 0 to 5 are the two full rounds and position 6 is the third turn of id 1. Position
    // 7 would need id 2 a third time, but it was done twice.
    EXPECT_EQ(set.Expansion(records).FirstNotDone(done), 7);
    EXPECT_EQ(set.Expansion(records).CountDoneWithin(sequence, 0, done), 7);
}

} // namespace
