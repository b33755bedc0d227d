/*
 * Answers questions about the history by scanning the groups of the last grouping run and, for
 * plain sessions and counts, the session list itself. The three progress answers go through
 * PrepareProgress, which takes the current session set and counts its sessions by exercise.
 * Lookups by a bare id return the recognised groups as they stand, while lookups by record go
 * through SinceMade, which leaves out what ended before the record was made. The lookups for a
 * single last set take the first hit, so they depend on the grouping listing the groups of each
 * exercise, routine or saved set newest first.
 */
#include "analysis/HistoryQueries.h"

#include <algorithm>
#include <limits>

#include "analysis/SessionGrouping.h"
#include "data/ExerciseSetBase.h"
#include "data/RecordLookup.h"
#include "data/Routine.h"
#include "data/Session.h"
#include "platform/WallClock.h"

namespace {

using SetPtr = std::shared_ptr<SessionSet>;

std::vector<SetPtr> WithSetId(const std::vector<SetPtr>& sets, int setId) {
    std::vector<SetPtr> found;
    for (const auto& set : sets)
        if (set->setId == setId) found.push_back(set);
    return found;
}

SetPtr FirstWithSetId(const std::vector<SetPtr>& sets, int setId) {
    auto it = std::find_if(sets.begin(), sets.end(), [&](const SetPtr& set) { return set->setId == setId; });
    return it == sets.end() ? nullptr : *it;
}

// Looking at the first id is enough only for the per-exercise runs, which hold sessions of one
// exercise. Workouts and session sets mix exercises and would be missed here.
bool IsOfExercise(const SessionSet& set, int exerciseId) {
    return !set.exerciseIds.empty() && set.exerciseIds.front() == exerciseId;
}

} // namespace

// Only the newest group can be current, so no other is looked at. The bound is inclusive, whereas
// the grouping cuts where a gap equals the threshold: a session starting exactly that long after
// the end opens a new set.
std::shared_ptr<SessionSet> HistoryQueries::GetSessionSetCurrentSession() const {
    if (derived_.sessionSets.empty()) return nullptr;
    const SetPtr& newest = derived_.sessionSets.front();
    const double minutesSinceEnd = (DateTime::UtcNow(clock_) - newest->endTime()).TotalMinutes();
    if (minutesSinceEnd > static_cast<double>(SessionGrouping::thresholdSessionSet)) return nullptr;
    return newest;
}

// An exercise outside the sequence reads as zero, so callers can ask for an id without checking it
// first.
int64_t HistoryQueries::Progress::Done(int exerciseId) const {
    auto it = done.find(exerciseId);
    return it == done.end() ? 0 : it->second;
}

// No value means there is no current session set or it holds nothing that counts towards `esb`;
// the callers turn that into 0.
std::optional<HistoryQueries::Progress> HistoryQueries::PrepareProgress(const ExerciseSetBase& esb) const {
    const SetPtr current = GetSessionSetCurrentSession();
    if (!current || current->sessions.empty()) return std::nullopt;
    Progress progress;
    progress.sequence = esb.Expansion(records_);
    // Every exercise of the sequence starts at zero, so that the loop below can tell its members
    // from other exercises by whether the key exists.
    for (const ExpandedSequence::Occurrence& occurrence : progress.sequence.Occurrences())
        progress.done.emplace(occurrence.exerciseId, 0);
    bool any = false;
    for (const auto& session : current->sessions) {
        // Sessions done before the record existed are no progress in it; one that ended at the
        // very instant of its making counts.
        if (session->endTimeSerializable < esb.createdSerializable) continue;
        auto it = progress.done.find(session->exerciseId);
        if (it == progress.done.end()) continue;
        ++it->second;
        any = true;
    }
    if (!any) return std::nullopt;
    return progress;
}

int HistoryQueries::GetOverallProgress(const ExerciseSetBase& esb) const {
    const auto progress = PrepareProgress(esb);
    if (!progress) return 0;
    int64_t missing = 0;
    // Shortfalls are clamped per exercise, so extra sessions of one never make up for another.
    // With A needed twice and B once, three sessions of A and none of B leave 0 + 1 missing, and a
    // length of 3 gives a progress of 2.
    for (const ExpandedSequence::Occurrence& occurrence : progress->sequence.Occurrences())
        missing += std::max<int64_t>(0, occurrence.count - progress->Done(occurrence.exerciseId));
    return ClampToInt(progress->sequence.Length() - missing);
}

int HistoryQueries::GetContinuousNext(const ExerciseSetBase& esb) const {
    const auto progress = PrepareProgress(esb);
    if (!progress) return 0;
    return ClampToInt(
        progress->sequence.FirstNotDone([&](int exerciseId) { return progress->Done(exerciseId); }));
}

int HistoryQueries::GetProgressInRoutine(const ExerciseSetBase& esb, int listId,
                                         const Routine& routine) const {
    const auto progress = PrepareProgress(esb);
    if (!progress) return 0;
    // The list position is translated into a position in the routine's expansion, because the
    // count below works on expanded steps.
    const int start = routine.GetContinuousIdFromListId(records_, listId);
    // Earlier occurrences in the routine, before the set, must be covered first.
    return ClampToInt(progress->sequence.CountDoneWithin(
        routine.Expansion(records_), start, [&](int exerciseId) { return progress->Done(exerciseId); }));
}

// The member with the fewest sessions limits the rounds: with three sessions of one member and two
// of the other the answer is 2, and a member not done at all makes it 0. The -1 stands for no
// count yet and is never returned, since an empty list leaves early.
int HistoryQueries::GetRepetitionCount(const SessionSet& set, const ExerciseSetBase& exerciseSet) {
    if (exerciseSet.exerciseIds.empty()) return 0;
    int fewest = -1;
    for (int exerciseId : exerciseSet.exerciseIds) {
        const int count = set.GetSessionCountForExercise(exerciseId);
        if (fewest < 0 || count < fewest) fewest = count;
    }
    return fewest;
}

std::vector<std::shared_ptr<SessionSet>> HistoryQueries::GetSessionSets(int exerciseId) const {
    std::vector<SetPtr> found;
    for (const auto& set : derived_.sessionSetsForExercises)
        if (IsOfExercise(*set, exerciseId)) found.push_back(set);
    return found;
}

std::shared_ptr<SessionSet> HistoryQueries::GetLastSessionSet(int exerciseId) const {
    for (const auto& set : derived_.sessionSetsForExercises)
        if (IsOfExercise(*set, exerciseId)) return set;
    return nullptr;
}

// Both ids must match: a session id that belongs to another exercise gives null.
std::shared_ptr<SessionSet> HistoryQueries::GetSessionSetWithSession(int exerciseId, int sessionId) const {
    for (const auto& set : derived_.sessionSetsForExercises) {
        if (!IsOfExercise(*set, exerciseId)) continue;
        const bool holds = std::any_of(set->sessions.begin(), set->sessions.end(),
                                       [&](const auto& session) { return session->id == sessionId; });
        if (holds) return set;
    }
    return nullptr;
}

std::vector<std::shared_ptr<SessionSet>> HistoryQueries::GetSessionSetsForRoutine(int routineId) const {
    return WithSetId(derived_.sessionSetsForRoutines, routineId);
}

std::shared_ptr<SessionSet> HistoryQueries::GetLastSessionSetForRoutine(int routineId) const {
    return FirstWithSetId(derived_.sessionSetsForRoutines, routineId);
}

std::vector<std::shared_ptr<SessionSet>>
HistoryQueries::GetSessionSetsForSavedExerciseSet(int savedExerciseSetId) const {
    return WithSetId(derived_.sessionSetsForSavedSessionSets, savedExerciseSetId);
}

std::shared_ptr<SessionSet>
HistoryQueries::GetLastSessionSetForSavedExerciseSet(int savedExerciseSetId) const {
    return FirstWithSetId(derived_.sessionSetsForSavedSessionSets, savedExerciseSetId);
}

// Sorts each group of the record into one of three cases by how many of its sessions ended before
// the record was made: none, and the group is handed out itself; some, and the rest is tested
// again; all, and it is skipped. For a record made at 100, a group with ends 130, 110 and 90 is
// reduced to the first two.
std::vector<std::shared_ptr<SessionSet>> HistoryQueries::SinceMade(const std::vector<SetPtr>& sets,
                                                                   const ExerciseSetBase& record,
                                                                   Wanted wanted) const {
    const int64_t made = record.createdSerializable;
    // Without a positive creation time there is nothing to compare with, so the groups come back
    // unfiltered.
    if (made <= 0) {
        if (wanted == Wanted::All) return WithSetId(sets, record.id);
        SetPtr newest = FirstWithSetId(sets, record.id);
        return newest ? std::vector<SetPtr>{std::move(newest)} : std::vector<SetPtr>{};
    }
    auto endedBefore = [made](const auto& session) { return session->endTimeSerializable < made; };
    std::vector<SetPtr> found;
    for (const auto& set : sets) {
        if (set->setId != record.id) continue;
        const auto before = std::count_if(set->sessions.begin(), set->sessions.end(), endedBefore);
        if (before == 0) {
            found.push_back(set);
        } else if (static_cast<size_t>(before) < set->sessions.size()) {
            // Groups are shared and must not change once made, so the remaining sessions go into a
            // new set. Each call makes another one, so its pointer does not identify the group.
            auto rest = std::make_shared<SessionSet>();
            rest->setId = set->setId;
            for (const auto& session : set->sessions)
                if (!endedBefore(session)) rest->AddSession(session);
            // The run recognised the group with the dropped sessions included, and they may be the
            // very ones that covered a step. Untouched groups need no second test.
            if (!SessionGrouping::SessionSetContainsEnoughExerciseSessions(*rest, record, records_)) continue;
            found.push_back(std::move(rest));
        } else {
            continue;
        }
        // Reached only after a group was added, since rejected ones continue above. The newest
        // wanted is therefore the first group that still qualifies, not simply the first with the
        // id.
        if (wanted == Wanted::Newest) break;
    }
    return found;
}

std::vector<std::shared_ptr<SessionSet>>
HistoryQueries::GetSessionSetsForRoutine(const Routine& routine) const {
    return SinceMade(derived_.sessionSetsForRoutines, routine, Wanted::All);
}

// With Wanted::Newest the list holds at most one set, and an empty one becomes null.
std::shared_ptr<SessionSet> HistoryQueries::GetLastSessionSetForRoutine(const Routine& routine) const {
    auto found = SinceMade(derived_.sessionSetsForRoutines, routine, Wanted::Newest);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<SessionSet>>
HistoryQueries::GetSessionSetsForSavedExerciseSet(const ExerciseSetBase& savedExerciseSet) const {
    return SinceMade(derived_.sessionSetsForSavedSessionSets, savedExerciseSet, Wanted::All);
}

std::shared_ptr<SessionSet>
HistoryQueries::GetLastSessionSetForSavedExerciseSet(const ExerciseSetBase& savedExerciseSet) const {
    auto found = SinceMade(derived_.sessionSetsForSavedSessionSets, savedExerciseSet, Wanted::Newest);
    return found.empty() ? nullptr : found.front();
}

HistoryQueries::ExerciseIndex HistoryQueries::IndexByExercise() const {
    ExerciseIndex index;
    // A long history holds a million sessions of a few hundred exercises: they are counted in
    // a flat table by id where the ids are small, as they are, and only the others are hashed.
    constexpr int flatIds = 1 << 16;
    std::vector<int> flat;
    for (const auto& session : sessions_()) {
        const int id = session->exerciseId;
        if (id >= 0 && id < flatIds) {
            // The table grows only to the largest small id met, and the new entries start at zero.
            if (static_cast<size_t>(id) >= flat.size()) flat.resize(static_cast<size_t>(id) + 1);
            ++flat[static_cast<size_t>(id)];
        } else {
            // Negative ids and those from 65536 up land here, so a stray huge id cannot blow up
            // the table.
            ++index.sessionCounts[id];
        }
    }
    // Ids that were never met stay out of the map; SessionCount answers 0 for them.
    for (size_t id = 0; id < flat.size(); ++id)
        if (flat[id]) index.sessionCounts[static_cast<int>(id)] = flat[id];
    // Newest first: the first set of an exercise is its last. An exercise's sets come one after
    // another, so only where the exercise changes is the map asked.
    const SessionSet* previous = nullptr;
    for (const auto& set : derived_.sessionSetsForExercises) {
        if (set->exerciseIds.empty()) continue;
        const int id = set->exerciseIds.front();
        if (previous && previous->exerciseIds.front() == id) continue;
        previous = set.get();
        // An entry already there is kept, so if an id turns up again further down the list, its
        // first and newest set stays.
        index.lastSessionSets.try_emplace(id, set);
    }
    return index;
}

int HistoryQueries::ExerciseIndex::SessionCount(int exerciseId) const {
    const auto found = sessionCounts.find(exerciseId);
    return found == sessionCounts.end() ? 0 : found->second;
}

std::shared_ptr<SessionSet> HistoryQueries::ExerciseIndex::LastSessionSet(int exerciseId) const {
    const auto found = lastSessionSets.find(exerciseId);
    return found == lastSessionSets.end() ? nullptr : found->second;
}

int HistoryQueries::GetSessionCount(int exerciseId) const {
    // The source is asked separately for each end of the range, so it must return the same list
    // both times.
    return static_cast<int>(std::count_if(sessions_().begin(), sessions_().end(), [&](const auto& session) {
        return session->exerciseId == exerciseId;
    }));
}

std::vector<std::shared_ptr<Session>> HistoryQueries::GetSessions(int exerciseId) const {
    std::vector<std::shared_ptr<Session>> found;
    for (const auto& session : sessions_())
        if (session->exerciseId == exerciseId) found.push_back(session);
    return found;
}

// Sessions come grouped by exercise in the order of the ids given, not in time order overall, and
// an id given twice brings its sessions twice.
std::vector<std::shared_ptr<Session>> HistoryQueries::GetSessions(const std::vector<int>& exerciseIds) const {
    std::vector<std::shared_ptr<Session>> found;
    for (int exerciseId : exerciseIds) {
        for (const auto& session : sessions_())
            if (session->exerciseId == exerciseId) found.push_back(session);
    }
    return found;
}

// Ids without a session are dropped silently, so the result can be shorter than the list of ids; a
// repeated id yields its session again. The result runs from the latest end to the earliest.
std::vector<std::shared_ptr<Session>>
HistoryQueries::GetSessionsWithIds(const std::vector<int>& sessionIds) const {
    std::vector<std::shared_ptr<Session>> found;
    for (int sessionId : sessionIds) {
        auto it = std::find_if(sessions_().begin(), sessions_().end(),
                               [&](const auto& session) { return session->id == sessionId; });
        if (it != sessions_().end()) found.push_back(*it);
    }
    // Equal ends keep the order in which the ids were given.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a->endTimeSerializable > b->endTimeSerializable;
    });
    return found;
}

// Gives one id per session in the same order, repeats included, so positions in the two lists
// correspond.
std::vector<int>
HistoryQueries::GetExerciseIdsFromSessions(const std::vector<std::shared_ptr<Session>>& sessions) {
    std::vector<int> exerciseIds;
    exerciseIds.reserve(sessions.size());
    for (const auto& session : sessions)
        exerciseIds.push_back(session->exerciseId);
    return exerciseIds;
}
