#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/DerivedHistory.h"
#include "data/DateTime.h"
#include "data/ExpandedSequence.h"

class Culture;
class Exercise;
class ExerciseSetBase;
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
    DateTime now; // an instant; calendar dates are taken in local time
};

// Groups the stored sessions into session sets, workouts and the recognised routines and saved
// sets, builds the tag groups and today's and the current workout. It knows only records,
// positions and the clock; it does not re-sort the saved sets (the store does that after it).
//
// The result is made of new objects every run, so whoever still holds a set from an earlier run
// keeps it as it was; the sessions inside are the store's live records, which the store keeps
// at their addresses for as long as it lives. The plain groups of one collection share one block
// of memory (each pointer owns a share of it), and the session sets show stretches of the
// workouts' lists, so a set kept from an earlier run keeps its collection's block (and, for a
// session set, the workouts' block) alive until it is let go.
//
// Ties get a fixed order so the same data always gives the same lists: exercises whose newest
// sessions end at the same instant keep the order of those sessions in the session list, and
// exercises never done keep their order among themselves.
namespace SessionGrouping {

// Minutes. A gap shorter than this keeps two sessions in one session set; it is also how long
// the newest session set stays current.
inline constexpr float thresholdSessionSet = 15.0f;
// Minutes. A gap shorter than this keeps two sessions in one workout, and the current workout
// is the newest one while it ended less than this long ago.
inline constexpr float thresholdWorkout = 30.0f;

inline constexpr const char* untaggedGroupName = "Untagged";

DerivedHistory Recalculate(const GroupingInput& input);

// What a regrouping after a small change needs to know of the previous run, beyond its result.
// Only Recalculate and Regroup write it.
struct GroupingMemo {
    struct ExerciseEntry {
        const Exercise* exercise = nullptr;
        uint32_t runCount = 0;
        int64_t newestEnd = 0;
        // The newest session's position counted from the end of the session list, which a change
        // nearer the front leaves as it is; unknownPosition when it was not worked out.
        uint32_t newestFromEnd = 0;
    };
    static constexpr uint32_t unknownPosition = UINT32_MAX;
    struct SegmentEntry {
        const ExerciseSetBase* set = nullptr;
        uint32_t matchCount = 0;
        // The distinct exercise ids of the set's expanded sequence, with how often each occurs.
        std::vector<ExpandedSequence::Occurrence> required;
    };
    bool valid = false;
    size_t sessionCount = 0;
    std::vector<ExerciseEntry> exercises; // in the order the run left the exercise list
    std::vector<SegmentEntry> routines;   // in the order of the run's routine list
    std::vector<SegmentEntry> savedSets;  // likewise
};

// Recalculate, also filling `memo` for Regroup (SessionRegrouping.h).
DerivedHistory RecalculateWithMemo(const GroupingInput& input, GroupingMemo& memo);

// `newer` is the session earlier in the store's list. Overlapping sessions are always close.
bool SessionsAreCloseEnough(const Session& newer, const Session& older, double thresholdMinutes);
// A moment inside the session is close.
bool SessionIsCloseEnoughToTime(const Session& session, const DateTime& time, double thresholdMinutes);
// The sessions of `sessionSet` whose exercise is among `exerciseIds`, in the same order, as a new
// plain group. May be empty: it is a working value, never handed out as a history entry.
SessionSet GetSessionsFromSet(const SessionSet& sessionSet, const std::vector<int>& exerciseIds);
// Whether `set` holds every step of the expanded sequence of `exerciseSet`, in any order. A set
// or routine with nothing to play is never covered.
bool SessionSetContainsEnoughExerciseSessions(const SessionSet& set, const ExerciseSetBase& exerciseSet,
                                              const RecordLookup& records);

} // namespace SessionGrouping
