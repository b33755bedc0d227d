#pragma once

// Small pieces the text tests share: a pinned time zone, a record table, sessions at local
// wall-clock times.
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/DateTime.h"
#include "data/Exercise.h"
#include "data/RecordLookup.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "support/StoredRecords.h"

// Moves the device to a zone for one test and back afterwards. POSIX rule strings need no zone
// database: "CET-1CEST,M3.5.0,M10.5.0/3" is Central Europe with its clock changes.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> previous_;
};

class RecordTable final : public RecordLookup {
  public:
    Exercise& AddExercise(int id, Exercise::ExerciseType type) {
        auto exercise = std::make_unique<Exercise>();
        exercise->id = id;
        exercise->type = type;
        Exercise& added = *exercise;
        exercises_[id] = std::move(exercise);
        return added;
    }
    SavedExerciseSet& AddSavedSet(int id, std::vector<int> members, int defaultReps) {
        auto set = std::make_unique<SavedExerciseSet>();
        set->id = id;
        set->exerciseIds = std::move(members);
        set->defaultReps = defaultReps;
        SavedExerciseSet& added = *set;
        savedSets_[id] = std::move(set);
        return added;
    }

    bool IdIsExercise(int exerciseId) const override { return exercises_.count(exerciseId) != 0; }
    Exercise* GetExercise(int exerciseId) const override {
        auto it = exercises_.find(exerciseId);
        return it == exercises_.end() ? nullptr : it->second.get();
    }
    SavedExerciseSet* GetSavedExerciseSet(int savedExerciseSetId) const override {
        auto it = savedSets_.find(savedExerciseSetId);
        return it == savedSets_.end() ? nullptr : it->second.get();
    }

  private:
    std::map<int, std::unique_ptr<Exercise>> exercises_;
    std::map<int, std::unique_ptr<SavedExerciseSet>> savedSets_;
};

// A local wall-clock time in the zone in force.
inline DateTime LocalTime(int year, int month, int day, int hour, int minute, int second = 0) {
    return DateTime::Local({year, month, day, hour, minute, second, 0});
}

// A session that ends at `end` after lasting `seconds` (negative: it ends before it starts).
inline std::shared_ptr<Session> MakeSession(int exerciseId, const DateTime& end, double seconds,
                                            int repetitions = 1, int amount = 0) {
    static int nextId = 0;
    return MakeSession({.exerciseId = exerciseId,
                        .start = end - TimeSpan::FromSeconds(seconds),
                        .end = end,
                        .repetitions = repetitions,
                        .amount = amount,
                        .id = nextId++});
}
