/*
 * Turns durations, times, sessions, sets and routines into the short texts shown to the user. The
 * static formatters work from their arguments and the current time zone, while the const methods
 * also read the clock, the culture, the records and the history queries. Numbers pass from float
 * through Whole to a 64-bit integer and then through Int or TwoDigits to text, so odd values still
 * give a defined string. The result labels sit on top: they pick a wording by exercise type or by
 * progress and build it from the stopwatch, day and plural helpers. Nothing here changes what it
 * reads.
 */
#include "text/StringTools.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "analysis/HistoryQueries.h"
#include "data/Exercise.h"
#include "data/RecordLookup.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "data/SessionSet.h"
#include "platform/Culture.h"
#include "platform/Utf8.h"
#include "platform/WallClock.h"

namespace {

// Grey puts these tags into the returned string itself, so a result label holds markup as well as
// the visible words, and its length is not the visible length.
constexpr std::string_view GreyOpen = "<color=#a0a0a0ff>";
constexpr std::string_view GreyClose = "</color>";

// A whole float as an integer. Durations come from 64-bit tick counts, so they can exceed an
// int; a value beyond even 64 bits (or not a number, from corrupt data) must still not be undefined.
int64_t Whole(double value) {
    // Tested first because a comparison with NaN is false: it would pass both range checks and
    // reach the cast.
    if (std::isnan(value)) return 0;
    // The limit lies just under 2^63, about 9.22e18, so what reaches the cast below fits. The cast
    // cuts towards zero; callers floor, ceil or round beforehand to choose the direction.
    if (value >= 9.2e18) return INT64_MAX;
    if (value <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(value);
}

std::string Int(int64_t value) {
    return std::to_string(value);
}

// "{0:00}": at least two digits; a negative number keeps its sign in front ("-05").
std::string TwoDigits(int64_t value) {
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in int64_t
    // and negating it there would overflow.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

// Only exactly 1 is singular, so zero gives "0 exercises".
std::string Plural(int64_t number) {
    return number == 1 ? "" : "s";
}

std::string Grey(std::string_view text) {
    std::string out(GreyOpen);
    out += text;
    out += GreyClose;
    return out;
}

// Equal bounds collapse to one number: 8 and 12 give "8-12", 8 and 8 give "8".
std::string LowRange(int64_t low, int64_t high) {
    return low == high ? Int(high) : Int(low) + "-" + Int(high);
}

// The day texts are ASCII English ("Today", "Yesterday", "3 days ago", a clock time); no locale
// lower-cases those letters differently, so plain ASCII mapping is the locale's answer too.
std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Counts from the date's fields alone, without a zone, so neighbouring dates differ by exactly one
// even when the day between them has 23 or 25 hours.
int64_t DayNumber(const CalendarDate& date) {
    return CivilTime::TicksFromFields({date.year, date.month, date.day, 0, 0, 0, 0}) / DateTime::TicksPerDay;
}

// Negative when `to` lies before `from`; callers deal with that themselves.
double SecondsBetween(const DateTime& from, const DateTime& to) {
    return (to - from).TotalSeconds();
}

// Ties to the even neighbour, independent of the floating-point environment.
double RoundHalfToEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction < 0.5) return floor;
    if (fraction > 0.5) return floor + 1;
    // 59.5 has the odd floor 59 and goes up to 60; 60.5 has the even floor 60 and stays there.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

} // namespace

// Returns a view into the caller's text, which must outlive it. Text made up of nothing but ASCII
// white space gives an empty view.
std::string_view StringTools::Trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Adds a plain "s", so the unit has to be a word that forms its plural that way: 1 gives "1
// exercise", 3 gives "3 exercises".
std::string StringTools::Counted(int64_t count, std::string_view unit) {
    return Int(count) + " " + std::string(unit) + Plural(count);
}

std::string StringTools::GetSetSizeLabel(const SavedExerciseSet& set) {
    return Counted(set.defaultReps, "repetition") + " of " +
           Counted(static_cast<int64_t>(set.exerciseIds.size()), "exercise");
}

std::string StringTools::GetStopwatchLabel(float seconds) {
    // Minutes and seconds are worked out separately from the same float: 119 gives floor(1.98) = 1
    // and floor(59) = 59, "1:59". There is no hour field, so an hour reads "60:00".
    const float minutes = std::floor(seconds / 60.0f);
    const float secs = std::floor(std::fmod(seconds, 60.0f));
    return Int(Whole(minutes)) + ":" + TwoDigits(Whole(secs));
}

std::string StringTools::GetStopwatchLabelWithNegative(float seconds, Padding addSpaceBeforeTime) {
    const std::string pad = addSpaceBeforeTime == Padding::Spaces ? " " : "";
    // Not a number reads as zero rather than as a negative lead-in.
    if (!(seconds < 0)) return pad + GetStopwatchLabel(seconds) + pad;
    // The lead-in shows what remains, rounded up, so its last second reads -0:01 and never -0:00.
    const int64_t total = Whole(std::ceil(-seconds));
    // The total is at least 1 here, so division and remainder are both non-negative and the single
    // sign goes in front: -65.5 gives 66 and "-1:06". The sign stands where the leading pad would
    // be, which keeps the width equal to that of a padded positive time.
    return "-" + Int(total / 60) + ":" + TwoDigits(total % 60) + pad;
}

std::string StringTools::GetReadableTimeLabel(float seconds) {
    const int64_t minutes = Whole(std::floor(seconds / 60.0f));
    const int64_t secs = Whole(std::floor(std::fmod(seconds, 60.0f)));
    // A length under a minute drops the minutes field: 45.7 reads "45s" and 60 reads "1m0s". The
    // seconds are not padded in either form.
    if (minutes <= 0) return Int(secs) + "s";
    return Int(minutes) + "m" + Int(secs) + "s";
}

std::string StringTools::GetSetTotalTime(const SessionSet& set) {
    if (set.sessions.empty()) return GetStopwatchLabel(0);
    // The span from start to end includes the pauses between sessions, unlike the active time that
    // GetResultLabel adds up.
    return GetStopwatchLabel(static_cast<float>(SecondsBetween(set.startTime(), set.endTime())));
}

std::string StringTools::GetWorkoutTime(const DateTime& startTime, const DateTime& endTime,
                                        std::string_view workoutName, TotalTime includeTotalTime,
                                        SoFar includeSoFar) {
    // The narrowing to float comes before the rounding up on purpose: it absorbs a stray tick,
    // which would otherwise lift an exact 12 minutes to 13.
    const float minutes = static_cast<float>(SecondsBetween(startTime, endTime) / 60.0);
    // A length is never below zero, even for a workout whose one session ends before it starts.
    std::string text = Int(std::max<int64_t>(Whole(std::ceil(minutes)), 0)) + " minute ";
    text += workoutName;
    if (includeSoFar == SoFar::Include) text += " so far";
    if (includeTotalTime == TotalTime::Omit) return text;
    const DateTimeFields start = startTime.ToLocalTime().Fields();
    const DateTimeFields end = endTime.ToLocalTime().Fields();
    // The clock text shows hours and minutes only, so equal fields would print the same time
    // twice. The date is not compared, so an end exactly a day later also reads "at".
    if (start.hour == end.hour && start.minute == end.minute)
        return text + " at " + FormatClockTime(startTime);
    return text + ", from " + FormatClockTime(startTime) + " to " + FormatClockTime(endTime);
}

// Walks the pattern once from left to right. Quoted stretches and escaped characters are copied,
// runs of H, h, m or s become the local time's fields, and other characters are copied as they
// are.
std::string StringTools::FormatTime(const DateTime& time, std::string_view pattern) {
    const DateTimeFields fields = time.ToLocalTime().Fields();
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const size_t close = pattern.find(c, i + 1);
            // Without a closing quote the rest of the pattern is literal; i then moves past the
            // end and the loop stops.
            const size_t end = close == std::string_view::npos ? pattern.size() : close;
            out += pattern.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // A backslash at the very end has nothing to shield, fails this test and is copied as an
        // ordinary character further down.
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        // The fields are never negative, so -1 can mark a character that is not a field letter.
        int value = -1;
        switch (c) {
        case 'H':
            value = fields.hour;
            break;
        case 'h':
            // Hours 0 and 12 both read 12 on a twelve-hour dial; 13 reads 1.
            value = fields.hour % 12 == 0 ? 12 : fields.hour % 12;
            break;
        case 'm':
            value = fields.minute;
            break;
        case 's':
            value = fields.second;
            break;
        default:
            break;
        }
        if (value < 0) {
            out += c;
            ++i;
            continue;
        }
        // A run of two or more letters gives two digits, and the whole run is consumed, so "HHH"
        // prints the hour once.
        out += run >= 2 ? TwoDigits(value) : Int(value);
        i += run;
    }
    return out;
}

std::string StringTools::FormatClockTime(const DateTime& time) {
    return FormatTime(time, clockTimeFormat);
}

std::string StringTools::GetDaysAgo(const SessionSet* set, TimeOfDay includeTime) const {
    // Has to come before endTime is read, since a set without sessions has no newest one to take
    // it from.
    if (!set || set->sessions.empty()) return "Unknown time";
    return GetDaysAgo(set->endTime(), includeTime);
}

std::string StringTools::GetDaysAgo(const DateTime& time, TimeOfDay includeTime) const {
    // Both sides become day numbers in the current zone, so the midnights passed count and not the
    // hours: 23:59 seen from 0:01 is a difference of 1, "Yesterday". A later date gives a negative
    // count.
    const int64_t today = DayNumber(DateTime::Now(clock_).Date());
    const int64_t day = DayNumber(time.ToLocalTime().Date());
    std::string text;
    if (day == today)
        text = "Today";
    else if (day == today - 1)
        text = "Yesterday";
    else
        text = Int(today - day) + " days ago";
    if (includeTime == TimeOfDay::Omit) return text;
    return text + ", " + FormatClockTime(time);
}

std::string StringTools::FirstLetterToUpper(std::string_view str) const {
    // Characters are code points: a name starting with "é" must not be cut inside its bytes.
    const Utf8::CodePoint first = Utf8::Next(str, 0);
    // An ill-formed first byte is left alone: case mapping would replace it, and the name is the
    // user's text.
    if (str.empty() || !first.wellFormed) return std::string(str);
    // With a single code point there is no rest to append, so the whole text is mapped.
    if (first.end == str.size()) return culture_.ToUpper(str);
    // The mapped part may be longer than the original ("ß" becomes "SS"), so the rest is cut at
    // first.end of the source and appended byte for byte.
    return culture_.ToUpper(str.substr(0, first.end)) + std::string(str.substr(first.end));
}

// The text for one session, which the set overload also uses when it holds just one. includeTotal
// makes a difference only for EnduranceCount, where it adds the time taken. An exercise that the
// records do not know gives an empty text.
std::string StringTools::GetResultLabel(const Session& session, TotalTime includeTotal) const {
    const Exercise* exercise = records_.GetExercise(session.exerciseId);
    if (!exercise) return "";
    switch (exercise->type) {
    case Exercise::ExerciseType::EnduranceTime:
    case Exercise::ExerciseType::PracticeTime:
    case Exercise::ExerciseType::ConsistencyTime:
        return GetStopwatchLabel(session.time());
    case Exercise::ExerciseType::EnduranceCount:
        if (includeTotal == TotalTime::Omit) return Int(session.repetitions);
        return Int(session.repetitions) + " " + Grey("rep" + Plural(session.repetitions) + " in") + " " +
               GetStopwatchLabel(session.time());
    case Exercise::ExerciseType::StretchCount:
        return Int(session.repetitions) + " " + Grey("rep" + Plural(session.repetitions));
    case Exercise::ExerciseType::EnduranceAmount:
        // The suffix follows the amount directly, so a space between them has to be part of the
        // suffix: 8 repetitions, amount 20 and suffix "kg" show as "8x 20kg".
        return Int(session.repetitions) + Grey("x") + " " + Int(session.amount) + exercise->amountSuffix;
    }
    return "";
}

std::string StringTools::GetResultLabel(const SessionSet* set, TotalTime includeTotal) const {
    // The checks run in order: no sessions gives "-", one session gets the single-session text,
    // and a set that mixes exercises has no common unit to sum in. The code below can therefore
    // count on at least two sessions.
    if (!set || set->sessions.empty()) return "-";
    if (set->sessions.size() == 1) return GetResultLabel(*set->sessions.front(), includeTotal);
    if (set->exerciseIds.size() > 1) return "invalid";
    const Exercise* exercise =
        set->exerciseIds.empty() ? nullptr : records_.GetExercise(set->exerciseIds.front());
    if (!exercise) return "";

    const auto count = static_cast<int64_t>(set->sessions.size());
    // Sums in 64 bits: a damaged file may hold repetition counts whose int sum would overflow.
    int64_t totalRepetitions = 0;
    // Each bound starts at the opposite extreme, so the first session replaces it. This relies on
    // the set not being empty.
    int64_t lowRepetitions = INT64_MAX, highRepetitions = INT64_MIN;
    int64_t lowAmount = INT64_MAX, highAmount = INT64_MIN;
    float active = 0; // added up in float, one session after the other
    float shortest = INFINITY, longest = -INFINITY;
    for (const auto& session : set->sessions) {
        const float time = session->time();
        totalRepetitions += session->repetitions;
        lowRepetitions = std::min<int64_t>(lowRepetitions, session->repetitions);
        highRepetitions = std::max<int64_t>(highRepetitions, session->repetitions);
        lowAmount = std::min<int64_t>(lowAmount, session->amount);
        highAmount = std::max<int64_t>(highAmount, session->amount);
        // A session that ends before it starts has a negative time; its size is added, so it does
        // not shorten the sum. shortest and longest keep the sign.
        active += std::fabs(time);
        shortest = std::min(shortest, time);
        longest = std::max(longest, time);
    }

    switch (exercise->type) {
    case Exercise::ExerciseType::EnduranceTime:
        if (includeTotal == TotalTime::Omit) return GetStopwatchLabel(active);
        // The first time is the sum of the sessions, the second the span with pauses: two
        // one-minute sessions within five minutes read "2:00 in 5:00".
        return GetStopwatchLabel(active) + " " + Grey("in") + " " + GetSetTotalTime(*set);
    case Exercise::ExerciseType::EnduranceCount:
        if (includeTotal == TotalTime::Omit)
            return Int(totalRepetitions) + " " + Grey("rep" + Plural(totalRepetitions));
        return Int(totalRepetitions) + " " + Grey("rep" + Plural(totalRepetitions) + " in") + " " +
               GetSetTotalTime(*set);
    case Exercise::ExerciseType::StretchCount:
        // The number of sessions comes first, then the range of repetitions: three sessions of 8,
        // 10 and 12 read "3x 8-12 reps". The plural follows the highest count.
        return Int(count) + Grey("x") + " " + LowRange(lowRepetitions, highRepetitions) + " " +
               Grey("rep" + Plural(highRepetitions));
    case Exercise::ExerciseType::PracticeTime:
        return GetStopwatchLabel(active);
    case Exercise::ExerciseType::ConsistencyTime: {
        // A count-down always runs about as long as its timer; compare whole seconds so that frame
        // jitter around the end does not show up as a range.
        const bool same = RoundHalfToEven(shortest) == RoundHalfToEven(longest);
        const std::string timeText = same ? GetStopwatchLabel(longest)
                                          : GetStopwatchLabel(shortest) + "-" + GetStopwatchLabel(longest);
        return Int(count) + Grey("x") + " " + timeText;
    }
    case Exercise::ExerciseType::EnduranceAmount:
        // Repetitions are summed over the sessions while amounts show as a range: 10 at 20 and 10
        // at 25 with suffix "kg" read "20x 20-25kg".
        return Int(totalRepetitions) + Grey("x") + " " + LowRange(lowAmount, highAmount) +
               exercise->amountSuffix;
    }
    return "";
}

// Tries three texts in turn: progress in the current session, the last completed round, and never
// completed. A position of -1 means the set is not looked at as part of a routine.
std::string StringTools::GetResultLabel(const SavedExerciseSet& ses, int listPositionInRoutine,
                                        const Routine* routine) const {
    const auto members = static_cast<int64_t>(ses.exerciseIds.size());
    if (const auto current = queries_.GetSessionSetCurrentSession()) {
        // A position without its routine can only be counted on its own.
        const int done = listPositionInRoutine == -1 || !routine
                             ? queries_.GetOverallProgress(ses)
                             : queries_.GetProgressInRoutine(ses, listPositionInRoutine, *routine);
        const int steps = ses.ExerciseCount();
        // Progress shows only while the set is partly done, such as "2/6 exercises done.". With
        // nothing done, or with done equal to the steps, control falls through to the completed
        // texts below.
        if (done >= 1 && done != steps)
            return GetDaysAgo(current.get(), TimeOfDay::Omit) + ": " + Int(done) + "/" + Int(steps) +
                   " exercise" + Plural(steps) + " done.";
    }
    const std::string tail =
        " repetition" + Plural(ses.defaultReps) + " of " + Int(members) + " exercise" + Plural(members);
    // From two rounds on the text shows a fraction, capped at the goal: 5 rounds of a 3-round set
    // read "3/3 repetitions". A one-round set shows just its number.
    if (const auto last = queries_.GetLastSessionSetForSavedExerciseSet(ses)) {
        // Rounds beyond the set's own do not make it more than complete.
        const std::string repetitions =
            ses.defaultReps >= 2 ? Int(std::min(queries_.GetRepetitionCount(*last, ses), ses.defaultReps)) +
                                       "/" + Int(ses.defaultReps)
                                 : Int(ses.defaultReps);
        return GetDaysAgo(last.get(), TimeOfDay::Omit) + ": " + repetitions + tail;
    }
    return "Never completed: " + Int(ses.defaultReps) + tail;
}

// Follows the same order as the saved-set label: unfinished progress in the current session first,
// then the last completion, then never completed.
std::string StringTools::GetResultLabel(const Routine& routine, TotalTime includeTotal) const {
    if (queries_.GetSessionSetCurrentSession()) {
        const int next = queries_.GetContinuousNext(routine);
        const int steps = routine.ExerciseCount(records_);
        if (next >= 1 && next != steps)
            return Int(next) + "/" + Int(steps) + " exercise" + Plural(steps) + " done this session.";
    }
    const int64_t length = routine.Expansion(records_).Length();
    std::string text = Int(length) + " exercise" + Plural(length);
    if (const auto last = queries_.GetLastSessionSetForRoutine(routine)) {
        // TotalTime here decides whether the clock time follows the day, not whether a duration is
        // shown.
        const TimeOfDay time = includeTotal == TotalTime::Include ? TimeOfDay::Include : TimeOfDay::Omit;
        // The day text lands in the middle of a sentence, so its capital has to go: "completed
        // yesterday, 18:05.".
        return text + ", completed " + AsciiLower(GetDaysAgo(last.get(), time)) + ".";
    }
    return text + ", never completed before.";
}

std::string StringTools::GetChartValueLabel(ProgressMeasure measure, double value) {
    // Rounded before the unit is chosen, so 3599.6 counts as 3600 and reads "1h" instead of a
    // stopwatch time.
    const int64_t whole = Whole(std::round(value));
    if (measure != ProgressMeasure::Time) return Int(whole);
    if (whole < 3600) return GetStopwatchLabel(static_cast<float>(whole));
    const int64_t minutes = whole / 60;
    const int64_t hours = minutes / 60;
    // From an hour up the seconds are dropped: 3725 is 62 minutes and reads "1h2m", while 7200
    // reads "2h".
    return minutes % 60 == 0 ? Int(hours) + "h" : Int(hours) + "h" + Int(minutes % 60) + "m";
}

std::string StringTools::GetChartUnit(ProgressMeasure measure, const Exercise& exercise) {
    switch (measure) {
    case ProgressMeasure::Time:
        return "time";
    case ProgressMeasure::Repetitions:
        return "reps";
    case ProgressMeasure::Amount:
        return "reps \u00d7 " +
               (exercise.amountSuffix.empty() ? std::string("amount") : exercise.amountSuffix);
    }
    return {};
}

std::string StringTools::GetChartDateLabel(const DateTime& time, ChartDateStep step) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const DateTimeFields fields = time.ToLocalTime().Fields();
    // The clamp keeps the index inside the twelve names whatever the month field holds.
    const char* month = months[std::clamp(fields.month, 1, 12) - 1];
    switch (step) {
    case ChartDateStep::Day:
        return Int(fields.day) + " " + month;
    case ChartDateStep::Month:
        // January carries the year instead of its name, so a row of months reads Nov, Dec, 2026,
        // Feb and shows where the year turns.
        return fields.month == 1 ? Int(fields.year) : std::string(month);
    case ChartDateStep::Year:
        return Int(fields.year);
    }
    return {};
}
