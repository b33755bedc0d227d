#pragma once

#include <memory>
#include <vector>

#include "analysis/DerivedHistory.h"
#include "data/DateTime.h"

class Culture;
class Exercise;
class RecordLookup;
class Routine;
class SavedExerciseSet;
class Session;

// The inputs of one grouping run: the store's lists as they stand. The exercise list is
// reordered in place (most recently done first).
struct GroupingInput {
    std::vector<std::shared_ptr<Exercise>>& exercises;
    const std::vector<std::shared_ptr<Session>>& sessions; // newest end time first
    const std::vector<std::shared_ptr<Routine>>& routines;
    const std::vector<std::shared_ptr<SavedExerciseSet>>& savedSets;
    const RecordLookup& records;
    const Culture& culture;
    DateTime now; // local
};

// Groups the stored sessions into session sets, workouts and the recognised routines and saved
// sets, builds the tag groups and today's and the current workout. It knows only records,
// positions and the clock; it does not re-sort the saved sets (the store does that after it).
namespace SessionGrouping {
DerivedHistory Recalculate(const GroupingInput& input);
} // namespace SessionGrouping
