#include "player/ExerciseTimerState.h"

#include <algorithm>
#include <cfloat>

#include "data/Exercise.h"

namespace {

using Type = Exercise::ExerciseType;

float SecondsBetween(const DateTime& from, const DateTime& to) {
    return static_cast<float>((to - from).TotalSeconds());
}

} // namespace

void ExerciseTimerState::Reset(const Exercise& e) {
    switch (e.type) {
    case Type::EnduranceTime:
    case Type::EnduranceCount:
        displayTime = -e.defaultSetupTime;
        break;
    case Type::ConsistencyTime:
        displayTime = e.defaultTime;
        break;
    default:
        displayTime = 0;
        break;
    }
    count = e.hasCount() ? e.defaultReps : 0;
    amount = e.hasAmount() ? e.defaultAmount : 0;
    startTime = DateTime::MinValue();
    stopTime = DateTime::MinValue();
}

void ExerciseTimerState::Start(const Exercise& e, const DateTime& now, double frameDelta) {
    running = true;
    endCuePlayedInBackground = false;
    displayTimeAtStart = displayTime;
    startTime = now;
    const bool timed = e.type == Type::EnduranceTime || e.type == Type::EnduranceCount ||
                       e.type == Type::PracticeTime || e.type == Type::ConsistencyTime;
    if (timed) startTime = now.AddSeconds(-static_cast<double>(displayTime));
    if (e.type == Type::ConsistencyTime) {
        startTime = now.AddSeconds(static_cast<double>(e.defaultSetupTime) - frameDelta);
        displayTime = -e.defaultSetupTime;
    }
}

bool ExerciseTimerState::Stop(const Exercise& e, const DateTime& now) {
    running = false;
    stopTime = now;
    if (e.type == Type::ConsistencyTime && avoidIncorrectStopTime) {
        stopTime = startTime.AddSeconds(static_cast<double>(e.defaultTime));
        avoidIncorrectStopTime = false;
    }
    if (stopTime > startTime) {
        // Show what will be stored, not the reading of the last frame.
        displayTime = SecondsBetween(startTime, stopTime);
        return true;
    }
    startTime = DateTime::MinValue();
    stopTime = DateTime::MinValue();
    // Back to the full lead-in, so the next start waits as long as the first would have.
    displayTime = displayTimeAtStart;
    return false;
}

bool ExerciseTimerState::Advance(const Exercise& e, const DateTime& now) {
    if (!running) return false;
    displayTime = SecondsBetween(startTime, now);
    if (e.type != Type::ConsistencyTime || !(displayTime > e.defaultTime)) return false;
    displayTime = e.defaultTime;
    return true;
}

void ExerciseTimerState::ModifyTime(const Exercise& e, float modification, const DateTime& now) {
    if (startTime.IsMinValue()) {
        displayTime += modification;
        if (e.type == Type::ConsistencyTime) {
            displayTime = std::clamp(displayTime, 0.0f, FLT_MAX);
        } else if (!e.hasSetupTime()) {
            // A negative start is a lead-in, and a kind without one would count it silently.
            displayTime = std::max(displayTime, 0.0f);
        }
        return;
    }
    if (running) return;
    if (modification < 0 && displayTime == 0) return;
    if (displayTime + modification < 0) {
        // The shown time is stopTime - startTime, so the performance shrinks onto its start;
        // stepping back from the float would round the start by a few ticks.
        stopTime = startTime;
        displayTime = 0;
        return;
    }
    displayTime += modification;
    stopTime = stopTime.AddSeconds(static_cast<double>(modification));
    // The performance ended when the user stopped it at the latest: time added beyond that
    // moment began earlier, or the session would end in the future and the break after it would
    // count down from there.
    if (stopTime > now) {
        startTime = startTime - (stopTime - now);
        stopTime = now;
    }
}

float ExerciseTimerState::SecondsSinceStart(const DateTime& now) const {
    return SecondsBetween(startTime, now);
}
