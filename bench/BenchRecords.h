#pragma once

// The lookups the benchmarks group with: records found by hashed id, so that no figure is that
// of classifying ids, and a byte-order culture (tag names are few, so collation does not matter
// to the figures).
#include <string>
#include <string_view>
#include <unordered_map>

#include "HistoryGenerator.h"
#include "data/RecordLookup.h"
#include "platform/Culture.h"

class HashedRecords final : public RecordLookup {
  public:
    explicit HashedRecords(const GeneratedHistory& history) {
        for (const auto& e : history.exercises.data)
            exercises_.try_emplace(e->id, e.get());
        for (const auto& s : history.savedSets.data)
            savedSets_.try_emplace(s->id, s.get());
    }
    bool IdIsExercise(int exerciseId) const override { return exercises_.count(exerciseId) != 0; }
    Exercise* GetExercise(int exerciseId) const override {
        auto it = exercises_.find(exerciseId);
        return it == exercises_.end() ? nullptr : it->second;
    }
    SavedExerciseSet* GetSavedExerciseSet(int savedExerciseSetId) const override {
        auto it = savedSets_.find(savedExerciseSetId);
        return it == savedSets_.end() ? nullptr : it->second;
    }

  private:
    std::unordered_map<int, Exercise*> exercises_;
    std::unordered_map<int, SavedExerciseSet*> savedSets_;
};

class ByteOrderCulture final : public Culture {
  public:
    int Compare(std::string_view a, std::string_view b) const override { return a.compare(b); }
    int CompareIgnoreCase(std::string_view a, std::string_view b) const override { return a.compare(b); }
    std::string ToUpper(std::string_view text) const override { return std::string(text); }
};
