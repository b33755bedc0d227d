#include "analysis/SessionGrouping.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "data/CalculatedExerciseSet.h"
#include "data/Exercise.h"
#include "data/ExerciseSetBase.h"
#include "data/RecordLookup.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "data/SessionSet.h"
#include "platform/Culture.h"

// The grouping walks the session list a fixed number of times, whatever the number of
// exercises, routines and saved sets: each exercise's sessions are gathered in one pass, each
// session's local date is worked out at most once, and routines and saved sets are matched
// through per-exercise counts of the groups instead of testing every group.

namespace {

using SessionPtr = std::shared_ptr<Session>;
using SetPtr = std::shared_ptr<SessionSet>;

// Gaps and comparisons act on the stored instants, so a clock change never stretches or
// shrinks a gap.
double GapMinutes(const Session& newer, const Session& older) {
    const int64_t gap = newer.startTimeSerializable > older.endTimeSerializable
                            ? newer.startTimeSerializable - older.endTimeSerializable
                            : older.startTimeSerializable - newer.endTimeSerializable;
    return TimeSpan{gap}.TotalMinutes();
}

bool Close(const Session& newer, const Session& older, float thresholdMinutes) {
    return GapMinutes(newer, older) < static_cast<double>(thresholdMinutes);
}

// Positions in the session list of each exercise's sessions, in store order.
using SessionPositions = std::unordered_map<int, std::vector<uint32_t>>;

SessionPositions PositionsByExercise(const std::vector<SessionPtr>& sessions) {
    SessionPositions positions;
    for (size_t i = 0; i < sessions.size(); ++i) positions[sessions[i]->exerciseId].push_back(static_cast<uint32_t>(i));
    return positions;
}

void SortExercisesBasedOnSessions(std::vector<std::shared_ptr<Exercise>>& exercises,
                                  const std::vector<SessionPtr>& sessions, const SessionPositions& positions) {
    struct Entry {
        std::shared_ptr<Exercise> exercise;
        bool done = false;
        uint32_t newest = 0; // position of the exercise's first session in the list
        int64_t key = 0;     // that session's end
    };
    std::vector<Entry> entries;
    entries.reserve(exercises.size());
    for (auto& exercise : exercises) {
        Entry entry{exercise};
        if (auto it = positions.find(exercise->id); it != positions.end()) {
            entry.done = true;
            entry.newest = it->second.front();
            entry.key = sessions[entry.newest]->endTimeSerializable;
        }
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.done != b.done) return a.done;
        if (!a.done) return false;
        if (a.key != b.key) return a.key > b.key;
        return a.newest < b.newest;
    });
    for (size_t i = 0; i < entries.size(); ++i) exercises[i] = std::move(entries[i].exercise);
}

std::vector<std::shared_ptr<CalculatedExerciseSet>> BuildTagGroups(const std::vector<std::shared_ptr<Exercise>>& exercises,
                                                                   const Culture& culture) {
    std::vector<std::shared_ptr<CalculatedExerciseSet>> groups;
    std::unordered_map<std::string, size_t> byName;
    auto add = [&](const std::string& name, int exerciseId) {
        auto [it, isNew] = byName.try_emplace(name, groups.size());
        if (isNew) {
            groups.push_back(std::make_shared<CalculatedExerciseSet>());
            groups.back()->name = name;
        }
        groups[it->second]->exerciseIds.push_back(exerciseId);
    };
    for (const auto& exercise : exercises) {
        if (exercise->tags.empty()) {
            add(SessionGrouping::untaggedGroupName, exercise->id);
            continue;
        }
        for (const std::string& tag : exercise->tags)
            if (!tag.empty()) add(tag, exercise->id);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const auto& a, const auto& b) { return culture.Compare(a->name, b->name) < 0; });
    auto untagged = std::find_if(groups.begin(), groups.end(),
                                 [](const auto& g) { return g->name == SessionGrouping::untaggedGroupName; });
    if (untagged != groups.end()) std::rotate(untagged, untagged + 1, groups.end());
    return groups;
}

// Local calendar dates of session ends, each worked out on first use: the zone lookup is by far
// the dearest step of the per-exercise pass.
class LocalEndDates {
public:
    explicit LocalEndDates(const std::vector<SessionPtr>& sessions) : sessions_(sessions) {}

    CalendarDate At(uint32_t position) {
        if (dates_.empty()) dates_.resize(sessions_.size());
        Slot& slot = dates_[position];
        if (!slot.known) {
            slot.date = DateTime::FromFileTimeLocal(sessions_[position]->endTimeSerializable).Date();
            slot.known = true;
        }
        return slot.date;
    }

private:
    struct Slot {
        CalendarDate date;
        bool known = false;
    };
    const std::vector<SessionPtr>& sessions_;
    std::vector<Slot> dates_;
};

void BuildExerciseRuns(const std::vector<std::shared_ptr<Exercise>>& exercises, const std::vector<SessionPtr>& sessions,
                       const SessionPositions& positions, std::vector<SetPtr>& out) {
    LocalEndDates dates(sessions);
    for (const auto& exercise : exercises) {
        auto it = positions.find(exercise->id);
        if (it == positions.end()) continue;
        const bool sameDayRule = exercise->type == Exercise::ExerciseType::PracticeTime;
        SetPtr run;
        uint32_t previous = 0;
        for (uint32_t position : it->second) {
            const bool near = run && (sameDayRule ? dates.At(previous) == dates.At(position)
                                                  : Close(*sessions[previous], *sessions[position],
                                                          SessionGrouping::thresholdSessionSet));
            if (!near) {
                run = std::make_shared<SessionSet>();
                out.push_back(run);
            }
            run->AddSession(sessions[position]);
            previous = position;
        }
    }
}

// For each exercise id, the groups holding it (ascending, so newest first) and how many of the
// group's sessions are of it.
class GroupCounts {
public:
    struct Entry {
        uint32_t group;
        uint32_t count;
    };

    explicit GroupCounts(const std::vector<SetPtr>& groups) {
        for (uint32_t g = 0; g < groups.size(); ++g) {
            for (const auto& session : groups[g]->sessions) {
                auto& list = byExercise_[session->exerciseId];
                if (!list.empty() && list.back().group == g)
                    ++list.back().count;
                else
                    list.push_back({g, 1});
            }
        }
    }

    const std::vector<Entry>* Find(int exerciseId) const {
        auto it = byExercise_.find(exerciseId);
        return it == byExercise_.end() ? nullptr : &it->second;
    }

    static uint32_t CountIn(const std::vector<Entry>& list, uint32_t group) {
        auto it = std::lower_bound(list.begin(), list.end(), group,
                                   [](const Entry& e, uint32_t g) { return e.group < g; });
        return it != list.end() && it->group == group ? it->count : 0;
    }

private:
    std::unordered_map<int, std::vector<Entry>> byExercise_;
};

struct Requirement {
    int exerciseId;
    uint32_t occurrences;
};

// The distinct ids of the expanded sequence, in order of first occurrence, with how often each
// occurs: the same as asking the set for its unique ids and each id's occurrences, at the cost
// of one expansion.
std::vector<Requirement> Requirements(const ExerciseSetBase& set, const RecordLookup& records) {
    std::vector<Requirement> required;
    std::unordered_map<int, size_t> index;
    for (int exerciseId : set.GetAllExerciseIds(records)) {
        auto [it, isNew] = index.try_emplace(exerciseId, required.size());
        if (isNew)
            required.push_back({exerciseId, 1});
        else
            ++required[it->second].occurrences;
    }
    return required;
}

void Recognise(const ExerciseSetBase& set, const RecordLookup& records, const std::vector<SetPtr>& groups,
               const GroupCounts& counts, std::vector<SetPtr>& out) {
    const std::vector<Requirement> required = Requirements(set, records);
    if (required.empty()) return; // nothing to play: never recognised
    std::vector<const std::vector<GroupCounts::Entry>*> lists;
    lists.reserve(required.size());
    size_t rarest = 0;
    for (const Requirement& r : required) {
        const auto* list = counts.Find(r.exerciseId);
        if (!list) return; // some step was never done in any group
        lists.push_back(list);
        if (list->size() < lists[rarest]->size()) rarest = lists.size() - 1;
    }
    std::vector<int> members;
    members.reserve(required.size());
    for (const Requirement& r : required) members.push_back(r.exerciseId);
    std::sort(members.begin(), members.end());

    for (const GroupCounts::Entry& candidate : *lists[rarest]) {
        if (candidate.count < required[rarest].occurrences) continue;
        bool covered = true;
        for (size_t j = 0; j < required.size() && covered; ++j) {
            if (j != rarest) covered = GroupCounts::CountIn(*lists[j], candidate.group) >= required[j].occurrences;
        }
        if (!covered) continue;
        auto reduced = std::make_shared<SessionSet>();
        for (const auto& session : groups[candidate.group]->sessions) {
            if (std::binary_search(members.begin(), members.end(), session->exerciseId)) reduced->AddSession(session);
        }
        reduced->setId = set.id;
        out.push_back(std::move(reduced));
    }
}

} // namespace

namespace SessionGrouping {

bool SessionsAreCloseEnough(const Session& newer, const Session& older, double thresholdMinutes) {
    return GapMinutes(newer, older) < thresholdMinutes;
}

bool SessionIsCloseEnoughToTime(const Session& session, const DateTime& time, double thresholdMinutes) {
    const DateTime start = session.startTime();
    const TimeSpan gap = start > time ? start - time : time - session.endTime();
    return gap.TotalMinutes() < thresholdMinutes;
}

SessionSet GetSessionsFromSet(const SessionSet& sessionSet, const std::vector<int>& exerciseIds) {
    SessionSet reduced;
    for (const auto& session : sessionSet.sessions) {
        if (std::find(exerciseIds.begin(), exerciseIds.end(), session->exerciseId) != exerciseIds.end())
            reduced.AddSession(session);
    }
    return reduced;
}

bool SessionSetContainsEnoughExerciseSessions(const SessionSet& set, const ExerciseSetBase& exerciseSet,
                                              const RecordLookup& records) {
    const std::vector<Requirement> required = Requirements(exerciseSet, records);
    if (required.empty()) return false;
    for (const Requirement& r : required) {
        if (set.GetSessionCountForExercise(r.exerciseId) < static_cast<int>(r.occurrences)) return false;
    }
    return true;
}

DerivedHistory Recalculate(const GroupingInput& input) {
    DerivedHistory derived;
    if (input.exercises.empty()) return derived;

    const std::vector<SessionPtr>& sessions = input.sessions;
    const SessionPositions positions = PositionsByExercise(sessions);
    SortExercisesBasedOnSessions(input.exercises, sessions, positions);
    derived.exerciseSetsBasedOnTags = BuildTagGroups(input.exercises, input.culture);
    if (sessions.empty()) return derived;

    BuildExerciseRuns(input.exercises, sessions, positions, derived.sessionSetsForExercises);

    // Workouts and session sets in one walk; a session set never spans two workouts, since its
    // threshold is the smaller one.
    for (size_t i = 0; i < sessions.size(); ++i) {
        const bool newWorkout = i == 0 || !Close(*sessions[i - 1], *sessions[i], thresholdWorkout);
        const bool newSet = i == 0 || !Close(*sessions[i - 1], *sessions[i], thresholdSessionSet);
        if (newWorkout) derived.sessionSetsWorkouts.push_back(std::make_shared<SessionSet>());
        if (newSet) derived.sessionSets.push_back(std::make_shared<SessionSet>());
        derived.sessionSetsWorkouts.back()->AddSession(sessions[i]);
        derived.sessionSets.back()->AddSession(sessions[i]);
    }

    const SessionSet& newestWorkout = *derived.sessionSetsWorkouts.front();
    const DateTime now = input.now.ToLocalTime();
    if (newestWorkout.endTime().Date() == now.Date()) {
        auto today = std::make_shared<CalculatedExerciseSet>();
        today->exerciseIds = newestWorkout.exerciseIds;
        today->startTime = newestWorkout.startTime();
        today->endTime = newestWorkout.endTime();
        derived.exerciseSetTodaysLastWorkout = today;
        if ((now - newestWorkout.endTime()).TotalMinutes() < static_cast<double>(thresholdWorkout))
            derived.exerciseSetCurrentWorkout = today;
    }

    if (!input.routines.empty()) {
        const GroupCounts workoutCounts(derived.sessionSetsWorkouts);
        for (const auto& routine : input.routines)
            Recognise(*routine, input.records, derived.sessionSetsWorkouts, workoutCounts,
                      derived.sessionSetsForRoutines);
    }
    if (!input.savedSets.empty()) {
        const GroupCounts setCounts(derived.sessionSets);
        for (const auto& savedSet : input.savedSets)
            Recognise(*savedSet, input.records, derived.sessionSets, setCounts, derived.sessionSetsForSavedSessionSets);
    }
    return derived;
}

} // namespace SessionGrouping
