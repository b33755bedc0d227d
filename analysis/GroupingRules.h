#pragma once

// What the full grouping (SessionGrouping.cpp) and the regrouping after one change
// (SessionRegrouping.cpp) share, so that both cut groups by the same rules and the regrouping
// always gives exactly what a full run would. Only those two files include it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/DerivedHistory.h"
#include "data/DataContainer.h"
#include "data/DateTime.h"
#include "data/ExpandedSequence.h"
#include "data/SessionSet.h"

class Culture;
class Exercise;
struct GroupingInput;

namespace GroupingRules {

using SessionPtr = std::shared_ptr<Session>;
using SetPtr = std::shared_ptr<SessionSet>;

// What the grouping's passes read of each session, with the session's dense exercise number.
struct SessionKey {
    int64_t start;
    int64_t end;
    int exerciseId;
    uint32_t dense;
};

// A threshold in minutes as the smallest whole number of ticks that is no longer close: for a
// whole number of ticks, gap < ceil(x) exactly when gap < x, so this agrees with comparing the
// gap in minutes, without a division for every pair of sessions.
struct GapLimit {
    int64_t ticks;
    explicit GapLimit(float thresholdMinutes)
        : ticks(
              static_cast<int64_t>(std::ceil(static_cast<double>(thresholdMinutes) * 60.0 * 10'000'000.0))) {}
};

inline bool Close(const SessionKey& newer, const SessionKey& older, GapLimit limit) {
    const int64_t gap = newer.start > older.end ? SaturatingSubtract(newer.start, older.end)
                                                : SaturatingSubtract(older.start, newer.end);
    return gap < limit.ticks;
}

// A local date costs a look-up in the zone rules, so practice runs work one out only for
// sessions close enough in time to share one. Local times are UTC shifted by less than a day
// either way, so two instants four days or more apart never fall on the same local date.
inline bool MaybeSameLocalDate(int64_t fileTimeA, int64_t fileTimeB) {
    constexpr uint64_t fourDays = 4ULL * 86'400 * 10'000'000;
    const uint64_t apart = fileTimeA > fileTimeB
                               ? static_cast<uint64_t>(fileTimeA) - static_cast<uint64_t>(fileTimeB)
                               : static_cast<uint64_t>(fileTimeB) - static_cast<uint64_t>(fileTimeA);
    return apart < fourDays;
}

inline CalendarDate LocalDateOf(int64_t fileTime) {
    return DateTime::FromFileTimeLocal(fileTime).Date();
}

// Whether `group` holds every step of a set's expanded sequence, in any order.
inline bool Covers(const SessionSet& group, const std::vector<ExpandedSequence::Occurrence>& required) {
    for (const auto& [exerciseId, occurrences] : required)
        if (group.GetSessionCountForExercise(exerciseId) < occurrences) return false;
    return true;
}

// The exercise ids of a set's expanded sequence, sorted for binary searches.
inline std::vector<int> SortedMembers(const std::vector<ExpandedSequence::Occurrence>& required) {
    std::vector<int> members;
    members.reserve(required.size());
    for (const auto& [exerciseId, occurrences] : required)
        members.push_back(exerciseId);
    std::sort(members.begin(), members.end());
    return members;
}

// How many sessions of `group`, and how many of its exercise ids, are of an exercise among
// `members` (sorted).
struct KeptCounts {
    uint32_t sessions = 0;
    uint32_t ids = 0;
};
inline KeptCounts CountMembers(const SessionSet& group, const std::vector<int>& members) {
    KeptCounts counts;
    for (const Session* session : group.sessions)
        counts.sessions += std::binary_search(members.begin(), members.end(), session->exerciseId);
    for (int id : group.exerciseIds)
        counts.ids += std::binary_search(members.begin(), members.end(), id);
    return counts;
}

// The sessions of `group` whose exercise is among `members` (sorted), added to `reduced`: what a
// group that covers a routine or saved set keeps as that set's match.
// The lists fill the room the caller lent them (as CountMembers counts it), or grow.
inline void KeepMembers(const SessionSet& group, const std::vector<int>& members, SessionSet& reduced) {
    for (Session* session : group.sessions) {
        if (!std::binary_search(members.begin(), members.end(), session->exerciseId)) continue;
        reduced.sessions.Fill(session);
        const int id = session->exerciseId;
        if (std::find(reduced.exerciseIds.begin(), reduced.exerciseIds.end(), id) ==
            reduced.exerciseIds.end())
            reduced.exerciseIds.Fill(id);
    }
}

// The tag groups of the exercise list in its current order, by the culture's collation, the
// untagged last.
std::vector<std::shared_ptr<CalculatedExerciseSet>>
BuildTagGroups(const std::vector<std::shared_ptr<Exercise>>& exercises, const Culture& culture);

// Today's last workout and the current one, from the newest workout of `derived`.
void SetTodaysWorkout(const GroupingInput& input, DerivedHistory& derived);

} // namespace GroupingRules
