/*
 * Checks how calendar times are turned into FILETIME numbers and back, both in DateTime itself and
 * through the setters and getters of Session and Routine. The two records treat time zones
 * differently: a session reads its stored time as local, a routine as UTC. Most tests therefore
 * fix the process's time zone before creating values, then compare stored numbers, calendar fields
 * and durations. The last test covers the conversion to whole seconds since 1970.
 */
#include "data/DateTime.h"

#include <gtest/gtest.h>

#include "data/Routine.h"
#include "data/Session.h"
#include "store/ExerciseManager.h"
#include "support/ScopedTimeZone.h"

namespace {

constexpr int64_t kTicksPerSecond = DateTime::TicksPerSecond;
// FILETIME of 1970-01-01 00:00:00 UTC.
constexpr int64_t kUnixEpochFileTime = 116'444'736'000'000'000;

// Left-out parts default to midnight. The fraction is counted in ticks of 100 ns, so 5'000'000 is
// half a second.
DateTimeFields At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                  int64_t fraction = 0) {
    return {year, month, day, hour, minute, second, fraction};
}

// Compares field by field, so a failure shows which part is off. The kind of the value is not
// compared, and tests that care about local or UTC check it separately.
void ExpectFields(const DateTime& value, const DateTimeFields& expected) {
    const DateTimeFields f = value.Fields();
    EXPECT_EQ(f.year, expected.year);
    EXPECT_EQ(f.month, expected.month);
    EXPECT_EQ(f.day, expected.day);
    EXPECT_EQ(f.hour, expected.hour);
    EXPECT_EQ(f.minute, expected.minute);
    EXPECT_EQ(f.second, expected.second);
    EXPECT_EQ(f.fractionTicks, expected.fractionTicks);
}

TEST(DateTime, FileTimeOfKnownInstants) {
    EXPECT_EQ(DateTime::Utc(At(1970, 1, 1)).ToFileTimeUtc(), kUnixEpochFileTime);
    // FILETIME counts from the start of 1601, so that instant is 0. From there to 1970 are 134,774
    // days, or 11,644,473,600 seconds, which times ten million ticks gives the constant above.
    EXPECT_EQ(DateTime::Utc(At(1601, 1, 1)).ToFileTimeUtc(), 0);
    ExpectFields(DateTime::FromFileTimeUtc(kUnixEpochFileTime + 15 * kTicksPerSecond + 7),
                 At(1970, 1, 1, 0, 0, 15, 7));
    EXPECT_TRUE(DateTime().IsMinValue());
    ExpectFields(DateTime::MinValue(), At(1, 1, 1));
}

// Each way a value reaches FILETIME, in a zone one hour east of UTC in winter.
TEST(DateTime, ConversionTable) {
    ScopedTimeZone berlin("Europe/Berlin");
    const DateTimeFields wall = At(2024, 1, 10, 10, 0, 0);
    // The reference for the table: 10:00 read as UTC. The same wall time read in Berlin is 09:00
    // UTC, one hour less.
    const int64_t utc10 = DateTime::Utc(wall).ToFileTimeUtc();
    const int64_t hour = 3600 * kTicksPerSecond;

    struct Case {
        const char* what;
        DateTime value;
        int64_t sessionFileTime; // non-UTC taken as local
        int64_t routineFileTime; // only a local value is shifted
    };
    // The unspecified row has the tick count of 10:00 and no zone. The session takes it as Berlin
    // time and stores 09:00 UTC, while the routine stores the 10:00 unshifted.
    const Case cases[] = {
        {"utc", DateTime::Utc(wall), utc10, utc10},
        {"local", DateTime::Local(wall), utc10 - hour, utc10 - hour},
        {"unspecified", DateTime::Unspecified(DateTime::Utc(wall).InstantTicks()), utc10 - hour, utc10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        session.setStartTime(c.value);
        EXPECT_EQ(session.startTimeSerializable, c.sessionFileTime);
        Routine routine;
        routine.setLastDone(c.value);
        EXPECT_EQ(routine.lastDoneSerializable, c.routineFileTime);
    }
}

TEST(DateTime, ReadsAreLocalForSessionsAndUtcForRoutines) {
    ScopedTimeZone berlin("Europe/Berlin");
    const int64_t fileTime = DateTime::Utc(At(2024, 7, 1, 12, 0, 0)).ToFileTimeUtc();
    Session session;
    // Set directly and not through the setter, so only the conversion on reading is tested.
    session.endTimeSerializable = fileTime;
    EXPECT_EQ(session.endTime().Kind(), DateTimeKind::Local);
    ExpectFields(session.endTime(), At(2024, 7, 1, 14, 0, 0)); // summer: UTC+2
    Routine routine;
    routine.lastDoneSerializable = fileTime;
    EXPECT_EQ(routine.lastDone().Kind(), DateTimeKind::Utc);
    ExpectFields(routine.lastDone(), At(2024, 7, 1, 12, 0, 0));
}

TEST(DateTime, MovingToAnotherZoneKeepsTheInstant) {
    ScopedTimeZone zone("Europe/Berlin");
    Session session;
    session.setStartTime(DateTime::Local(At(2024, 1, 10, 10, 0, 0)));
    session.setEndTime(DateTime::Local(At(2024, 1, 10, 10, 30, 0)));
    Routine routine;
    routine.setLastDone(DateTime::Local(At(2024, 1, 10, 10, 30, 0)));
    // Both values are taken in the first zone, to be compared after the switch.
    const int64_t storedStart = session.startTimeSerializable;
    const int64_t instant = session.startTime().InstantTicks();

    ScopedTimeZone::Set("America/New_York");
    EXPECT_EQ(session.startTimeSerializable, storedStart);
    EXPECT_EQ(session.startTime().InstantTicks(), instant);
    // 10:00 in Berlin is 09:00 UTC, which is 04:00 in New York. The getter has to use the zone in
    // force at the time of the call, not the one in which the value was set.
    ExpectFields(session.startTime(), At(2024, 1, 10, 4, 0, 0));
    EXPECT_FLOAT_EQ(session.time(), 1800.0f);
    ExpectFields(routine.lastDone(), At(2024, 1, 10, 9, 30, 0));

    // Writing the value read back stores the same instant in the new zone.
    session.setStartTime(session.startTime());
    // A leftover Berlin offset on either side of this round trip would move the stored time by six
    // hours.
    EXPECT_EQ(session.startTimeSerializable, storedStart);
}

TEST(DateTime, DurationsAcrossClockChangesAreRealTime) {
    ScopedTimeZone zone("Europe/Berlin");
    // 01:30 to 03:30 on the night the clocks jump from 02:00 to 03:00: one real hour.
    Session spring;
    // 01:30 is still UTC+1 and 03:30 is already UTC+2, so the instants are 00:30 and 01:30 UTC.
    // Subtracting the wall times would give two hours.
    spring.setStartTime(DateTime::Local(At(2024, 3, 31, 1, 30, 0)));
    spring.setEndTime(DateTime::Local(At(2024, 3, 31, 3, 30, 0)));
    EXPECT_FLOAT_EQ(spring.time(), 3600.0f);
    // Lord Howe sets its clocks back by half an hour: both ends read 01:45 on the wall, yet the
    // session lasted 30 minutes.
    ScopedTimeZone::Set("Australia/Lord_Howe");
    Session autumn;
    // Given in UTC because 01:45 occurs twice that night and a local value couldn't say which one
    // is meant. The offset falls from 11 to 10.5 hours at 15:00 UTC, between the two.
    autumn.setStartTime(DateTime::Utc(At(2024, 4, 6, 14, 45, 0)));
    autumn.setEndTime(DateTime::Utc(At(2024, 4, 6, 15, 15, 0)));
    ExpectFields(autumn.startTime(), At(2024, 4, 7, 1, 45, 0));
    ExpectFields(autumn.endTime(), At(2024, 4, 7, 1, 45, 0));
    EXPECT_FLOAT_EQ(autumn.time(), 1800.0f);
    // The calendar fields are equal, so the order can only come from the instants.
    EXPECT_LT(autumn.startTime(), autumn.endTime());
}

TEST(DateTime, SessionTimeHasSubSecondPrecisionAndSign) {
    Session session;
    session.setStartTime(DateTime::Local(At(2024, 5, 1, 10, 0, 0)));
    session.setEndTime(DateTime::Local(At(2024, 5, 1, 10, 0, 1, 5'000'000)));
    EXPECT_FLOAT_EQ(session.time(), 1.5f);
    // With the ends swapped the duration turns negative; it is neither clamped to zero nor made
    // positive.
    std::swap(session.startTimeSerializable, session.endTimeSerializable);
    EXPECT_FLOAT_EQ(session.time(), -1.5f);
}

TEST(DateTime, SecondsSinceEpochRoundDown) {
    ScopedTimeZone zone("Europe/Berlin");
    struct Case {
        const char* what;
        DateTime date;
        double seconds;
    };
    // Rounding goes towards the past: half a second before 1970 gives -1, where cutting off the
    // fraction would give 0. The local rows depend on Berlin being one hour ahead, so 01:00:02
    // there is 2 seconds after the epoch.
    const Case cases[] = {
        {"1.999 s after", DateTime::Utc(At(1970, 1, 1, 0, 0, 1, 9'990'000)), 1},
        {"half a second before", DateTime::Utc(At(1969, 12, 31, 23, 59, 59, 5'000'000)), -1},
        {"59.9 s after", DateTime::Utc(At(1970, 1, 1, 0, 0, 59, 9'000'000)), 59},
        {"exactly", DateTime::Utc(At(1970, 1, 1)), 0},
        {"local instant", DateTime::Local(At(1970, 1, 1, 1, 0, 2)), 2},
        {"unspecified is local", DateTime::Unspecified(DateTime::Utc(At(1970, 1, 1, 1, 0, 3)).InstantTicks()),
         3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExerciseManager::DateToSecondsSinceEpoch(c.date), c.seconds) << c.what;
}

} // namespace
