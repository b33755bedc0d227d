#pragma once

// Records saved through the store the way the screens save them, for tests that want a few in
// place. Designated initialisers name what a test cares about; an id of -1 takes the store's
// next free one.
#include <memory>
#include <string>
#include <vector>

#include "data/DateTime.h"
#include "data/Exercise.h"
#include "data/Session.h"
#include "store/ExerciseManager.h"

struct NewExercise {
    std::string name = "Plank";
    Exercise::ExerciseType type = Exercise::ExerciseType::EnduranceTime;
    std::vector<std::string> tags{};
    int id = -1;
};

inline Exercise& SaveExercise(ExerciseManager& store, NewExercise fields) {
    auto exercise = std::make_shared<Exercise>();
    exercise->id = fields.id >= 0 ? fields.id : store.GetNewUniqueExerciseId();
    exercise->name = std::move(fields.name);
    exercise->type = fields.type;
    exercise->tags = std::move(fields.tags);
    Exercise& added = *exercise;
    store.SaveNewExercise(std::move(exercise));
    return added;
}

struct NewSession {
    int exerciseId = 0;
    DateTime start{};
    DateTime end{};
    int repetitions = 1;
    int amount = 0;
    int id = -1;
};

// The store puts each new session at the front: save them oldest first.
inline Session& SaveSession(ExerciseManager& store, const NewSession& fields) {
    auto session = std::make_shared<Session>();
    session->id = fields.id >= 0 ? fields.id : store.GetNewUniqueSessionId();
    session->exerciseId = fields.exerciseId;
    session->setStartTime(fields.start);
    session->setEndTime(fields.end);
    session->repetitions = fields.repetitions;
    session->amount = fields.amount;
    Session& added = *session;
    store.SaveNewSession(std::move(session));
    return added;
}
