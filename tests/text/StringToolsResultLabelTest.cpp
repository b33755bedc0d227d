#include "text/StringTools.h"

#include <climits>
#include <optional>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "analysis/DerivedHistory.h"
#include "analysis/HistoryQueries.h"
#include "data/Routine.h"
#include "data/SessionSet.h"
#include "platform/headless/ManualClock.h"
#include "platform/icu/IcuCulture.h"
#include "support/HeldSessions.h"

namespace {

using TotalTime = StringTools::TotalTime;
using Type = Exercise::ExerciseType;

// Colour markup around units and separators. Numbers stay outside it, so a plain "12 reps in 0:45"
// is expected as "12 ", then "reps in" between the two tags, then " 0:45".
const std::string G = "<color=#a0a0a0ff>";
const std::string E = "</color>";

// Each test builds the session sets it talks about by hand and puts them where the grouping
// would: the newest plain group first in sessionSets, recognised groups in the per-record lists.
class ResultLabels : public ::testing::Test {
  protected:
    // zone_ is initialised before this body runs, so Now() is already turned into an instant under
    // UTC0 and does not depend on the machine's own zone.
    ResultLabels() : zone_("UTC0") { clock_.SetUtcTicks(Now().InstantTicks()); }

    // 2026-06-15 12:00 local.
    static DateTime Now() { return LocalTime(2026, 6, 15, 12, 0); }
    // Counts back from the fixed Now(), not from clock_, so sessions keep their times when a test
    // moves the clock.
    static DateTime MinutesAgo(double minutes) { return Now() - TimeSpan::FromMinutes(minutes); }

    std::shared_ptr<SessionSet> SetOf(std::initializer_list<std::shared_ptr<Session>> newestFirst,
                                      int setId = -1) {
        auto set = std::make_shared<SessionSet>();
        set->setId = setId;
        for (const auto& session : newestFirst)
            set->AddSession(held_.Hold(session));
        return set;
    }
    // The set of the given sessions that the grouping recognised for a routine or saved set.
    static std::shared_ptr<SessionSet> Recognised(const std::shared_ptr<SessionSet>& group, int setId) {
        auto set = std::make_shared<SessionSet>(*group);
        set->setId = setId;
        return set;
    }

    // The derived fixtures declare their own Label, which hides this one for their tests.
    std::string Label(const std::shared_ptr<SessionSet>& set, TotalTime total = TotalTime::Include) const {
        return text_.GetResultLabel(set.get(), total);
    }

    ScopedTimeZone zone_;
    ManualClock clock_;
    IcuCulture culture_{"en_US"};
    RecordTable records_;
    HeldSessions held_;
    DerivedHistory derived_;
    std::vector<std::shared_ptr<Session>> sessions_;
    // sessions_ stays empty in these tests; the history that matters is put into derived_.
    HistoryQueries queries_{derived_, sessions_, records_, clock_};
    StringTools text_{clock_, culture_, records_, queries_};
};

// The exercise type picks the shape of the text. TotalTime changes only the plain count kind here:
// with it 12 reps read "12 reps in 0:45", without it just "12". The other kinds print the same
// parts either way.
TEST_F(ResultLabels, OneSessionByKind) {
    records_.AddExercise(1, Type::EnduranceCount);
    records_.AddExercise(2, Type::StretchCount);
    records_.AddExercise(3, Type::EnduranceAmount);
    records_.AddExercise(4, Type::EnduranceTime);
    records_.AddExercise(5, Type::PracticeTime);
    records_.AddExercise(6, Type::ConsistencyTime);
    // The suffix is appended as it stands, including its leading blank: 135 reads "135 lb", while
    // exercise 3 reads "20kg" without a gap.
    records_.AddExercise(7, Type::EnduranceAmount).amountSuffix = " lb";
    records_.AddExercise(8, static_cast<Type>(9)); // damaged file
    struct Case {
        const char* name;
        std::shared_ptr<Session> session;
        TotalTime total;
        std::string text;
    };
    // The singular is used for exactly 1 rep, so 0 takes the plural. Durations are cut to whole
    // seconds, not rounded: 90.5 s reads 1:30 and 59.9 s reads 0:59. For -5 s the minutes are
    // floored to -1 while the remainder keeps its sign, which gives "-1:-05". An unknown type and
    // an exercise id missing from records_ both give an empty text.
    const Case cases[] = {
        {"count, 1 rep in 45 s", MakeSession(1, Now(), 45, 1), TotalTime::Include,
         "1 " + G + "rep in" + E + " 0:45"},
        {"count, 12 reps in 45 s", MakeSession(1, Now(), 45, 12), TotalTime::Include,
         "12 " + G + "reps in" + E + " 0:45"},
        {"count, 0 reps", MakeSession(1, Now(), 5, 0), TotalTime::Include,
         "0 " + G + "reps in" + E + " 0:05"},
        {"count without total", MakeSession(1, Now(), 45, 12), TotalTime::Omit, "12"},
        {"mobility, 1 rep", MakeSession(2, Now(), 45, 1), TotalTime::Include, "1 " + G + "rep" + E},
        {"mobility, 8 reps, no total", MakeSession(2, Now(), 45, 8), TotalTime::Omit, "8 " + G + "reps" + E},
        {"amount", MakeSession(3, Now(), 45, 10, 20), TotalTime::Include, "10" + G + "x" + E + " 20kg"},
        {"amount with own unit", MakeSession(7, Now(), 45, 1, 135), TotalTime::Omit,
         "1" + G + "x" + E + " 135 lb"},
        {"endurance time", MakeSession(4, Now(), 90.5), TotalTime::Include, "1:30"},
        {"practice", MakeSession(5, Now(), 600), TotalTime::Omit, "10:00"},
        {"consistency", MakeSession(6, Now(), 59.9), TotalTime::Include, "0:59"},
        {"end before start", MakeSession(4, Now(), -5), TotalTime::Include, "-1:-05"},
        {"unknown kind", MakeSession(8, Now(), 45, 3), TotalTime::Include, ""},
        {"exercise gone", MakeSession(99, Now(), 45, 3), TotalTime::Include, ""},
    };
    for (const auto& c : cases) {
        // The name is printed on failure because all rows share these two checks.
        EXPECT_EQ(text_.GetResultLabel(*c.session, c.total), c.text) << c.name;
        // A per-exercise set of one session says the same.
        EXPECT_EQ(Label(SetOf({c.session}), c.total), c.text) << c.name;
    }
}

// A dash means there is nothing to describe. It differs from the empty text, which is given when
// sessions exist but their exercise or its type is unknown.
TEST_F(ResultLabels, NoSetOrAnEmptySetIsADash) {
    EXPECT_EQ(text_.GetResultLabel(nullptr, TotalTime::Include), "-");
    EXPECT_EQ(Label(std::make_shared<SessionSet>()), "-");
}

// Both exercises have the same type, so it is the differing exercise ids that make the set
// invalid. The checks run in order: a lone session is labelled directly, then mixed members are
// rejected, and a missing exercise gives an empty text.
TEST_F(ResultLabels, SetOfTwoExercisesIsInvalid) {
    records_.AddExercise(1, Type::EnduranceCount);
    records_.AddExercise(2, Type::EnduranceCount);
    EXPECT_EQ(Label(SetOf({MakeSession(1, Now(), 30), MakeSession(2, MinutesAgo(1), 30)})), "invalid");
    // One session decides by itself, before the member check.
    EXPECT_EQ(Label(SetOf({MakeSession(9, Now(), 30)})), "");
    // Several sessions of an exercise that no longer exists.
    EXPECT_EQ(Label(SetOf({MakeSession(9, Now(), 30), MakeSession(9, MinutesAgo(1), 30)})), "");
}

// Each kind condenses several sessions differently. Stretch counts give the number of sessions and
// the range of reps, amounts give the summed reps and the range of amounts, and consistency gives
// the number of sessions and the range of durations. Practice gives only the summed time.
// Endurance time and endurance count give a sum, followed by the elapsed time when the total is
// included.
TEST_F(ResultLabels, SetsOfSeveralSessionsByKind) {
    records_.AddExercise(1, Type::StretchCount);
    records_.AddExercise(2, Type::EnduranceAmount);
    records_.AddExercise(3, Type::ConsistencyTime);
    records_.AddExercise(4, Type::PracticeTime);
    records_.AddExercise(5, Type::EnduranceTime);
    records_.AddExercise(6, Type::EnduranceCount);
    // Another value that names no kind, this time a negative one; it must also give an empty text
    // when there are several sessions.
    records_.AddExercise(7, static_cast<Type>(-1));
    struct Case {
        const char* name;
        std::shared_ptr<SessionSet> set;
        TotalTime total;
        std::string text;
    };
    // Elapsed time runs from the oldest start to the newest end: two 60 s sessions ending now and
    // 4 minutes ago span 5:00, although only 2:00 was active. For consistency, rounding only
    // decides whether a range is needed. 60.5 and 61.5 s compare as 60 and 62 and so differ, but
    // the ends are printed cut to whole seconds, as 1:00-1:01. Endurance adds absolute lengths, so
    // 60 s and -30 s make 1:30. Reps need a sum wider than int: twice INT_MAX is 4294967294.
    const Case cases[] = {
        {"mobility 10, 12, 12 reps",
         SetOf({MakeSession(1, Now(), 30, 10), MakeSession(1, MinutesAgo(2), 30, 12),
                MakeSession(1, MinutesAgo(4), 30, 12)}),
         TotalTime::Include, "3" + G + "x" + E + " 10-12 " + G + "reps" + E},
        {"mobility 1, 1, 1 reps",
         SetOf({MakeSession(1, Now(), 30, 1), MakeSession(1, MinutesAgo(2), 30, 1),
                MakeSession(1, MinutesAgo(4), 30, 1)}),
         TotalTime::Include, "3" + G + "x" + E + " 1 " + G + "rep" + E},
        {"mobility 0 and 1 reps: the plural follows the highest",
         SetOf({MakeSession(1, Now(), 30, 0), MakeSession(1, MinutesAgo(2), 30, 1)}), TotalTime::Omit,
         "2" + G + "x" + E + " 0-1 " + G + "rep" + E},
        {"amount 10 at 20, 8 at 25",
         SetOf({MakeSession(2, Now(), 30, 10, 20), MakeSession(2, MinutesAgo(2), 30, 8, 25)}),
         TotalTime::Include, "18" + G + "x" + E + " 20-25kg"},
        {"amount 10 and 8 at 20",
         SetOf({MakeSession(2, Now(), 30, 10, 20), MakeSession(2, MinutesAgo(2), 30, 8, 20)}),
         TotalTime::Include, "18" + G + "x" + E + " 20kg"},
        {"consistency 59.6, 60.0, 60.2 s all round to 60",
         SetOf({MakeSession(3, Now(), 59.6), MakeSession(3, MinutesAgo(2), 60.0),
                MakeSession(3, MinutesAgo(4), 60.2)}),
         TotalTime::Include, "3" + G + "x" + E + " 1:00"},
        {"consistency 59.4 and 60.2 s",
         SetOf({MakeSession(3, Now(), 59.4), MakeSession(3, MinutesAgo(2), 60.2)}), TotalTime::Include,
         "2" + G + "x" + E + " 0:59-1:00"},
        {"consistency 59.5 and 60.5 s: both halves go to the even 60",
         SetOf({MakeSession(3, Now(), 59.5), MakeSession(3, MinutesAgo(2), 60.5)}), TotalTime::Include,
         "2" + G + "x" + E + " 1:00"},
        {"consistency 60.5 and 61.5 s round to 60 and 62",
         SetOf({MakeSession(3, Now(), 60.5), MakeSession(3, MinutesAgo(2), 61.5)}), TotalTime::Include,
         "2" + G + "x" + E + " 1:00-1:01"},
        {"consistency 60 and -60 s: signed, not magnitudes",
         SetOf({MakeSession(3, Now(), 60), MakeSession(3, MinutesAgo(2), -60)}), TotalTime::Include,
         "2" + G + "x" + E + " -1:00-1:00"},
        {"practice 10 min each, an hour apart",
         SetOf({MakeSession(4, Now(), 600), MakeSession(4, MinutesAgo(70), 600)}), TotalTime::Include,
         "20:00"},
        {"endurance 1 min each, 3 min apart, with total",
         SetOf({MakeSession(5, Now(), 60), MakeSession(5, MinutesAgo(4), 60)}), TotalTime::Include,
         "2:00 " + G + "in" + E + " 5:00"},
        {"endurance without total", SetOf({MakeSession(5, Now(), 60), MakeSession(5, MinutesAgo(4), 60)}),
         TotalTime::Omit, "2:00"},
        {"endurance counts a backwards session by its length",
         SetOf({MakeSession(5, Now(), 60), MakeSession(5, MinutesAgo(2), -30)}), TotalTime::Omit, "1:30"},
        {"count 10 + 12 reps with total",
         SetOf({MakeSession(6, Now(), 60, 10), MakeSession(6, MinutesAgo(4), 60, 12)}), TotalTime::Include,
         "22 " + G + "reps in" + E + " 5:00"},
        {"count 10 + 12 reps without total",
         SetOf({MakeSession(6, Now(), 60, 10), MakeSession(6, MinutesAgo(4), 60, 12)}), TotalTime::Omit,
         "22 " + G + "reps" + E},
        {"count 1 + 0 reps", SetOf({MakeSession(6, Now(), 60, 1), MakeSession(6, MinutesAgo(4), 60, 0)}),
         TotalTime::Omit, "1 " + G + "rep" + E},
        {"count sums beyond an int",
         SetOf({MakeSession(6, Now(), 60, INT_MAX), MakeSession(6, MinutesAgo(4), 60, INT_MAX)}),
         TotalTime::Omit, "4294967294 " + G + "reps" + E},
        {"unknown kind", SetOf({MakeSession(7, Now(), 60), MakeSession(7, MinutesAgo(4), 60)}),
         TotalTime::Include, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Label(c.set, c.total), c.text) << c.name;
}

TEST_F(ResultLabels, ActiveTimeIsAddedUpInFloat) {
    // 310 sessions of 0.0999998 s each: added up one by one in float they reach 31.0000019 s;
    // a sum in double (30.99994 s) would read 0:30.
    records_.AddExercise(1, Type::EnduranceTime);
    auto set = std::make_shared<SessionSet>();
    for (int i = 0; i < 310; ++i) {
        auto session = MakeSession(1, MinutesAgo(i), 0);
        session->startTimeSerializable = session->endTimeSerializable - 999'998;
        set->AddSession(held_.Hold(session));
    }
    EXPECT_EQ(Label(set, TotalTime::Omit), "0:31");
}

// Covers saved sets, whose label shows either progress in the current session or the last
// completion. The exercises a and b serve as members, while other belongs to no saved set and so
// stands for unrelated activity.
class SavedSetLabels : public ResultLabels {
  protected:
    SavedSetLabels() {
        records_.AddExercise(a, Type::EnduranceCount);
        records_.AddExercise(b, Type::EnduranceCount);
        records_.AddExercise(other, Type::EnduranceCount);
    }
    // The defaults describe a saved set looked at on its own; a list position only has meaning
    // together with the routine it points into.
    std::string Label(const SavedExerciseSet& set, int listPosition = -1,
                      const Routine* routine = nullptr) const {
        return text_.GetResultLabel(set, listPosition, routine);
    }

    static constexpr int a = 1, b = 2, other = 3;
};

TEST_F(SavedSetLabels, ProgressInTheCurrentSession) {
    // Two members repeated 3 times make 6 steps, in the order A, B, A, B, A, B.
    const SavedExerciseSet& set = records_.AddSavedSet(100, {a, b}, 3);
    // Current session, ended 2 minutes ago: A, B, A -> 3 of the 6 steps.
    derived_.sessionSets = {SetOf({MakeSession(a, MinutesAgo(2), 30), MakeSession(b, MinutesAgo(3), 30),
                                   MakeSession(a, MinutesAgo(4), 30)})};
    // Read from oldest to newest, the sessions are A, B, A and match the first three steps, hence
    // 3/6.
    EXPECT_EQ(Label(set), "Today: 3/6 exercises done.");

    // The same session 15 minutes and a second after its end is over: never completed.
    clock_.AdvanceSeconds(13 * 60 + 1);
    // The end was 2 minutes before Now(), so 13 minutes and 1 second more make 15:01 and the
    // session no longer counts as current. No recognised set is listed either, so the label falls
    // back to "Never completed" and the size of the set.
    EXPECT_EQ(Label(set), "Never completed: 3 repetitions of 2 exercises");
    // Exactly 15 minutes after its end it still counts.
    clock_.AdvanceSeconds(-1);
    // Stepping back one second gives exactly 15:00, which shows that the limit itself is included.
    EXPECT_EQ(Label(set), "Today: 3/6 exercises done.");
}

// Being current and being today are separate questions. At 0:05 a session that ended at 23:58 is 7
// minutes old and therefore current, yet its calendar day is yesterday.
TEST_F(SavedSetLabels, CurrentSessionOfLastNightIsNamedByItsDay) {
    const SavedExerciseSet& set = records_.AddSavedSet(100, {a, b}, 3);
    // Replaces the noon set by the fixture. MinutesAgo still counts from noon, so the session time
    // is written out in full.
    clock_.SetUtcTicks(LocalTime(2026, 6, 15, 0, 5).InstantTicks());
    // Current session ended 23:58 the evening before: A only.
    derived_.sessionSets = {SetOf({MakeSession(a, LocalTime(2026, 6, 14, 23, 58), 30)})};
    EXPECT_EQ(Label(set), "Yesterday: 1/6 exercises done.");
}

// Progress is shown only when at least one step, but not every step, is done. With 6 of 6 or 0 of
// 6 the label describes the last completion instead.
TEST_F(SavedSetLabels, AllOrNothingDoneFallsBackToTheLastCompletion) {
    const SavedExerciseSet& set = records_.AddSavedSet(100, {a, b}, 3);
    // Current session with all six steps, recognised for the set.
    auto all = SetOf({MakeSession(a, MinutesAgo(1), 30), MakeSession(b, MinutesAgo(2), 30),
                      MakeSession(a, MinutesAgo(3), 30), MakeSession(b, MinutesAgo(4), 30),
                      MakeSession(a, MinutesAgo(5), 30), MakeSession(b, MinutesAgo(6), 30)});
    // Both lists are filled because they answer different questions: sessionSets supplies the
    // current session for the progress, the recognised list supplies the completion.
    derived_.sessionSets = {all};
    derived_.sessionSetsForSavedSessionSets = {Recognised(all, 100)};
    EXPECT_EQ(Label(set), "Today: 3/3 repetitions of 2 exercises");

    // Current session of another exercise only, nothing recognised.
    derived_.sessionSets = {SetOf({MakeSession(other, MinutesAgo(1), 30)})};
    // Without this the earlier recognised set would still be found and the label would again
    // report a completion today.
    derived_.sessionSetsForSavedSessionSets.clear();
    EXPECT_EQ(Label(set), "Never completed: 3 repetitions of 2 exercises");
}

// The number of full repetitions is the smallest count among the members: A three times and B
// three times give 3, while A four times and B twice give 2.
TEST_F(SavedSetLabels, LastCompletionCountsFullRepetitions) {
    const SavedExerciseSet& set = records_.AddSavedSet(100, {a, b}, 3);
    const DateTime twoDaysAgo = LocalTime(2026, 6, 13, 18, 0);
    // Everything is placed relative to 18:00 two days before Now(), far outside the 15 minutes, so
    // no current session can produce a progress text.
    auto minutesBefore = [&](int m) { return twoDaysAgo - TimeSpan::FromMinutes(m); };
    // Two days ago: A, B three times each (newest recognised), and a week ago A three times and B
    // twice, which the recognition would not even list; the newest one decides.
    auto full = SetOf({MakeSession(a, minutesBefore(0), 30), MakeSession(b, minutesBefore(1), 30),
                       MakeSession(a, minutesBefore(2), 30), MakeSession(b, minutesBefore(3), 30),
                       MakeSession(a, minutesBefore(4), 30), MakeSession(b, minutesBefore(5), 30)});
    derived_.sessionSets = {full};
    derived_.sessionSetsForSavedSessionSets = {Recognised(full, 100)};
    EXPECT_EQ(Label(set), "2 days ago: 3/3 repetitions of 2 exercises");

    // Newest recognised set with four of A but two of B: two full rounds.
    auto partial = SetOf({MakeSession(a, minutesBefore(0), 30), MakeSession(a, minutesBefore(1), 30),
                          MakeSession(b, minutesBefore(2), 30), MakeSession(a, minutesBefore(3), 30),
                          MakeSession(b, minutesBefore(4), 30), MakeSession(a, minutesBefore(5), 30)});
    derived_.sessionSets = {partial};
    // Both sets hold six sessions, so the session count cannot tell them apart. The first entry
    // must win; taking the older one would give 3/3 instead of 2/3.
    derived_.sessionSetsForSavedSessionSets = {Recognised(partial, 100), Recognised(full, 100)};
    EXPECT_EQ(Label(set), "2 days ago: 2/3 repetitions of 2 exercises");
}

// A set made in the middle of a session counts only what was done once it existed, and rounds
// beyond its own never show as more than complete.
TEST_F(SavedSetLabels, OnlySessionsSinceTheSetWasMadeCount) {
    SavedExerciseSet& set = records_.AddSavedSet(100, {a, b}, 2);
    // Three rounds in the current session, newest first, one a minute.
    auto rounds = SetOf({MakeSession(a, MinutesAgo(1), 30), MakeSession(b, MinutesAgo(2), 30),
                         MakeSession(a, MinutesAgo(3), 30), MakeSession(b, MinutesAgo(4), 30),
                         MakeSession(a, MinutesAgo(5), 30), MakeSession(b, MinutesAgo(6), 30)});
    derived_.sessionSets = {rounds};
    derived_.sessionSetsForSavedSessionSets = {Recognised(rounds, 100)};
    struct Case {
        std::optional<double> madeMinutesAgo; // none: a set from an older file
        std::string text;
    };
    const Case cases[] = {
        {std::nullopt, "Today: 2/2 repetitions of 2 exercises"},
        {7, "Today: 2/2 repetitions of 2 exercises"},
        {4.5, "Today: 2/2 repetitions of 2 exercises"},
        {3.5, "Today: 3/4 exercises done."},
        {1.5, "Today: 1/4 exercises done."},
        {0.5, "Never completed: 2 repetitions of 2 exercises"},
    };
    for (const Case& c : cases) {
        set.createdSerializable = c.madeMinutesAgo ? MinutesAgo(*c.madeMinutesAgo).ToFileTimeUtc() : 0;
        EXPECT_EQ(Label(set), c.text) << "made " << c.madeMinutesAgo.value_or(-1) << " minutes ago";
    }
    // The session set that lost its older sessions is handed out as the rest only.
    set.createdSerializable = MinutesAgo(4.5).ToFileTimeUtc();
    ASSERT_NE(queries_.GetLastSessionSetForSavedExerciseSet(set), nullptr);
    EXPECT_EQ(queries_.GetLastSessionSetForSavedExerciseSet(set)->sessions.size(), 4u);
    EXPECT_EQ(queries_.GetLastSessionSetForSavedExerciseSet(100)->sessions.size(), 6u) << "as recognised";
}

// A set with one repetition is written without a fraction, as "1 repetition" rather than "1/1".
// Singular and plural are chosen separately for repetitions and exercises.
TEST_F(SavedSetLabels, SingleRepetitionSets) {
    const SavedExerciseSet& one = records_.AddSavedSet(101, {a}, 1);
    auto yesterday = SetOf({MakeSession(a, LocalTime(2026, 6, 14, 9, 0), 30)});
    // The session ended at 9:00 the day before, so it is not current and only the recognised entry
    // matters.
    derived_.sessionSets = {yesterday};
    derived_.sessionSetsForSavedSessionSets = {Recognised(yesterday, 101)};
    EXPECT_EQ(Label(one), "Yesterday: 1 repetition of 1 exercise");
    // A set never done, with no members and one repetition (the editor keeps at least one).
    EXPECT_EQ(Label(records_.AddSavedSet(102, {}, 1)), "Never completed: 1 repetition of 0 exercises");
    // A damaged file may hold 0 repetitions: plural, written plainly.
    auto& zero = records_.AddSavedSet(103, {a, b}, 0);
    // Appended behind the entry for 101, so the lookup has to pass over a set with another id to
    // find this one.
    derived_.sessionSetsForSavedSessionSets.push_back(Recognised(yesterday, 103));
    EXPECT_EQ(Label(zero), "Yesterday: 0 repetitions of 2 exercises");
}

// The same sessions give different progress depending on where the saved set stands, because steps
// that come earlier in the routine use up matching sessions first.
TEST_F(SavedSetLabels, InsideARoutineEarlierStepsCountFirst) {
    // Routine [A, S] with S = [A] played twice: the routine expands to A, A, A; S begins at 1.
    const SavedExerciseSet& s = records_.AddSavedSet(100, {a}, 2);
    // The member list mixes exercise ids and saved set ids; 100 is replaced by its own repeated
    // members when the routine is expanded.
    Routine routine;
    routine.id = 7;
    routine.exerciseIds = {a, 100};
    derived_.sessionSets = {SetOf({MakeSession(a, MinutesAgo(1), 30), MakeSession(a, MinutesAgo(2), 30)})};
    // The older session of A fills step 0 of the routine and the newer one fills step 1, the first
    // of the two steps that belong to S. That leaves S at 1/2.
    EXPECT_EQ(Label(s, 1, &routine), "Today: 1/2 exercises done.");
    // On its own the two sessions complete the set: nothing to show as progress.
    EXPECT_EQ(Label(s, -1, nullptr), "Never completed: 2 repetitions of 1 exercise");
    // A position without its routine is counted on its own rather than failing.
    EXPECT_EQ(Label(s, 1, nullptr), "Never completed: 2 repetitions of 1 exercise");
}

// Covers routines, whose label starts with the progress in the current session or with the size of
// the routine and its last completion. Exercises 1 to 5 exist for each test, so a routine can name
// them without further setup.
class RoutineLabels : public ResultLabels {
  protected:
    RoutineLabels() {
        for (int id = 1; id <= 5; ++id)
            records_.AddExercise(id, Type::EnduranceTime);
    }
    // The routine is handed straight to the label and is not stored in records_; only its members
    // are looked up there.
    static Routine MakeRoutine(int id, std::vector<int> members) {
        Routine routine;
        routine.id = id;
        routine.exerciseIds = std::move(members);
        return routine;
    }
    // For routines TotalTime controls whether the clock time of the completion is added, not a
    // duration.
    std::string Label(const Routine& routine, TotalTime total = TotalTime::Include) const {
        return text_.GetResultLabel(routine, total);
    }
};

TEST_F(RoutineLabels, ProgressThisSession) {
    const Routine routine = MakeRoutine(7, {1, 2, 3, 4, 5});
    // Current session: steps 1 and 2 done.
    derived_.sessionSets = {SetOf({MakeSession(2, MinutesAgo(1), 60), MakeSession(1, MinutesAgo(3), 60)})};
    // Session 1 ended 3 minutes ago and session 2 one minute ago, so in playing order they match
    // steps 1 and 2 of the five.
    EXPECT_EQ(Label(routine), "2/5 exercises done this session.");
    // Current session with 2 and 3 but not the first step: the routine has not moved on.
    derived_.sessionSets = {SetOf({MakeSession(3, MinutesAgo(1), 60), MakeSession(2, MinutesAgo(3), 60)})};
    // Steps are matched from the start of the routine. Without step 1 the later ones do not count,
    // progress is 0, and the label falls back to the completion text.
    EXPECT_EQ(Label(routine), "5 exercises, never completed before.");
}

TEST_F(RoutineLabels, LastCompletion) {
    const Routine one = MakeRoutine(8, {1});
    // Completed today at 11:50, current session holding all of it.
    auto today = SetOf({MakeSession(1, LocalTime(2026, 6, 15, 11, 50), 60)});
    // The session ended 10 minutes before Now() and is still current, but 1 of 1 steps is
    // complete, so no progress text is shown.
    derived_.sessionSets = {today};
    derived_.sessionSetsForRoutines = {Recognised(today, 8)};
    EXPECT_EQ(Label(one, TotalTime::Include), "1 exercise, completed today, 11:50.");
    EXPECT_EQ(Label(one, TotalTime::Omit), "1 exercise, completed today.");

    // Completed yesterday and two days ago (newest first); the session is long over.
    auto yesterday = SetOf({MakeSession(1, LocalTime(2026, 6, 14, 7, 5), 60)});
    auto before = SetOf({MakeSession(1, LocalTime(2026, 6, 13, 7, 5), 60)});
    derived_.sessionSets = {yesterday, before};
    // The newest completion comes first and is the one named; picking the second would read "2
    // days ago".
    derived_.sessionSetsForRoutines = {Recognised(yesterday, 8), Recognised(before, 8)};
    EXPECT_EQ(Label(one, TotalTime::Include), "1 exercise, completed yesterday, 7:05.");
    derived_.sessionSetsForRoutines = {Recognised(before, 8)};
    EXPECT_EQ(Label(one, TotalTime::Omit), "1 exercise, completed 2 days ago.");
    // Another routine's completion says nothing about this one.
    derived_.sessionSetsForRoutines = {Recognised(before, 9)};
    // The entry carries id 9 and the routine has id 8. Completions are matched by id, even though
    // the session in it is of the very exercise this routine contains.
    EXPECT_EQ(Label(one, TotalTime::Omit), "1 exercise, never completed before.");
}

TEST_F(RoutineLabels, OnlySessionsSinceTheRoutineWasMadeCount) {
    Routine routine = MakeRoutine(8, {2, 1});
    auto both = SetOf({MakeSession(2, MinutesAgo(1), 30), MakeSession(1, MinutesAgo(2), 30)});
    derived_.sessionSets = {both};
    derived_.sessionSetsForRoutines = {Recognised(both, 8)};
    struct Case {
        std::optional<double> madeMinutesAgo;
        std::string text;
    };
    const Case cases[] = {
        {std::nullopt, "2 exercises, completed today."},
        {2.5, "2 exercises, completed today."},
        {1.5, "1/2 exercises done this session."},
        {0.5, "2 exercises, never completed before."},
    };
    for (const Case& c : cases) {
        routine.createdSerializable = c.madeMinutesAgo ? MinutesAgo(*c.madeMinutesAgo).ToFileTimeUtc() : 0;
        EXPECT_EQ(Label(routine, TotalTime::Omit), c.text) << "made " << c.madeMinutesAgo.value_or(-1);
    }
}

// Size is counted after saved sets are unfolded: exercise 1 plus two members played twice is 1 + 2
// * 2 = 5, not the 2 entries in the member list.
TEST_F(RoutineLabels, SizeCountsTheExpandedSequence) {
    records_.AddSavedSet(100, {2, 3}, 2);
    EXPECT_EQ(Label(MakeRoutine(7, {1, 100})), "5 exercises, never completed before.");
    EXPECT_EQ(Label(MakeRoutine(7, {})), "0 exercises, never completed before.");
    // A routine with the id -1 and a name gets the same wording. The name does not appear in the
    // label.
    Routine queue = MakeRoutine(-1, {1, 2});
    queue.name = "Queue";
    EXPECT_EQ(Label(queue), "2 exercises, never completed before.");
}

} // namespace
