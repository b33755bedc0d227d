/*
 * Builds a made-up training history in memory from a shape and an end time. Exercises come first,
 * then the saved sets and routines that refer to them by id, then the sessions, laid down
 * backwards from the end time. A single random engine seeded from the shape feeds every draw, so
 * the order of the draws is part of the result: adding, removing or moving one changes the values
 * drawn after it. BenchmarkShape supplies counts that grow with the number of sessions.
 */
#include "HistoryGenerator.h"

#include <algorithm>
#include <random>

namespace {

constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t FileTimeEpochTicks = 504'911'232'000'000'000;

// Interpolates linearly between the two counts, rounds to the nearest whole number and holds the
// end values outside 1,000 to 100,000 sessions. For 10,000 sessions t is 9,000 / 99,000, about
// 0.09, so 20 to 200 exercises gives 20 + 16 = 36.
int Scaled(int sessions, int atThousand, int atHundredThousand) {
    const double t = std::clamp((sessions - 1000) / 99000.0, 0.0, 1.0);
    return atThousand + static_cast<int>(t * (atHundredThousand - atThousand) + 0.5);
}

} // namespace

HistoryShape BenchmarkShape(int sessions) {
    HistoryShape shape;
    shape.sessions = sessions;
    shape.exercises = Scaled(sessions, 20, 200);
    shape.savedSets = Scaled(sessions, 5, 50);
    shape.routines = Scaled(sessions, 5, 50);
    return shape;
}

GeneratedHistory GenerateHistory(const HistoryShape& shape, int64_t endUtcTicks) {
    std::mt19937 random(shape.seed);
    // Both ends are included and low must not exceed high, so a shape with saved sets, routines or
    // sessions needs at least one exercise. The standard leaves the distribution's algorithm open,
    // so a seed repeats its history only with the same standard library.
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    GeneratedHistory history;
    const char* const tags[] = {"Legs", "Arms", "Core", "Back", "Mobility", "Warm-up"};
    const char* const suffixes[] = {"kg", "lb", "m"};

    // Exercises take ids 0..E-1; saved sets follow them in the shared id space.
    for (int i = 0; i < shape.exercises; ++i) {
        auto e = std::make_shared<Exercise>();
        e->id = i;
        e->name = "Exercise " + std::to_string(i);
        e->type = static_cast<Exercise::ExerciseType>(i % 6);
        e->defaultTime = static_cast<float>(uniform(10, 180));
        e->defaultSetupTime = static_cast<float>(uniform(0, 10));
        e->defaultReps = uniform(1, 30);
        e->defaultAmount = uniform(1, 100);
        e->amountSuffix = suffixes[i % 3];
        e->notes = i % 4 == 0 ? "Keep the back straight; breathe out on the way up." : "";
        // The number of tags is drawn once, in the loop's initialiser; the same tag can be drawn
        // twice.
        for (int t = 0, n = uniform(0, 2); t < n; ++t)
            e->tags.emplace_back(tags[uniform(0, 5)]);
        e->metronome = i % 5 == 0;
        e->metronomeTime = 1.5f;
        e->reminderSound = e->type == Exercise::ExerciseType::EnduranceTime && i % 2 == 0;
        e->reminderSoundTime = 30.0f;
        history.exercises.data.push_back(e);
    }
    for (int i = 0; i < shape.savedSets; ++i) {
        auto s = std::make_shared<SavedExerciseSet>();
        s->id = shape.exercises + i;
        s->name = "Circuit " + std::to_string(i);
        for (int m = 0, n = uniform(2, 6); m < n; ++m)
            s->exerciseIds.push_back(uniform(0, shape.exercises - 1));
        s->defaultReps = uniform(1, 4);
        s->autoContinue = i % 2 == 0;
        s->breakTime = uniform(15, 120);
        history.savedSets.data.push_back(s);
    }
    for (int i = 0; i < shape.routines; ++i) {
        auto r = std::make_shared<Routine>();
        r->id = i;
        r->name = "Routine " + std::to_string(i);
        for (int m = 0, n = uniform(3, 10); m < n; ++m) {
            // The count is tested first, so that without saved sets no draw is made from an empty
            // range. With 20 exercises and 5 saved sets, ids 0 to 19 are exercises and 20 to 24
            // are sets, which one member in four is drawn from.
            const bool set = shape.savedSets > 0 && uniform(0, 3) == 0;
            r->exerciseIds.push_back(set ? shape.exercises + uniform(0, shape.savedSets - 1)
                                         : uniform(0, shape.exercises - 1));
        }
        history.routines.data.push_back(r);
    }

    // Workouts walk back in time from the end: 5-40 sessions each, a few minutes apart (well
    // under the 15-minute session-set gap, sometimes a longer pause inside the workout), then
    // half a day to three days until the previous workout.
    std::vector<Session> sessions;
    sessions.reserve(static_cast<size_t>(shape.sessions));
    // Session times are counted from FileTimeEpochTicks, hence the subtraction; the newest session
    // ends 60 seconds before the given end.
    int64_t cursor = endUtcTicks - FileTimeEpochTicks - 60 * TicksPerSecond;
    while (static_cast<int>(sessions.size()) < shape.sessions) {
        // The last workout is cut short so that the total is exact: with 995 of 1,000 sessions
        // made, it gets 5.
        const int inWorkout = std::min(uniform(5, 40), shape.sessions - static_cast<int>(sessions.size()));
        // A workout often follows a saved set's or routine's members in order.
        std::vector<int> plan;
        if (shape.savedSets > 0 && uniform(0, 2) == 0) {
            const auto& set = *history.savedSets.data[static_cast<size_t>(uniform(0, shape.savedSets - 1))];
            for (int round = 0; round < set.defaultReps; ++round)
                plan.insert(plan.end(), set.exerciseIds.begin(), set.exerciseIds.end());
        }
        for (int k = 0; k < inWorkout; ++k) {
            // Sessions are made newest first, so the plan is read from its end: for 4, 7, 9 the
            // first one made is 9 and the third is 4, which in time order is 4, 7, 9 again. A plan
            // longer than the workout loses its beginning, and sessions beyond a shorter plan get
            // random exercises.
            const int exerciseId = k < static_cast<int>(plan.size())
                                       ? plan[plan.size() - 1 - static_cast<size_t>(k)]
                                       : uniform(0, shape.exercises - 1);
            // Works as an index because each exercise's id equals its position.
            const Exercise& exercise = *history.exercises.data[static_cast<size_t>(exerciseId)];
            Session s;
            s.exerciseId = exerciseId;
            s.endTimeSerializable = cursor;
            const int seconds = exercise.hasCount() ? uniform(20, 90) : uniform(30, 300);
            // The extra part is less than a second, so durations are not whole seconds.
            s.startTimeSerializable = cursor - int64_t{seconds} * TicksPerSecond - uniform(0, 9'999'999);
            s.repetitions = exercise.hasCount() ? uniform(1, 50) : 1;
            s.amount = exercise.hasAmount() ? uniform(5, 120) : 0;
            sessions.push_back(s);
            // One pause in ten lasts 10 to 25 minutes, so some pass the 15-minute gap and split a
            // workout's session sets.
            const int gap = uniform(0, 9) == 0 ? uniform(600, 1500) : uniform(20, 300);
            cursor = s.startTimeSerializable - int64_t{gap} * TicksPerSecond;
        }
        cursor -= int64_t{uniform(12 * 3600, 72 * 3600)} * TicksPerSecond;
    }
    // Newest first, with ids growing with time as the store hands them out.
    const int count = static_cast<int>(sessions.size());
    history.sessions.data.reserve(sessions.size());
    for (int i = 0; i < count; ++i) {
        // Of three sessions the newest gets id 2 and the oldest id 0.
        sessions[static_cast<size_t>(i)].id = count - 1 - i;
        history.sessions.data.push_back(std::make_shared<Session>(sessions[static_cast<size_t>(i)]));
    }
    // Routines were last done at some point of the history.
    for (auto& r : history.routines.data)
        if (count > 0)
            r->lastDoneSerializable =
                sessions[static_cast<size_t>(uniform(0, count - 1))].endTimeSerializable;
    const double stamp = static_cast<double>((endUtcTicks - 621'355'968'000'000'000) / TicksPerSecond);
    history.exercises.lastSaveSinceEpoch = history.savedSets.lastSaveSinceEpoch = stamp;
    history.routines.lastSaveSinceEpoch = history.sessions.lastSaveSinceEpoch = stamp;
    return history;
}
