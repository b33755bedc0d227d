#pragma once

// The records tests build, in one place: Make* gives a record on its own (for a file or a list
// of the test's), Save* saves it through the store the way the screens do. Designated
// initialisers name what a test cares about; without an id, Make* leaves the record's own -1
// and Save* takes the store's next free id.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DateTime.h"
#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "store/ExerciseManager.h"

struct NewExercise {
    std::string name = "Plank";
    Exercise::ExerciseType type = Exercise::ExerciseType::EnduranceTime;
    std::vector<std::string> tags{};
    std::optional<int> id{};
};

inline std::shared_ptr<Exercise> MakeExercise(NewExercise fields) {
    auto exercise = std::make_shared<Exercise>();
    if (fields.id) exercise->id = *fields.id;
    exercise->name = std::move(fields.name);
    exercise->type = fields.type;
    exercise->tags = std::move(fields.tags);
    return exercise;
}

inline Exercise& SaveExercise(ExerciseManager& store, NewExercise fields) {
    if (!fields.id) fields.id = store.GetNewUniqueExerciseId();
    std::shared_ptr<Exercise> exercise = MakeExercise(std::move(fields));
    Exercise& added = *exercise;
    store.SaveNewExercise(std::move(exercise));
    return added;
}

struct NewSavedSet {
    std::string name = "Circuit";
    std::vector<int> exerciseIds{};
    int defaultReps = 3;
    bool autoContinue = false;
    int breakTime = 60;
    std::optional<int> id{};
};

inline std::shared_ptr<SavedExerciseSet> MakeSavedSet(NewSavedSet fields) {
    auto set = std::make_shared<SavedExerciseSet>();
    if (fields.id) set->id = *fields.id;
    set->name = std::move(fields.name);
    set->exerciseIds = std::move(fields.exerciseIds);
    set->defaultReps = fields.defaultReps;
    set->autoContinue = fields.autoContinue;
    set->breakTime = fields.breakTime;
    return set;
}

inline SavedExerciseSet& SaveSavedSet(ExerciseManager& store, NewSavedSet fields) {
    if (!fields.id) fields.id = store.GetNewUniqueSavedExerciseSetId();
    std::shared_ptr<SavedExerciseSet> set = MakeSavedSet(std::move(fields));
    SavedExerciseSet& added = *set;
    store.SaveNewSavedExerciseSet(std::move(set));
    return added;
}

struct NewRoutine {
    std::string name = "Morning";
    std::vector<int> exerciseIds{};
    std::optional<int> id{};
};

inline Routine& SaveRoutine(ExerciseManager& store, NewRoutine fields) {
    auto routine = std::make_shared<Routine>();
    routine->id = fields.id ? *fields.id : store.GetNewUniqueRoutineId();
    routine->name = std::move(fields.name);
    routine->exerciseIds = std::move(fields.exerciseIds);
    Routine& added = *routine;
    store.SaveNewRoutine(std::move(routine));
    return added;
}

struct NewSession {
    int exerciseId = 0;
    DateTime start{};
    DateTime end{};
    int repetitions = 1;
    int amount = 0;
    std::optional<int> id{};
};

inline std::shared_ptr<Session> MakeSession(const NewSession& fields) {
    auto session = std::make_shared<Session>();
    if (fields.id) session->id = *fields.id;
    session->exerciseId = fields.exerciseId;
    session->setStartTime(fields.start);
    session->setEndTime(fields.end);
    session->repetitions = fields.repetitions;
    session->amount = fields.amount;
    return session;
}

// The store puts each new session at the front: save them oldest first.
inline Session& SaveSession(ExerciseManager& store, NewSession fields) {
    if (!fields.id) fields.id = store.GetNewUniqueSessionId();
    std::shared_ptr<Session> session = MakeSession(fields);
    Session& added = *session;
    store.SaveNewSession(std::move(session));
    return added;
}
