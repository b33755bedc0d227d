#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/SessionGrouping.h"
#include "data/DateTime.h"
#include "data/Exercise.h"
#include "data/RecordLookup.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"

// The records of a small history held in plain lists, as the store would hold them, for tests
// of the analysis. Lookups take the first match, like the store's.
class AnalysisRecords final : public RecordLookup {
  public:
    std::vector<std::shared_ptr<Exercise>> exercises;
    std::vector<std::shared_ptr<SavedExerciseSet>> savedSets;
    std::vector<std::shared_ptr<Routine>> routines;
    std::vector<std::shared_ptr<Session>> sessions; // the caller keeps them newest first

    bool IdIsExercise(int exerciseId) const override;
    Exercise* GetExercise(int exerciseId) const override;
    SavedExerciseSet* GetSavedExerciseSet(int savedExerciseSetId) const override;

    Exercise& AddExercise(int id, Exercise::ExerciseType type = Exercise::ExerciseType::EnduranceTime,
                          std::vector<std::string> tags = {});
    SavedExerciseSet& AddSavedSet(int id, std::vector<int> members, int defaultReps = 1);
    Routine& AddRoutine(int id, std::vector<int> items);
    // Appended at the back of the session list; the id is the next free one.
    Session& AddSession(int exerciseId, const DateTime& start, const DateTime& end);

    GroupingInput Input(const Culture& culture, const DateTime& now);
    DerivedHistory Recalculate(const Culture& culture, const DateTime& now);
};

// Local wall-clock time in the current zone.
DateTime LocalTime(int year, int month, int day, int hour, int minute, int second = 0);

// Moves the "device" into a time zone for the life of the object. Europe/Berlin has the clock
// changes and the midnight the tests need.
class ScopedLocalZone {
  public:
    explicit ScopedLocalZone(const char* zone = "Europe/Berlin");
    ~ScopedLocalZone();
    ScopedLocalZone(const ScopedLocalZone&) = delete;
    ScopedLocalZone& operator=(const ScopedLocalZone&) = delete;

  private:
    std::string previous_;
    bool hadPrevious_ = false;
};
