/*
 * Builds small histories for analysis tests and answers id lookups over them. The Add methods fill
 * the lists, Input hands those lists to the grouping code together with this object as the lookup,
 * and Recalculate runs the grouping on that input. The time zone guard changes the TZ setting of
 * the whole process, which decides what local times mean while it lives.
 */
#include "support/AnalysisRecords.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "support/StoredRecords.h"

bool AnalysisRecords::IdIsExercise(int exerciseId) const {
    return GetExercise(exerciseId) != nullptr;
}

Exercise* AnalysisRecords::GetExercise(int exerciseId) const {
    auto it =
        std::find_if(exercises.begin(), exercises.end(), [&](const auto& e) { return e->id == exerciseId; });
    // The pointer is borrowed from the list's shared pointer; an unknown id gives null.
    return it == exercises.end() ? nullptr : it->get();
}

SavedExerciseSet* AnalysisRecords::GetSavedExerciseSet(int savedExerciseSetId) const {
    auto it = std::find_if(savedSets.begin(), savedSets.end(),
                           [&](const auto& s) { return s->id == savedExerciseSetId; });
    return it == savedSets.end() ? nullptr : it->get();
}

Exercise& AnalysisRecords::AddExercise(int id, Exercise::ExerciseType type, std::vector<std::string> tags) {
    exercises.push_back(MakeExercise(
        {.name = "Exercise " + std::to_string(id), .type = type, .tags = std::move(tags), .id = id}));
    // The reference is to the record, not to the list's slot, so it stays good when later
    // additions make the list grow.
    return *exercises.back();
}

SavedExerciseSet& AnalysisRecords::AddSavedSet(int id, std::vector<int> members, int defaultReps) {
    savedSets.push_back(MakeSavedSet({.name = "Set " + std::to_string(id),
                                      .exerciseIds = std::move(members),
                                      .defaultReps = defaultReps,
                                      .id = id}));
    return *savedSets.back();
}

Routine& AnalysisRecords::AddRoutine(int id, std::vector<int> items) {
    auto routine = std::make_shared<Routine>();
    routine->id = id;
    routine->name = "Routine " + std::to_string(id);
    routine->exerciseIds = std::move(items);
    routines.push_back(routine);
    return *routine;
}

Session& AnalysisRecords::AddSession(int exerciseId, const DateTime& start, const DateTime& end) {
    // The size is read before the session is added: the first gets id 0, the third id 2. Removing
    // sessions in between would let an id repeat.
    sessions.push_back(MakeSession(
        {.exerciseId = exerciseId, .start = start, .end = end, .id = static_cast<int>(sessions.size())}));
    return *sessions.back();
}

GroupingInput AnalysisRecords::Input(const Culture& culture, const DateTime& now) {
    return GroupingInput{exercises, sessions, routines, savedSets, *this, culture, now};
}

DerivedHistory AnalysisRecords::Recalculate(const Culture& culture, const DateTime& now) {
    return SessionGrouping::Recalculate(Input(culture, now));
}

DateTime LocalTime(int year, int month, int day, int hour, int minute, int second) {
    return DateTime::Local({year, month, day, hour, minute, second, 0});
}

ScopedLocalZone::ScopedLocalZone(const char* zone) {
    if (const char* current = std::getenv("TZ")) {
        previous_ = current;
        // Kept apart from the text so that a TZ set to an empty string is put back as such, and
        // not unset.
        hadPrevious_ = true;
    }
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ value at once.
    tzset();
}

ScopedLocalZone::~ScopedLocalZone() {
    if (hadPrevious_)
        setenv("TZ", previous_.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
