#pragma once

// Every time, date and result text the app shows.
//
// Durations, clock times and relative days are built from the instants and the device's local
// time; result texts add what the history says about an exercise, a saved set or a routine.
// Texts may carry rich-text colour tags ("<color=#a0a0a0ff>" ... "</color>"): they are part of
// the text, drawn by the label. The helpers that need no clock, culture or history are static;
// the rest read the references given at construction at the moment of the call and keep no
// state. Nothing here knows about widgets.
#include <string>
#include <string_view>

#include "analysis/ProgressSeries.h"
#include "data/DateTime.h"

class Culture;
class Exercise;
class HistoryQueries;
class RecordLookup;
class Routine;
class SavedExerciseSet;
class Session;
class SessionSet;
class WallClock;

class StringTools {
  public:
    enum class Padding { None, Spaces };
    enum class TimeOfDay { Omit, Include };
    enum class TotalTime { Omit, Include };
    enum class SoFar { Omit, Include };

    StringTools(const WallClock& clock, const Culture& culture, const RecordLookup& records,
                const HistoryQueries& queries)
        : clock_(clock), culture_(culture), records_(records), queries_(queries) {}

    // The text without white space at either end.
    static std::string_view Trimmed(std::string_view text);
    // "1 exercise", "0 exercises", "3 repetitions".
    static std::string Counted(int64_t count, std::string_view unit);
    // A saved set's size: "3 repetitions of 2 exercises".
    static std::string GetSetSizeLabel(const SavedExerciseSet& set);
    // Minutes and seconds, "m:ss"; no hour field, fractions dropped.
    static std::string GetStopwatchLabel(float seconds);
    // The running counter: a lead-in counts down as "-m:ss" with the seconds rounded up; with
    // padding the minus sign takes the place of the leading space so the width stays put.
    static std::string GetStopwatchLabelWithNegative(float seconds, Padding addSpaceBeforeTime);
    // "45s", "2m5s".
    static std::string GetReadableTimeLabel(float seconds);
    // From the start of the set's oldest session to the end of its newest, breaks included.
    static std::string GetSetTotalTime(const SessionSet& set);
    // "13 minute workout so far", "1 minute workout at 9:05", "13 minute set, from 9:05 to 9:17".
    static std::string GetWorkoutTime(const DateTime& startTime, const DateTime& endTime,
                                      std::string_view workoutName, TotalTime includeTotalTime,
                                      SoFar includeSoFar);
    // A local clock time written with a pattern of H, HH, h, hh, m, mm, s, ss and literal
    // characters (quoted text stays as it is).
    static std::string FormatTime(const DateTime& time, std::string_view pattern);
    // Clock times everywhere: hour 0-23 without a leading zero, a colon, two-digit minutes.
    static constexpr const char* clockTimeFormat = "H:mm";
    // FormatTime with the app-wide clock-time pattern.
    static std::string FormatClockTime(const DateTime& time);

    // "Today", "Yesterday" or "3 days ago", optionally with the clock time; a set without
    // sessions is "Unknown time". The set's day is the one its newest session ended on.
    std::string GetDaysAgo(const SessionSet* set, TimeOfDay includeTime) const;
    std::string GetDaysAgo(const DateTime& time, TimeOfDay includeTime) const;
    // The first letter upper-cased in the current culture, the rest unchanged.
    std::string FirstLetterToUpper(std::string_view str) const;

    // What one session achieved, by the kind of its exercise; empty when the exercise is gone.
    std::string GetResultLabel(const Session& session, TotalTime includeTotal) const;
    // The summary of a per-exercise session set: "-" for none, "invalid" for a set of several
    // exercises.
    std::string GetResultLabel(const SessionSet* set, TotalTime includeTotal) const;
    // Progress of a saved set in the current session, else its last completion. A position of -1
    // means the set is shown on its own; otherwise progress is counted the way `routine` counts.
    std::string GetResultLabel(const SavedExerciseSet& ses, int listPositionInRoutine,
                               const Routine* routine) const;
    // Progress of a routine in the current session, else its size and last completion.
    std::string GetResultLabel(const Routine& routine, TotalTime includeTotal) const;

    // The texts of a progress chart's axes. A value in the chart's measure: "1:30" (an hour or
    // more as "1h30m"), "20"; the unit above the value axis: "time", "reps", "reps × kg".
    static std::string GetChartValueLabel(ProgressMeasure measure, double value);
    static std::string GetChartUnit(ProgressMeasure measure, const Exercise& exercise);
    // A date on the time axis, as precise as the ticks' spacing: "15 Jun" for days and weeks,
    // "Jun" for months (January shows its year instead, "2027"), "2027" for years.
    enum class ChartDateStep { Day, Month, Year };
    static std::string GetChartDateLabel(const DateTime& time, ChartDateStep step);

  private:
    const WallClock& clock_;
    const Culture& culture_;
    const RecordLookup& records_;
    const HistoryQueries& queries_;
};
