#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "analysis/DerivedHistory.h"
#include "data/ExpandedSequence.h"
#include "data/SessionSet.h"

class ExerciseSetBase;
class RecordLookup;
class Routine;
class Session;
class WallClock;

// The read-only questions the screens ask about the history: the current session set, progress
// through a saved set or routine in it, and the past session sets of an exercise, routine or
// saved set. Answers follow the last grouping run and the clock at the moment of the call;
// nothing here changes anything or caches anything between calls.
class HistoryQueries {
  public:
    HistoryQueries(const DerivedHistory& derived, const std::vector<std::shared_ptr<Session>>& sessions,
                   const RecordLookup& records, const WallClock& clock)
        : HistoryQueries(
              derived, [&sessions]() -> const std::vector<std::shared_ptr<Session>>& { return sessions; },
              records, clock) {}
    // For an owner whose session list may be replaced (a reloaded file): asked at each call.
    using SessionSource = std::function<const std::vector<std::shared_ptr<Session>>&()>;
    HistoryQueries(const DerivedHistory& derived, SessionSource sessions, const RecordLookup& records,
                   const WallClock& clock)
        : derived_(derived), sessions_(std::move(sessions)), records_(records), clock_(clock) {}

    // The newest session set while it ended at most 15 minutes ago; one that ends in the future
    // (a corrected session) is current too.
    std::shared_ptr<SessionSet> GetSessionSetCurrentSession() const;
    // Progress is counted by exercise, not by order, and only in the current session set.
    int GetOverallProgress(const ExerciseSetBase& esb) const;
    int GetContinuousNext(const ExerciseSetBase& esb) const;
    int GetProgressInRoutine(const ExerciseSetBase& esb, int listId, const Routine& routine) const;
    // Complete rounds of the set's own member list (as stored, not expanded) in `set`.
    static int GetRepetitionCount(const SessionSet& set, const ExerciseSetBase& exerciseSet);

    std::vector<std::shared_ptr<SessionSet>> GetSessionSets(int exerciseId) const;
    std::shared_ptr<SessionSet> GetLastSessionSet(int exerciseId) const;
    std::shared_ptr<SessionSet> GetSessionSetWithSession(int exerciseId, int sessionId) const;
    // The groups the last run recognised for an id, as it recognised them.
    std::vector<std::shared_ptr<SessionSet>> GetSessionSetsForRoutine(int routineId) const;
    std::shared_ptr<SessionSet> GetLastSessionSetForRoutine(int routineId) const;
    std::vector<std::shared_ptr<SessionSet>> GetSessionSetsForSavedExerciseSet(int savedExerciseSetId) const;
    std::shared_ptr<SessionSet> GetLastSessionSetForSavedExerciseSet(int savedExerciseSetId) const;
    // What the screens show of a record: its recognised groups counting only the sessions that
    // ended once it had been made. A group that then no longer covers the record is left out; one
    // that loses some sessions and still covers it comes as a new set of the rest.
    std::vector<std::shared_ptr<SessionSet>> GetSessionSetsForRoutine(const Routine& routine) const;
    std::shared_ptr<SessionSet> GetLastSessionSetForRoutine(const Routine& routine) const;
    std::vector<std::shared_ptr<SessionSet>>
    GetSessionSetsForSavedExerciseSet(const ExerciseSetBase& savedExerciseSet) const;
    std::shared_ptr<SessionSet>
    GetLastSessionSetForSavedExerciseSet(const ExerciseSetBase& savedExerciseSet) const;

    const std::vector<std::shared_ptr<CalculatedExerciseSet>>& GetExerciseSetsBasedOnTags() const {
        return derived_.exerciseSetsBasedOnTags;
    }
    std::shared_ptr<CalculatedExerciseSet> GetExerciseSetCurrentWorkout() const {
        return derived_.exerciseSetCurrentWorkout;
    }
    std::shared_ptr<CalculatedExerciseSet> GetExerciseSetTodaysLastWorkout() const {
        return derived_.exerciseSetTodaysLastWorkout;
    }

    int GetSessionCount(int exerciseId) const;

    // What GetSessionCount and GetLastSessionSet answer, for every exercise at once: one pass
    // over the history instead of one per exercise, for a screen that lists them all.
    struct ExerciseIndex {
        std::unordered_map<int, int> sessionCounts;
        std::unordered_map<int, std::shared_ptr<SessionSet>> lastSessionSets;
        int SessionCount(int exerciseId) const;
        std::shared_ptr<SessionSet> LastSessionSet(int exerciseId) const;
    };
    ExerciseIndex IndexByExercise() const;
    std::vector<std::shared_ptr<Session>> GetSessions(int exerciseId) const;
    std::vector<std::shared_ptr<Session>> GetSessions(const std::vector<int>& exerciseIds) const;
    std::vector<std::shared_ptr<Session>> GetSessionsWithIds(const std::vector<int>& sessionIds) const;
    static std::vector<int> GetExerciseIdsFromSessions(const std::vector<std::shared_ptr<Session>>& sessions);

  private:
    // What the progress questions share: the expanded sequence asked about and how many
    // sessions of each of its exercises the current session set holds. None when nothing of it
    // was done in a current session set.
    struct Progress {
        ExpandedSequence sequence;
        std::unordered_map<int, int64_t> done;
        int64_t Done(int exerciseId) const;
    };
    std::optional<Progress> PrepareProgress(const ExerciseSetBase& esb) const;
    enum class Wanted { All, Newest };
    std::vector<std::shared_ptr<SessionSet>> SinceMade(const std::vector<std::shared_ptr<SessionSet>>& sets,
                                                       const ExerciseSetBase& record, Wanted wanted) const;

    const DerivedHistory& derived_;
    SessionSource sessions_;
    const RecordLookup& records_;
    const WallClock& clock_;
};
