#pragma once

#include "data/DateTime.h"

class Exercise;

// The performance on the exercise screen as plain values: when the timer started and stopped,
// the time it shows, the count and amount, and the few flags that decide how a count-down's
// end is recorded. It implements the timer's arithmetic against instants it is handed; it reads
// no clock, plays no sound and shows nothing (ExerciseInterface does all of that around it).
struct ExerciseTimerState {
    DateTime startTime;
    DateTime stopTime;
    float displayTime = 0;
    bool running = false;
    int count = 0;
    int amount = 0;
    // What the counter showed when Start was pressed, for a stop during the lead-in.
    float displayTimeAtStart = 0;
    bool avoidDoubleNotification = false;
    bool avoidIncorrectStopTime = false;
    bool endCuePlayedInBackground = false;

    // Nothing performed: neither started nor kept from a stop.
    bool IsReady() const { return startTime.IsMinValue() && stopTime.IsMinValue(); }
    // The exercise's defaults: its lead-in, count-down length or zero, its count and amount.
    void Reset(const Exercise& e);
    // `frameDelta` is the last frame's length: a count-down's press belongs to the frame that
    // just ended.
    void Start(const Exercise& e, const DateTime& now, double frameDelta);
    // True when the stop keeps a performance (it ended after it began). Otherwise the timer is
    // back before its start, showing what it showed then.
    bool Stop(const Exercise& e, const DateTime& now);
    // While running: the time shown at `now`. True when a count-down has just passed its end,
    // which it then shows as its full length.
    bool Advance(const Exercise& e, const DateTime& now);
    // A time modify button: before a start it changes the time to start from, after a stop the
    // time performed (never ending later than `now`); nothing while running.
    void ModifyTime(const Exercise& e, float modification, const DateTime& now);
    float SecondsSinceStart(const DateTime& now) const;
};
