/*
 * Keeps exercises and saved sets in two vectors and searches them from the front, so of two
 * records with the same id the one added first is found. Ids are not checked for clashes when
 * added.
 */
#pragma once

// A RecordLookup over plain vectors, for position tests that need no store.
#include <memory>
#include <vector>

#include "data/Exercise.h"
#include "data/RecordLookup.h"
#include "data/SavedExerciseSet.h"

class TableRecordLookup final : public RecordLookup {
  public:
    // The reference stays good as the vector grows, because only the shared pointers move, not the
    // record.
    Exercise& AddExercise(int id) {
        exercises.push_back(std::make_shared<Exercise>());
        exercises.back()->id = id;
        return *exercises.back();
    }
    SavedExerciseSet& AddSavedSet(int id, std::vector<int> members, int defaultReps) {
        savedSets.push_back(std::make_shared<SavedExerciseSet>());
        SavedExerciseSet& set = *savedSets.back();
        set.id = id;
        set.exerciseIds = std::move(members);
        set.defaultReps = defaultReps;
        return set;
    }

    // Looks among the exercises alone, so a saved set's id gives false unless an exercise has it
    // too.
    bool IdIsExercise(int exerciseId) const override { return GetExercise(exerciseId) != nullptr; }
    Exercise* GetExercise(int exerciseId) const override {
        for (const auto& e : exercises)
            if (e->id == exerciseId) return e.get();
        return nullptr;
    }
    SavedExerciseSet* GetSavedExerciseSet(int savedExerciseSetId) const override {
        for (const auto& s : savedSets)
            if (s->id == savedExerciseSetId) return s.get();
        return nullptr;
    }

    std::vector<std::shared_ptr<Exercise>> exercises;
    std::vector<std::shared_ptr<SavedExerciseSet>> savedSets;
};
