// The real grouping against the literal one on random histories: every derived collection, in
// order, and the reordered exercise list must be the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "analysis/HistoryQueries.h"
#include "analysis/SessionGrouping.h"
#include "analysis/SessionRegrouping.h"
#include "data/CalculatedExerciseSet.h"
#include "oracle/LiteralSessionGrouping.h"
#include "platform/headless/ManualClock.h"
#include "support/AnalysisRecords.h"
#include "support/PinnedEnglishCulture.h"

namespace {

using Type = Exercise::ExerciseType;

constexpr int64_t Minute = 60 * DateTime::TicksPerSecond;

// `now` is the moment the grouping is asked to work for; it may lie before the newest session's
// end.
struct RandomHistory {
    AnalysisRecords records;
    DateTime now;
};

// Makes a whole set of records from one seed. Every draw comes from the same generator, so adding,
// removing or reordering a draw changes all that follows it for that seed. The standard
// distributions may differ between library implementations, so a failing seed is sure to repeat
// only with the same library.
class HistoryMaker {
  public:
    explicit HistoryMaker(uint32_t seed) : rng_(seed) {}

    // The order matters: saved sets need the exercise ids, routines need both, and sessions play
    // what the routines and sets hold. Corrections come after the sort, so that they can leave the
    // list out of order.
    RandomHistory Make() {
        RandomHistory history;
        AnalysisRecords& r = history.records;

        // Exercise ids and saved-set ids share one space; leave holes so that unknown ids exist.
        const int exerciseCount = Chance(0.03) ? 0 : Uniform(1, 30);
        // Moves past each id as it is handed out, first to exercises and then to saved sets, so it
        // is itself still free. Ids 0, 1, 3 leave 2 naming nothing.
        int nextId = Uniform(0, 3);
        std::vector<int> exerciseIds;
        for (int i = 0; i < exerciseCount; ++i) {
            exerciseIds.push_back(nextId);
            nextId += Chance(0.2) ? 2 : 1;
        }
        // Tags that differ only in case or by a trailing space, and an empty one, sit side by side
        // to try how groups are told apart and ordered. The draw below runs from 0 to 9 and must
        // follow the size of this list.
        static const char* const tagPool[] = {"Legs",     "legs", "arms", "Arms", "core",
                                              "Untagged", "",     "b",    "B",    "b "};
        for (int id : exerciseIds) {
            // Practice is drawn more often than the other types, as the tests insist on meeting
            // runs of several practice sessions.
            const Type type = Chance(0.3) ? Type::PracticeTime : static_cast<Type>(Uniform(0, 5));
            std::vector<std::string> tags;
            for (int t = Uniform(0, 3); t > 0; --t)
                tags.push_back(tagPool[Uniform(0, 9)]);
            r.AddExercise(id, type, tags);
        }
        // A second record with an id already taken, but possibly with another type and other tags.
        if (!exerciseIds.empty() && Chance(0.05))
            r.AddExercise(exerciseIds[0], Type::PracticeTime, {"core"}); // damaged file

        std::vector<int> setIds;
        for (int s = Uniform(0, 8); s > 0; --s) {
            // May stay empty or repeat an exercise, and the repetition count drawn below may be 0,
            // so some sets play nothing.
            std::vector<int> members;
            for (int m = Uniform(0, 4); m > 0; --m)
                members.push_back(AnExercise(exerciseIds, nextId));
            setIds.push_back(nextId);
            r.AddSavedSet(nextId++, members, Uniform(0, 3));
        }
        // Routine ids count from 0 on their own, so a routine and an exercise can carry the same
        // number.
        for (int routineId = 0, count = Uniform(0, 8); routineId < count; ++routineId) {
            std::vector<int> items;
            for (int m = Uniform(0, 5); m > 0; --m) {
                if (!setIds.empty() && Chance(0.35))
                    items.push_back(
                        setIds[static_cast<size_t>(Uniform(0, static_cast<int>(setIds.size()) - 1))]);
                else
                    items.push_back(AnExercise(exerciseIds, nextId));
            }
            r.AddRoutine(routineId, items);
        }

        // Sessions, walking back in time from a start that sometimes lies near a clock change.
        static const DateTimeFields starts[] = {{2026, 6, 15, 12, 0, 0, 0},
                                                {2026, 3, 29, 4, 0, 0, 0},
                                                {2026, 10, 25, 4, 0, 0, 0},
                                                {2026, 1, 1, 0, 20, 0, 0}};
        // Up to ten minutes either side of the chosen start. From 0:20 on New Year's Day that is
        // 0:10 to 0:30, so the walk back soon crosses midnight and the year.
        const int64_t newestEnd =
            DateTime::Local(starts[Uniform(0, 3)]).InstantTicks() + Uniform(-600, 600) * 10'000'000LL;
        const int sessionCount = Chance(0.05) ? 0 : Uniform(1, 2500);
        int64_t end = newestEnd;
        // Workouts often play a routine's or set's exercises, so that recognition happens.
        std::vector<int> playing;
        for (int i = 0; i < sessionCount; ++i) {
            // Some sessions have no length, and some start two minutes after they end, as a
            // corrected record can; the rest last from a second to 20 minutes.
            const int64_t length = Chance(0.05)   ? 0
                                   : Chance(0.02) ? -2 * Minute
                                                  : Uniform(1, 20 * 60) * 10'000'000LL;
            // Added with placeholder times and then filled in, so the record gets its id from the
            // list in the order of making.
            auto& session = r.AddSession(-1, DateTime::MinValue(), DateTime::MinValue());
            // The stored fields count from the file time epoch while `end` is in plain ticks, so
            // the epoch is taken off here and put back on when the next end is worked out.
            session.endTimeSerializable = end - DateTime::FileTimeEpochTicks;
            session.startTimeSerializable = session.endTimeSerializable - length;
            session.exerciseId = NextExercise(r, exerciseIds, playing, nextId);
            // The next session made is an older one, ending a gap before this one starts. A
            // negative gap makes the two overlap.
            end = session.startTimeSerializable + DateTime::FileTimeEpochTicks - Gap();
            if (Chance(0.08))
                end = session.endTimeSerializable + DateTime::FileTimeEpochTicks; // ends at the same instant
            // Breaks off the routine or set being played, so that histories also hold incomplete
            // rounds.
            if (Chance(0.2)) playing.clear();
        }
        // Overlaps can make a later-made session end after an earlier one: a gap of minus ten
        // minutes after a one-minute session puts the next end nine minutes later. Being stable,
        // the sort leaves equal ends in the order they were made.
        std::stable_sort(r.sessions.begin(), r.sessions.end(), [](const auto& a, const auto& b) {
            return a->endTimeSerializable > b->endTimeSerializable;
        });
        // Corrections move a few sessions without re-sorting the list.
        for (int c = Chance(0.3) ? Uniform(1, 5) : 0; c > 0 && !r.sessions.empty(); --c) {
            Session& moved =
                *r.sessions[static_cast<size_t>(Uniform(0, static_cast<int>(r.sessions.size()) - 1))];
            // Moves the session by up to two hours either way with its length unchanged. The same
            // session may be drawn more than once.
            const int64_t shift = Uniform(-120, 120) * Minute;
            moved.startTimeSerializable += shift;
            moved.endTimeSerializable += shift;
        }

        // Minutes from the newest end made above to now: values on and around the half hour, one
        // before the end, and hours or days later. The seconds added below sometimes push now just
        // over or under such a value.
        static const int nowOffsetsMinutes[] = {0, 15, 29, 30, 31, -10, 60 * 6, 60 * 30, 60 * 24 * 9};
        history.now = DateTime::FromLocalInstantTicks(newestEnd + nowOffsetsMinutes[Uniform(0, 8)] * Minute +
                                                      (Chance(0.3) ? Uniform(-59, 59) * 10'000'000LL : 0));
        return history;
    }

    // Both ends can be drawn, so picking from a list takes size() - 1 as the upper end and the
    // list must not be empty.
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    // Lets the shuffles outside this class draw from the same sequence, so that the seed fixes
    // them as well.
    std::mt19937& rng() { return rng_; }

    // From one session's start back to the older one's end. The thresholds themselves, a second
    // either side, overlaps, equal ends, and gaps of hours and days (so midnights get crossed).
    int64_t Gap() {
        // Eight of the fourteen outcomes are special gaps; the other six give a pause of up to 12
        // minutes, so that many sessions lie close enough together to be grouped.
        switch (Uniform(0, 13)) {
        case 0:
            return 15 * Minute;
        case 1:
            return 15 * Minute - 10'000'000;
        case 2:
            return 30 * Minute;
        case 3:
            return 30 * Minute - 10'000'000;
        case 4:
            return -Uniform(1, 10) * Minute;
        case 5:
            return Uniform(10, 40) * Minute;
        case 6:
            return Uniform(2, 20) * 60 * Minute;
        case 7:
            return Uniform(1, 3) * 24 * 60 * Minute;
        default:
            return Uniform(0, 12 * 60) * 10'000'000LL;
        }
    }

  private:
    int AnExercise(const std::vector<int>& exerciseIds, int unknownId) {
        // The distance of 100 keeps this id unknown: at most eight saved sets take ids after it is
        // worked out, so none can reach it.
        if (exerciseIds.empty() || Chance(0.04)) return unknownId + 100;
        return exerciseIds[static_cast<size_t>(Uniform(0, static_cast<int>(exerciseIds.size()) - 1))];
    }

    // Takes exercises off `playing` until it runs out, then may refill it from a routine or a
    // saved set. The caller keeps the list between calls, which is how the exercises of one
    // routine end up in neighbouring sessions.
    int NextExercise(const AnalysisRecords& r, const std::vector<int>& exerciseIds, std::vector<int>& playing,
                     int unknownId) {
        if (playing.empty() && Chance(0.5)) {
            if (!r.routines.empty() && Chance(0.5))
                playing = r.routines[static_cast<size_t>(Uniform(0, static_cast<int>(r.routines.size()) - 1))]
                              ->GetAllExerciseIds(r);
            else if (!r.savedSets.empty())
                playing =
                    r.savedSets[static_cast<size_t>(Uniform(0, static_cast<int>(r.savedSets.size()) - 1))]
                        ->GetAllExerciseIds(r);
            // The exercises are then played in a random order rather than the order of the list.
            std::shuffle(playing.begin(), playing.end(), rng_);
        }
        // The list can still be empty here, when no refill was drawn, there was nothing to draw
        // from, or the chosen routine or set plays nothing; a single exercise is picked instead.
        if (!playing.empty()) {
            const int next = playing.back();
            playing.pop_back();
            return next;
        }
        return AnExercise(exerciseIds, unknownId);
    }

    std::mt19937 rng_;
};

std::string Describe(const SessionSet& set) {
    std::ostringstream out;
    out << "{setId " << set.setId << ", exercises";
    for (int id : set.exerciseIds)
        out << ' ' << id;
    out << ", sessions";
    for (const auto& s : set.sessions)
        out << ' ' << s->id;
    out << '}';
    return out.str();
}

// The sessions are compared as pointers, which works because both groupings are given the same
// session objects. Times are asked for only when there are sessions to take them from.
bool Same(const SessionSet& a, const SessionSet& b) {
    return a.setId == b.setId && a.exerciseIds == b.exerciseIds && a.sessions == b.sessions &&
           (a.sessions.empty() || (a.startTime() == b.startTime() && a.endTime() == b.endTime()));
}

// Describes the first place where the lists differ, or gives an empty string when they are equal.
std::string FirstDifference(const char* what, const std::vector<std::shared_ptr<SessionSet>>& real,
                            const std::vector<std::shared_ptr<SessionSet>>& literal) {
    // Runs to the end of the longer list, so a missing or extra set at the end is a difference
    // too, shown as "none" on the shorter side.
    for (size_t i = 0; i < std::max(real.size(), literal.size()); ++i) {
        if (i >= real.size() || i >= literal.size() || !Same(*real[i], *literal[i])) {
            std::ostringstream out;
            out << what << "[" << i << "] of " << real.size() << " vs " << literal.size() << ": "
                << (i < real.size() ? Describe(*real[i]) : "none") << " vs "
                << (i < literal.size() ? Describe(*literal[i]) : "none");
            return out.str();
        }
    }
    return {};
}

bool Same(const CalculatedExerciseSet* a, const CalculatedExerciseSet* b) {
    // If either is null, they are the same only when both are.
    if (!a || !b) return a == b;
    return a->name == b->name && a->id == b->id && a->exerciseIds == b->exerciseIds &&
           a->startTime == b->startTime && a->endTime == b->endTime;
}

// Gives the first difference found, or an empty string when everything agrees, so a failed
// assertion shows where to look.
std::string Compare(const DerivedHistory& real, const DerivedHistory& literal) {
    for (auto [what, r, l] :
         {std::tuple{"sessionSets", &real.sessionSets, &literal.sessionSets},
          std::tuple{"sessionSetsWorkouts", &real.sessionSetsWorkouts, &literal.sessionSetsWorkouts},
          std::tuple{"sessionSetsForExercises", &real.sessionSetsForExercises,
                     &literal.sessionSetsForExercises},
          std::tuple{"sessionSetsForRoutines", &real.sessionSetsForRoutines, &literal.sessionSetsForRoutines},
          std::tuple{"sessionSetsForSavedSessionSets", &real.sessionSetsForSavedSessionSets,
                     &literal.sessionSetsForSavedSessionSets}}) {
        if (std::string difference = FirstDifference(what, *r, *l); !difference.empty()) return difference;
    }
    const auto& rt = real.exerciseSetsBasedOnTags;
    const auto& lt = literal.exerciseSetsBasedOnTags;
    // Checked before the loop, which indexes both lists by the length of the first.
    if (rt.size() != lt.size()) return "tag group count";
    for (size_t i = 0; i < rt.size(); ++i)
        if (!Same(rt[i].get(), lt[i].get()))
            return "tag group " + std::to_string(i) + " (" + rt[i]->name + ")";
    if (!Same(real.exerciseSetTodaysLastWorkout.get(), literal.exerciseSetTodaysLastWorkout.get()))
        return "today's last workout";
    if (!Same(real.exerciseSetCurrentWorkout.get(), literal.exerciseSetCurrentWorkout.get()))
        return "current workout";
    // Compares identity rather than content: where the reference uses one object for both
    // workouts, the real grouping has to do so as well, and where it uses two, equal content is
    // not enough.
    if ((real.exerciseSetCurrentWorkout == real.exerciseSetTodaysLastWorkout) !=
        (literal.exerciseSetCurrentWorkout == literal.exerciseSetTodaysLastWorkout))
        return "current workout is not today's object";
    return {};
}

// What must hold whatever the reference says: no empty group, every session once in the
// session sets and once in the workouts, and no session set across two workouts.
std::string CheckShape(const DerivedHistory& derived, const std::vector<std::shared_ptr<Session>>& sessions) {
    for (const auto* list :
         {&derived.sessionSets, &derived.sessionSetsWorkouts, &derived.sessionSetsForExercises,
          &derived.sessionSetsForRoutines, &derived.sessionSetsForSavedSessionSets})
        for (const auto& set : *list)
            if (set->sessions.empty()) return "an empty session set";
    if (derived.sessionSets.empty()) return {};
    // The workouts' sessions laid end to end, with the number of the workout of each at the same
    // index in `workoutOf`.
    std::vector<const Session*> flat;
    std::vector<size_t> workoutOf;
    for (size_t w = 0; w < derived.sessionSetsWorkouts.size(); ++w)
        for (const auto& s : derived.sessionSetsWorkouts[w]->sessions) {
            flat.push_back(s);
            workoutOf.push_back(w);
        }
    if (flat.size() != sessions.size()) return "workouts do not hold every session once";
    size_t at = 0;
    for (const auto& set : derived.sessionSets) {
        const size_t workout = workoutOf[at];
        // Walks the session sets in step with the workouts. With workouts {s0, s1, s2} and {s3},
        // the sets {s0, s1}, {s2}, {s3} pass, while {s2, s3} as one set fails because its sessions
        // lie in workouts 0 and 1.
        for (const auto& s : set->sessions) {
            if (at >= flat.size() || flat[at] != s) return "session sets and workouts disagree";
            if (workoutOf[at++] != workout) return "a session set spans two workouts";
        }
    }
    // Sets that agree as far as they go but stop early are caught here.
    return at == flat.size() ? std::string{} : "session sets do not hold every session";
}

// Sums over the seeds of one test, used to show that the random histories reached the cases worth
// comparing.
struct Tally {
    size_t sessions = 0, routineMatches = 0, setMatches = 0, practiceRuns = 0, today = 0, current = 0;
};

// Returns nothing because the ASSERT macros need a void function; the results go out through
// `tally`. The first seed that fails ends the run.
void CheckSeeds(uint32_t first, uint32_t count, Tally& tally) {
    ScopedLocalZone zone;
    const PinnedEnglishCulture culture;
    for (uint32_t seed = first; seed < first + count; ++seed) {
        RandomHistory history = HistoryMaker(seed).Make();
        AnalysisRecords& r = history.records;
        // Copied before the real grouping runs, since that reorders the exercise list in place.
        // The reference sorts this copy, so both start from the same order.
        std::vector<std::shared_ptr<Exercise>> literalExercises = r.exercises;
        const DerivedHistory real = SessionGrouping::Recalculate(r.Input(culture, history.now));
        const DerivedHistory literal = LiteralSessionGrouping::Recalculate(
            GroupingInput{literalExercises, r.sessions, r.routines, r.savedSets, r, culture, history.now});

        ASSERT_EQ(Compare(real, literal), "") << "seed " << seed;
        // Compares pointers in order, so both groupings must have arranged the same exercise
        // records alike.
        ASSERT_TRUE(r.exercises == literalExercises) << "exercise order, seed " << seed;
        ASSERT_EQ(CheckShape(real, r.sessions), "") << "seed " << seed;

        tally.sessions += r.sessions.size();
        tally.routineMatches += real.sessionSetsForRoutines.size();
        tally.setMatches += real.sessionSetsForSavedSessionSets.size();
        tally.today += real.exerciseSetTodaysLastWorkout != nullptr;
        tally.current += real.exerciseSetCurrentWorkout != nullptr;
        for (const auto& run : real.sessionSetsForExercises)
            if (run->sessions.size() > 1 && r.GetExercise(run->exerciseIds[0])->type == Type::PracticeTime)
                ++tally.practiceRuns;
    }
}

class SessionGroupingAgainstLiteral : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SessionGroupingAgainstLiteral, SameResultsOnRandomHistories) {
    Tally tally;
    // Each parameter takes its own fifty seeds: 3 covers 150 to 199, and the sixteen together 0 to
    // 799. Histories average over a thousand sessions, so fifty of them pass the 10,000 asked for
    // below by a wide margin.
    CheckSeeds(GetParam() * 50, 50, tally);
    // The histories must reach the interesting paths, or the comparison proves little.
    EXPECT_GT(tally.sessions, 10'000u);
    EXPECT_GT(tally.routineMatches, 0u);
    EXPECT_GT(tally.setMatches, 0u);
    EXPECT_GT(tally.practiceRuns, 0u);
    EXPECT_GT(tally.today, 0u);
    EXPECT_GT(tally.current, 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SessionGroupingAgainstLiteral, ::testing::Range(0u, 16u));

TEST(SessionGroupingAgainstLiteralShape, ListsHeldBySetsStayEqualAfterASecondRun) {
    // The second run sees the exercise list already in recency order and must change nothing.
    ScopedLocalZone zone;
    const PinnedEnglishCulture culture;
    RandomHistory history = HistoryMaker(4242).Make();
    const DerivedHistory first = SessionGrouping::Recalculate(history.records.Input(culture, history.now));
    // Taken after the first run, which may itself reorder the list; only the second run has to
    // leave it alone.
    const auto order = history.records.exercises;
    const DerivedHistory second = SessionGrouping::Recalculate(history.records.Input(culture, history.now));
    EXPECT_TRUE(order == history.records.exercises);
    EXPECT_EQ(Compare(first, second), "");
}

// ---- Regrouping after one change against the full regrouping -------------------------------------

// What the screens ask, answered from both groupings.
std::string CompareQueries(const DerivedHistory& real, const DerivedHistory& full, const AnalysisRecords& r,
                           const DateTime& now) {
    // Both query objects share this clock, so an answer that depends on the time can differ only
    // through the grouping.
    ManualClock clock(now.ToUniversalTime().InstantTicks());
    const HistoryQueries a(real, r.sessions, r, clock);
    const HistoryQueries b(full, r.sessions, r, clock);
    const auto current = a.GetSessionSetCurrentSession();
    const auto fullCurrent = b.GetSessionSetCurrentSession();
    // The two groupings make their own session sets, so contents are compared here and not
    // pointers.
    if ((current == nullptr) != (fullCurrent == nullptr) || (current && !Same(*current, *fullCurrent)))
        return "current session set";
    for (const auto& exercise : r.exercises) {
        if (std::string d = FirstDifference("GetSessionSets", a.GetSessionSets(exercise->id),
                                            b.GetSessionSets(exercise->id));
            !d.empty())
            return d;
        if (a.GetSessionCount(exercise->id) != b.GetSessionCount(exercise->id)) return "GetSessionCount";
    }
    for (const auto& routine : r.routines) {
        if (std::string d =
                FirstDifference("GetSessionSetsForRoutine", a.GetSessionSetsForRoutine(routine->id),
                                b.GetSessionSetsForRoutine(routine->id));
            !d.empty())
            return d;
        // Asks about the routine as a step of itself starting at place 0, so no earlier step takes
        // sessions away.
        if (a.GetProgressInRoutine(*routine, 0, *routine) != b.GetProgressInRoutine(*routine, 0, *routine))
            return "GetProgressInRoutine";
    }
    for (const auto& set : r.savedSets) {
        if (std::string d = FirstDifference("GetSessionSetsForSavedExerciseSet",
                                            a.GetSessionSetsForSavedExerciseSet(set->id),
                                            b.GetSessionSetsForSavedExerciseSet(set->id));
            !d.empty())
            return d;
        if (a.GetOverallProgress(*set) != b.GetOverallProgress(*set)) return "GetOverallProgress";
    }
    return {};
}

// `regrouped` counts the steps Regroup handled itself; the other steps fell back to a full run.
struct StepTally {
    size_t steps = 0, regrouped = 0, appends = 0, removals = 0, corrections = 0, moves = 0;
};

// Random appends, corrections (in place and moved in the list) and removals, most of them near
// the front where the app makes them; after each, the regrouping must equal a full one.
void CheckChanges(uint32_t seed, StepTally& tally) {
    ScopedLocalZone zone;
    const PinnedEnglishCulture culture;
    HistoryMaker maker(seed);
    RandomHistory history = maker.Make();
    AnalysisRecords& r = history.records;
    // Without exercises there is no id to draw for a new session, so such a seed adds no steps to
    // the tally.
    if (r.exercises.empty()) return;
    std::vector<int> ids;
    for (const auto& e : r.exercises)
        ids.push_back(e->id);
    // Well above the ids the history gave out, so a new session can't be mistaken for an old one
    // in a failure message.
    int nextSessionId = static_cast<int>(r.sessions.size()) + 1000;
    DateTime now = history.now;

    // The memo and `derived` are carried through all sixty steps, so a slip that leaves no mark at
    // once can still show up in a later step.
    SessionGrouping::GroupingMemo memo;
    DerivedHistory derived = SessionGrouping::RecalculateWithMemo(r.Input(culture, now), memo);
    for (int step = 0; step < 60; ++step) {
        auto& sessions = r.sessions;
        // Four times in five a place among the first 26, otherwise anywhere. The list must not be
        // empty.
        auto aPosition = [&](size_t count) {
            const int last = static_cast<int>(count) - 1;
            return static_cast<size_t>(maker.Chance(0.8) ? maker.Uniform(0, std::min(last, 25))
                                                         : maker.Uniform(0, last));
        };
        // Now and then 9999, which no exercise has: the ids made above stay far below it.
        auto anId = [&] {
            return maker.Chance(0.05)
                       ? 9999
                       : ids[static_cast<size_t>(maker.Uniform(0, static_cast<int>(ids.size()) - 1))];
        };
        // Position, number of entries taken out there, and number put in: {0, 0, 1} is a new first
        // session, {p, 1, 0} a removal and {p, 1, 1} a change in place.
        SessionGrouping::SessionSplice change;
        std::string what;
        // Half the steps append, a fifth remove and the rest correct. An empty list leaves nothing
        // but appending.
        const int kind = sessions.empty() ? 0 : maker.Uniform(0, 9);
        if (kind < 5) {
            auto session = std::make_shared<Session>();
            session->id = nextSessionId++;
            // Half the time repeats the exercise of the front session, so that runs of one
            // exercise grow at the front.
            session->exerciseId =
                maker.Chance(0.5) && !sessions.empty() ? sessions.front()->exerciseId : anId();
            // In file time like the stored fields. Without any session, now stands in for the
            // newest end.
            const int64_t newestEnd =
                sessions.empty() ? now.ToUniversalTime().InstantTicks() - DateTime::FileTimeEpochTicks
                                 : sessions.front()->endTimeSerializable;
            session->startTimeSerializable = newestEnd + maker.Gap();
            session->endTimeSerializable =
                session->startTimeSerializable + maker.Uniform(0, 20 * 60) * 10'000'000LL;
            if (maker.Chance(0.1)) session->endTimeSerializable = newestEnd; // the same instant
            // Goes to the front whatever its end. A negative gap can make it end before its
            // neighbour, so the regrouping also meets lists that are out of order.
            sessions.insert(sessions.begin(), std::move(session));
            change = {0, 0, 1};
            ++tally.appends;
            what = "append";
        } else if (kind < 7) {
            const size_t p = aPosition(sessions.size());
            sessions.erase(sessions.begin() + static_cast<std::ptrdiff_t>(p));
            change = {p, 1, 0};
            ++tally.removals;
            what = "removal at " + std::to_string(p);
        } else {
            const size_t p = aPosition(sessions.size());
            Session& corrected = *sessions[p];
            const int64_t shift = maker.Uniform(-40, 40) * Minute + maker.Uniform(-59, 59) * 10'000'000LL;
            corrected.startTimeSerializable += shift;
            // Usually the length stays the same; otherwise the end moves up to five minutes more
            // or less than the start, which can put it before the start.
            corrected.endTimeSerializable +=
                maker.Chance(0.3) ? shift + maker.Uniform(-5, 5) * Minute : shift;
            if (maker.Chance(0.3)) corrected.exerciseId = anId();
            change = {p, 1, 1};
            what = "correction at " + std::to_string(p);
            if (maker.Chance(0.5)) {
                const int last = static_cast<int>(sessions.size()) - 1;
                // Up to eight places away, held within the list. It may come out equal to `p`,
                // which still counts as a move.
                const size_t q =
                    static_cast<size_t>(std::clamp(static_cast<int>(p) + maker.Uniform(-8, 8), 0, last));
                // This copy keeps the record alive while its entry is erased. The list is then one
                // shorter, so inserting at the old last index appends.
                auto moved = sessions[p];
                sessions.erase(sessions.begin() + static_cast<std::ptrdiff_t>(p));
                sessions.insert(sessions.begin() + static_cast<std::ptrdiff_t>(q), std::move(moved));
                // Everything between the two places has shifted by one, so the change covers the
                // whole stretch: moving 3 to 7 gives {3, 5, 5}.
                change = {std::min(p, q), std::max(p, q) - std::min(p, q) + 1,
                          std::max(p, q) - std::min(p, q) + 1};
                what += " moved to " + std::to_string(q);
                ++tally.moves;
            }
            ++tally.corrections;
        }
        // The store re-sorts the saved sets after each grouping, and the routines on their saves.
        if (maker.Chance(0.1)) std::shuffle(r.savedSets.begin(), r.savedSets.end(), maker.rng());
        if (maker.Chance(0.05)) std::shuffle(r.routines.begin(), r.routines.end(), maker.rng());
        // Time moves forward only, and also between steps, so the regrouping has to cope with a
        // new now on top of the changed session.
        if (maker.Chance(0.2)) now = now + TimeSpan::FromMinutes(maker.Uniform(0, 40));

        // Copied before Regroup can reorder the list, so the full run starts from the same
        // exercise order.
        std::vector<std::shared_ptr<Exercise>> fullExercises = r.exercises;
        const DerivedHistory full = SessionGrouping::Recalculate(
            GroupingInput{fullExercises, r.sessions, r.routines, r.savedSets, r, culture, now});
        ++tally.steps;
        // On false the short way was not taken, and a full run replaces `derived` and brings the
        // memo up to date for the next step.
        if (SessionGrouping::Regroup(r.Input(culture, now), change, memo, derived))
            ++tally.regrouped;
        else
            derived = SessionGrouping::RecalculateWithMemo(r.Input(culture, now), memo);

        // Checked after either way, so the fallback with a memo is held to the same result as the
        // plain full grouping.
        ASSERT_EQ(Compare(derived, full), "") << "seed " << seed << ", step " << step << ": " << what;
        ASSERT_TRUE(r.exercises == fullExercises)
            << "exercise order, seed " << seed << ", step " << step << ": " << what;
        ASSERT_EQ(CompareQueries(derived, full, r, now), "")
            << "seed " << seed << ", step " << step << ": " << what;
    }
}

class RegroupAgainstFull : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RegroupAgainstFull, EveryStepEqualsAFullRegrouping) {
    StepTally tally;
    // Ten seeds for each parameter: 2 covers 20 to 29, and the eight together 0 to 79.
    for (uint32_t seed = GetParam() * 10; seed < GetParam() * 10 + 10; ++seed) {
        CheckChanges(seed, tally);
        // An ASSERT inside CheckChanges leaves only that function, so without this check the
        // remaining seeds would still run after a failure.
        if (HasFatalFailure()) return;
    }
    // Most steps must take the short way, or the comparison proves little about it.
    EXPECT_GT(tally.regrouped, tally.steps / 2);
    EXPECT_GT(tally.appends, 0u);
    EXPECT_GT(tally.removals, 0u);
    EXPECT_GT(tally.moves, 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RegroupAgainstFull, ::testing::Range(0u, 8u));

} // namespace
