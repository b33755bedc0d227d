#pragma once

#include <array>
#include <memory>
#include <vector>

#include "data/DataContainer.h"
#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "store/ChangeMemory.h"
#include "store/DataFiles.h"

// Two devices' histories merged by record, never by choosing one whole file:
//  - sessions are facts: the same exercise, start and end is one session, whatever its id. Two
//    sessions that want the same id keep it in the order of their facts; the later ones get new
//    ids past every id in use. A fact deleted on either side stays deleted, and so do the
//    sessions of an exercise deleted on either side.
//  - an exercise, saved set or routine held by both sides in two forms takes the later change
//    (ChangeMemory's times; where a side's memory does not know its form, that side's save
//    stamp); one held by one side only is kept unless the other side remembers deleting it
//    later than this side last changed it.
//  - a side without a file of some kind (none yet, or damaged) adds nothing to it and takes
//    nothing away.
// The result depends only on the two sides, not on which is local, apart from the order of the
// records (local first) and the ties of equal times (which take the delete, then the later
// stamp, then the larger digest), so two devices merging each other's copies agree.
//
// It does not repair references or regroup (the store does that after a merge), nor read or
// write any file.
namespace RecordMerge {

struct Side {
    const DataContainer<Routine>* routines = nullptr;
    const DataContainer<Exercise>* exercises = nullptr;
    const DataContainer<SavedExerciseSet>* savedSets = nullptr;
    const DataContainer<Session>* sessions = nullptr;
    const ChangeMemory* memory = nullptr; // none: remembers nothing
};

struct Result {
    DataContainer<Routine> routines;
    DataContainer<Exercise> exercises;
    DataContainer<SavedExerciseSet> savedSets;
    DataContainer<Session> sessions; // newest end first
    ChangeMemory memory;
    // Per file (in DataFile order): whether the merged records differ from that side's, as a set
    // of records (their order aside). A local record that won is the same object in the result.
    std::array<bool, 4> differsFromLocal{};
    std::array<bool, 4> differsFromCloud{};
    bool memoryDiffersFromLocal = false;
    bool memoryDiffersFromCloud = false;
    // Sessions of either side that got a new id: (side's id, new id), local ones first.
    std::vector<std::pair<int, int>> renumberedLocalSessions;

    bool DiffersFromLocal(DataFile file) const { return differsFromLocal[static_cast<size_t>(file)]; }
    bool DiffersFromCloud(DataFile file) const { return differsFromCloud[static_cast<size_t>(file)]; }
};

Result Merge(const Side& local, const Side& cloud);

// Before a device first meets the others' copies (it remembers nothing yet), an id both hold
// for two different records is a coincidence of two histories begun apart, not one record
// changed twice: this device's exercise, saved set or routine takes a new id past every id of
// both sides, and every reference to it here (sessions, sets, routines, the queue) follows.
// Returns the ids changed, (old, new): exercises and saved sets, then routines.
struct Held {
    DataContainer<Routine>* routines = nullptr;
    DataContainer<Exercise>* exercises = nullptr;
    DataContainer<SavedExerciseSet>* savedSets = nullptr;
    DataContainer<Session>* sessions = nullptr;
    std::vector<int>* queue = nullptr;
};
struct Separated {
    std::vector<std::pair<int, int>> exercisesAndSets;
    std::vector<std::pair<int, int>> routines;
    bool Any() const { return !exercisesAndSets.empty() || !routines.empty(); }
};
Separated SeparateFirstMeeting(const Held& local, const Side& cloud);

} // namespace RecordMerge
