/*
 * Pins the exact wording of the durations, clock times, workout lengths, day distances and
 * capitalised names that StringTools produces. Table tests run inputs against expected strings and
 * print the failing case's input or text. The static formatters are called directly, with a
 * ScopedTimeZone set first where clock times matter. Tests that need a clock or a culture use a
 * fixture that wires a StringTools to a settable clock and an English culture, so a test sets the
 * clock and then reads a label. Local times are resolved in the zone in force, so the zone has to
 * be set before a time is built.
 */
#include "text/StringTools.h"

#include <cmath>
#include <limits>
#include <regex>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "analysis/DerivedHistory.h"
#include "analysis/HistoryQueries.h"
#include "data/SessionSet.h"
#include "platform/headless/ManualClock.h"
#include "platform/icu/IcuCulture.h"
#include "support/HeldSessions.h"

namespace {

using Padding = StringTools::Padding;
using TimeOfDay = StringTools::TimeOfDay;
using TotalTime = StringTools::TotalTime;
using SoFar = StringTools::SoFar;

// Row of the two tables whose input is a plain float; the tables with other inputs declare their
// own Case.
struct SecondsCase {
    float seconds;
    const char* text;
};

TEST(StringToolsStopwatch, MinutesAndSecondsWithoutHours) {
    // 65.9 gives floor(65.9 / 60) = 1 minute and floor(5.9) = 5 seconds, so fractions are cut, not
    // rounded. Minutes run on past 59 because there is no hour field. For -65 the floor gives -2
    // and the remainder keeps its sign as -5, hence "-2:-05".
    const SecondsCase cases[] = {
        {0.0f, "0:00"},
        {65.9f, "1:05"},
        {600.0f, "10:00"},
        {3600.0f, "60:00"},
        {59.99f, "0:59"},
        {0.5f, "0:00"},
        {119.0f, "1:59"},
        {6000.0f, "100:00"},
        // Only a session that ends before it starts is negative; the fields follow floor and the
        // dividend-signed remainder as they fall.
        {-5.0f, "-1:-05"},
        {-60.0f, "-1:00"},
        {-65.0f, "-2:-05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTools::GetStopwatchLabel(c.seconds), c.text) << c.seconds;
}

TEST(StringToolsStopwatch, DurationsBeyondAnIntStillCountMinutes) {
    // A damaged session spanning millennia: 2^37 seconds. The minutes exceed a 32-bit int and are
    // computed in float (spacing 256 at that size), the seconds exactly.
    EXPECT_EQ(StringTools::GetStopwatchLabel(137438953472.0f), "2290649344:32");
    // Checks the form and not the digits: a possibly negative minute count, then exactly two
    // second digits. Infinity saturates to the largest 64-bit minute count, and its remainder is
    // not a number, which reads as 00.
    const std::regex shape(R"(-?\d+:-?\d\d)");
    for (float odd : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max()}) {
        EXPECT_TRUE(std::regex_match(StringTools::GetStopwatchLabel(odd), shape)) << odd;
        EXPECT_FALSE(StringTools::GetStopwatchLabelWithNegative(odd, Padding::None).empty()) << odd;
        EXPECT_FALSE(StringTools::GetReadableTimeLabel(odd).empty()) << odd;
    }
}

TEST(StringToolsStopwatch, NegativeValuesCountDownInWholeSeconds) {
    struct Case {
        float seconds;
        Padding pad;
        const char* text;
    };
    // Below zero the size is rounded up before it is split: -59.5 becomes 60 and reads "-1:00",
    // -65.5 becomes 66 and reads "-1:06". Zero and above are cut as in the plain label. -0.0 does
    // not compare below zero, so it gets no minus sign.
    const Case cases[] = {
        {5.0f, Padding::Spaces, " 0:05 "},  {-5.0f, Padding::Spaces, "-0:05 "},
        {5.0f, Padding::None, "0:05"},      {-5.0f, Padding::None, "-0:05"},
        {0.0f, Padding::Spaces, " 0:00 "},  {-0.0f, Padding::None, "0:00"},
        {-0.2f, Padding::None, "-0:01"},    {-59.5f, Padding::None, "-1:00"},
        {-60.0f, Padding::None, "-1:00"},   {-65.5f, Padding::None, "-1:06"},
        {-119.5f, Padding::None, "-2:00"},  {-10.0f, Padding::None, "-0:10"},
        {-9.01f, Padding::None, "-0:10"},   {-600.0f, Padding::Spaces, "-10:00 "},
        {65.9f, Padding::Spaces, " 1:05 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTools::GetStopwatchLabelWithNegative(c.seconds, c.pad), c.text) << c.seconds;
}

TEST(StringToolsStopwatch, PaddedCounterKeepsItsWidthWhenTheLeadInEnds) {
    // The minus sign takes the place of the leading space, so "-0:01 " and " 0:00 " are both six
    // characters and the counter does not jump when it passes zero.
    const std::string during = StringTools::GetStopwatchLabelWithNegative(-0.4f, Padding::Spaces);
    const std::string after = StringTools::GetStopwatchLabelWithNegative(0.0f, Padding::Spaces);
    EXPECT_EQ(during, "-0:01 ");
    EXPECT_EQ(during.size(), after.size());
}

TEST(StringToolsStopwatch, ReadableLabel) {
    const SecondsCase cases[] = {
        {45.7f, "45s"},
        {60.0f, "1m0s"},
        {125.0f, "2m5s"},
        {0.0f, "0s"},
        {59.9f, "59s"},
        {3600.0f, "60m0s"},
        // Negative minutes count as "no minutes".
        {-5.0f, "-5s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTools::GetReadableTimeLabel(c.seconds), c.text) << c.seconds;
}

TEST(StringToolsClockTime, PatternFields) {
    // Set before the table is built, because LocalTime resolves its fields in the zone in force at
    // that moment.
    ScopedTimeZone zone("UTC0");
    struct Case {
        DateTime time;
        const char* pattern;
        const char* text;
    };
    // A single letter prints without padding and a double one with two digits; h maps hour 0 to 12
    // and 13 to 1. Quotes and a backslash make an h literal: in "H\\hmm" the pattern holds one
    // backslash, which shields only the h after it.
    const Case cases[] = {
        {LocalTime(2026, 6, 15, 9, 5, 7), "H:mm", "9:05"},
        {LocalTime(2026, 6, 15, 18, 5), "H:mm", "18:05"},
        {LocalTime(2026, 6, 15, 0, 0), "H:mm", "0:00"},
        {LocalTime(2026, 6, 15, 23, 59, 59), "H:mm", "23:59"},
        {LocalTime(2026, 6, 15, 9, 5, 7), "HH:mm:ss", "09:05:07"},
        {LocalTime(2026, 6, 15, 13, 5), "h:mm", "1:05"},
        {LocalTime(2026, 6, 15, 0, 30), "hh:mm", "12:30"},
        {LocalTime(2026, 6, 15, 9, 5), "H 'h' mm", "9 h 05"},
        {LocalTime(2026, 6, 15, 9, 5), "H\\hmm", "9h05"},
        {LocalTime(2026, 6, 15, 9, 5), "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTools::FormatTime(c.time, c.pattern), c.text) << c.pattern;
    EXPECT_EQ(StringTools::FormatClockTime(LocalTime(2026, 6, 15, 7, 3)), "7:03");
}

TEST(StringToolsClockTime, ShowsTheInstantInTheCurrentZone) {
    // A January date, so the second zone below is on its winter time, one hour ahead of UTC. In a
    // POSIX rule the offset is counted westwards, which is why "CET-1" means UTC+1.
    const DateTime instant = DateTime::FromUtcTicks(CivilTime::TicksFromFields({2026, 1, 10, 17, 45, 0, 0}));
    {
        ScopedTimeZone zone("UTC0");
        EXPECT_EQ(StringTools::FormatClockTime(instant), "17:45");
    }
    {
        ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        EXPECT_EQ(StringTools::FormatClockTime(instant), "18:45");
        // A time that is already local must not be shifted a second time when the formatter
        // converts it.
        EXPECT_EQ(StringTools::FormatClockTime(instant.ToLocalTime()), "18:45");
    }
}

TEST(StringToolsWorkoutTime, MinutesRoundUpAndClockTimes) {
    ScopedTimeZone zone("UTC0");
    const DateTime start = LocalTime(2026, 6, 15, 9, 5);
    struct Case {
        double seconds;
        const char* name;
        TotalTime total;
        SoFar soFar;
        const char* text;
    };
    // The length rounds up while the clock times are cut to the minute, so the two can differ: 70
    // seconds is a "2 minute workout" although it runs from 9:05 to 9:06. When start and end show
    // the same hour and minute, one "at" time replaces the range.
    const Case cases[] = {
        {40, "workout", TotalTime::Include, SoFar::Omit, "1 minute workout at 9:05"},
        {0, "workout", TotalTime::Include, SoFar::Omit, "0 minute workout at 9:05"},
        {12 * 60 + 10, "workout", TotalTime::Include, SoFar::Omit, "13 minute workout, from 9:05 to 9:17"},
        {12 * 60 + 10, "workout", TotalTime::Omit, SoFar::Include, "13 minute workout so far"},
        {12 * 60 + 10, "set", TotalTime::Include, SoFar::Include, "13 minute set so far, from 9:05 to 9:17"},
        {45, "routine", TotalTime::Omit, SoFar::Omit, "1 minute routine"},
        {12 * 60, "workout", TotalTime::Omit, SoFar::Omit, "12 minute workout"},
        {70, "workout", TotalTime::Include, SoFar::Omit, "2 minute workout, from 9:05 to 9:06"},
        // Only hour and minute are compared: a day later at the same minute reads "at".
        {24 * 3600 + 30, "workout", TotalTime::Include, SoFar::Omit, "1441 minute workout at 9:05"},
        // An end before the start is no length at all, never a negative one.
        {-30, "workout", TotalTime::Omit, SoFar::Omit, "0 minute workout"},
        {-90, "workout", TotalTime::Omit, SoFar::Omit, "0 minute workout"},
        {-3600, "workout", TotalTime::Omit, SoFar::Include, "0 minute workout so far"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTools::GetWorkoutTime(start, start + TimeSpan::FromSeconds(c.seconds), c.name,
                                              c.total, c.soFar),
                  c.text)
            << c.seconds;
}

TEST(StringToolsWorkoutTime, MinutesAreNarrowedToFloatBeforeRoundingUp) {
    // 12 minutes and 100 ns is 12.0000000014 minutes, exactly 12 once narrowed to float.
    ScopedTimeZone zone("UTC0");
    const DateTime start = LocalTime(2026, 6, 15, 9, 5);
    // One tick past twelve minutes. Rounding up in double would turn that single tick into a
    // thirteenth minute.
    const DateTime end = start + TimeSpan{12 * 60 * TimeSpan::TicksPerSecond + 1};
    EXPECT_EQ(StringTools::GetWorkoutTime(start, end, "workout", TotalTime::Omit, SoFar::Omit),
              "12 minute workout");
}

TEST(StringToolsWorkoutTime, AcrossTheSpringClockChangeCountsRealMinutes) {
    // Clocks jump from 2:00 to 3:00 on 2026-03-29: 1:50 to 3:10 on the wall is 20 minutes.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const DateTime start = LocalTime(2026, 3, 29, 1, 50);
    // 1:50 is still winter time, 0:50 UTC; twenty minutes later it is 1:10 UTC, which summer time
    // shows as 3:10.
    const DateTime end = start + TimeSpan::FromMinutes(20);
    EXPECT_EQ(StringTools::GetWorkoutTime(start, end, "workout", TotalTime::Include, SoFar::Omit),
              "20 minute workout, from 1:50 to 3:10");
}

// Members are built in the order they are declared. The zone comes first, so it is in force while
// the rest is built and is restored last. The clock, culture, records and queries stand above
// text_, which is constructed from them; a new member that queries_ or text_ needs must go above
// it too.
class StringToolsDays : public ::testing::Test {
  protected:
    StringToolsDays() : zone_("CET-1CEST,M3.5.0,M10.5.0/3") {}

    // Takes the present as a local wall-clock time and hands the clock its UTC instant, so tests
    // can state "now" in the fixture's zone.
    void SetNow(const DateTime& now) { clock_.SetUtcTicks(now.InstantTicks()); }
    std::string DaysAgo(const DateTime& time, TimeOfDay includeTime = TimeOfDay::Omit) const {
        return text_.GetDaysAgo(time, includeTime);
    }

    ScopedTimeZone zone_;
    ManualClock clock_;
    IcuCulture culture_{"en_US"};
    RecordTable records_;
    HeldSessions held_;
    // The tests put nothing into derived_, sessions_ or records_: the texts checked here depend on
    // the clock, the zone, the culture and the set passed in.
    DerivedHistory derived_;
    std::vector<std::shared_ptr<Session>> sessions_;
    HistoryQueries queries_{derived_, sessions_, records_, clock_};
    StringTools text_{clock_, culture_, records_, queries_};
};

TEST_F(StringToolsDays, CalendarDaysNotHoursDecide) {
    // One minute past midnight, so 23:59 on the 14th is two minutes ago and still has to read
    // "Yesterday".
    SetNow(LocalTime(2026, 6, 15, 0, 1));
    struct Case {
        DateTime time;
        const char* text;
    };
    const Case cases[] = {
        {LocalTime(2026, 6, 15, 0, 0), "Today"},
        {LocalTime(2026, 6, 15, 23, 59), "Today"},
        {LocalTime(2026, 6, 14, 23, 59), "Yesterday"},
        {LocalTime(2026, 6, 14, 0, 0), "Yesterday"},
        {LocalTime(2026, 6, 13, 23, 59), "2 days ago"},
        {LocalTime(2026, 5, 15, 12, 0), "31 days ago"},
        {LocalTime(2025, 6, 15, 12, 0), "365 days ago"},
        // A date after today (a clock set back) counts backwards.
        {LocalTime(2026, 6, 16, 8, 0), "-1 days ago"},
        {LocalTime(2026, 6, 18, 8, 0), "-3 days ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysAgo(c.time), c.text) << c.text;
}

TEST_F(StringToolsDays, WithTheClockTime) {
    SetNow(LocalTime(2026, 6, 15, 0, 1));
    EXPECT_EQ(DaysAgo(LocalTime(2026, 6, 14, 18, 5), TimeOfDay::Include), "Yesterday, 18:05");
    EXPECT_EQ(DaysAgo(LocalTime(2026, 6, 15, 0, 0), TimeOfDay::Include), "Today, 0:00");
    EXPECT_EQ(DaysAgo(LocalTime(2026, 6, 11, 9, 7), TimeOfDay::Include), "4 days ago, 9:07");
}

TEST_F(StringToolsDays, ShortDayOfTheClockChangeStillCountsAsOneDay) {
    // 2026-03-29 has 23 hours: from 00:45 on the 28th to 00:30 on the 30th is under 48 hours of
    // real time, yet two calendar days.
    SetNow(LocalTime(2026, 3, 30, 0, 30));
    EXPECT_EQ(DaysAgo(LocalTime(2026, 3, 28, 0, 45)), "2 days ago");
    EXPECT_EQ(DaysAgo(LocalTime(2026, 3, 29, 0, 45)), "Yesterday");
    // And the long autumn day.
    SetNow(LocalTime(2026, 10, 26, 23, 30));
    // That Sunday has 25 hours, so 48 hours and 15 minutes of real time have passed, yet the dates
    // are one day apart.
    EXPECT_EQ(DaysAgo(LocalTime(2026, 10, 25, 0, 15)), "Yesterday");
}

TEST_F(StringToolsDays, TheDayIsTheOneOfTheCurrentZone) {
    // 23:30 UTC on the 14th is already the 15th in Tokyo.
    const DateTime instant = DateTime::FromUtcTicks(CivilTime::TicksFromFields({2026, 6, 14, 23, 30, 0, 0}));
    // 10:00 UTC is 19:00 in Tokyo, the 15th in both zones. Today therefore stays the same below
    // and only the day of the instant moves.
    clock_.SetUtcTicks(CivilTime::TicksFromFields({2026, 6, 15, 10, 0, 0, 0}));
    {
        ScopedTimeZone utc("UTC0");
        EXPECT_EQ(DaysAgo(instant, TimeOfDay::Include), "Yesterday, 23:30");
    }
    {
        ScopedTimeZone tokyo("JST-9");
        EXPECT_EQ(DaysAgo(instant, TimeOfDay::Include), "Today, 8:30");
    }
}

TEST_F(StringToolsDays, SetUsesTheEndOfItsNewestSession) {
    SetNow(LocalTime(2026, 6, 15, 0, 20));
    // nullptr selects the overload that takes a set; a missing set and an empty one read alike.
    EXPECT_EQ(text_.GetDaysAgo(nullptr, TimeOfDay::Include), "Unknown time");
    SessionSet empty;
    EXPECT_EQ(text_.GetDaysAgo(&empty, TimeOfDay::Omit), "Unknown time");

    // Newest first: one session ending just after midnight, one ending late the evening before.
    SessionSet acrossMidnight;
    // MakeSession takes the end and then the length, so this one runs from 0:03 to 0:05. Its end,
    // not that of the older session, decides both the day and the clock time.
    acrossMidnight.AddSession(held_.Hold(MakeSession(1, LocalTime(2026, 6, 15, 0, 5), 120)));
    acrossMidnight.AddSession(held_.Hold(MakeSession(1, LocalTime(2026, 6, 14, 23, 55), 120)));
    EXPECT_EQ(text_.GetDaysAgo(&acrossMidnight, TimeOfDay::Include), "Today, 0:05");
}

TEST_F(StringToolsDays, SetTotalTimeRunsFromOldestStartToNewestEnd) {
    SessionSet set;
    // The sessions run 10:04 to 10:05 and 10:00 to 10:01. The pause between them counts, which
    // gives five minutes and not two.
    set.AddSession(held_.Hold(MakeSession(1, LocalTime(2026, 6, 15, 10, 5), 60)));
    set.AddSession(held_.Hold(MakeSession(1, LocalTime(2026, 6, 15, 10, 1), 60)));
    EXPECT_EQ(StringTools::GetSetTotalTime(set), "5:00");
    SessionSet single;
    single.AddSession(held_.Hold(MakeSession(1, LocalTime(2026, 6, 15, 10, 5), 75.5)));
    EXPECT_EQ(StringTools::GetSetTotalTime(single), "1:15");
    SessionSet empty;
    EXPECT_EQ(StringTools::GetSetTotalTime(empty), "0:00");
}

TEST_F(StringToolsDays, SetTotalTimeAcrossTheClockChangeIsRealTime) {
    SessionSet set;
    // 3:05 in summer time is 1:05 UTC, and the older session starts at 1:55 in winter time, 0:55
    // UTC.
    set.AddSession(held_.Hold(MakeSession(1, LocalTime(2026, 3, 29, 3, 5), 60)));
    set.AddSession(held_.Hold(MakeSession(1, LocalTime(2026, 3, 29, 1, 56), 60)));
    // 1:55 to 3:05 on the wall, 10 minutes in reality.
    EXPECT_EQ(StringTools::GetSetTotalTime(set), "10:00");
}

TEST_F(StringToolsDays, FirstLetterToUpper) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The first character may take several bytes ("é") or grow when upper-cased ("ß" to "SS"). A
    // stray \xff survives both in front and behind. Its literal is split because a hex escape
    // would otherwise swallow the a, b and c as further digits.
    const Case cases[] = {
        {"routine", "Routine"},
        {"a", "A"},
        {"", ""},
        {"Set", "Set"},
        {"1st set", "1st set"},
        {"ébauche", "Ébauche"},
        {"é", "É"},
        {"ß", "SS"},
        {"ßa", "SSa"},
        {"x y", "X y"},
        {"\xff"
         "abc",
         "\xff"
         "abc"},
        {"a\xff", "A\xff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_.FirstLetterToUpper(c.in), c.out) << c.in;
}

TEST_F(StringToolsDays, FirstLetterToUpperFollowsTheCulture) {
    IcuCulture turkish("tr_TR.UTF-8");
    StringTools text(clock_, turkish, records_, queries_);
    EXPECT_EQ(text.FirstLetterToUpper("istanbul"), "\xC4\xB0stanbul");
    EXPECT_EQ(text_.FirstLetterToUpper("istanbul"), "Istanbul");
}

} // namespace
