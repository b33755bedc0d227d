#include "analysis/SessionGrouping.h"

#include <algorithm>
#include <cmath>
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
#include "platform/ArenaMemory.h"
#include "platform/Culture.h"

// The grouping walks the session list a fixed number of times, whatever the number of
// exercises, routines and saved sets: each exercise's runs are cut in one pass, each session's
// local date is worked out at most once, and routines and saved sets are matched through
// per-exercise counts of the groups instead of testing every group. On long histories the
// cost is in memory traffic, so groups are made at their final size, in the order of the
// session list, side by side.

namespace {

using SessionPtr = std::shared_ptr<Session>;
using SetPtr = std::shared_ptr<SessionSet>;

// Groups made in one go, side by side, their lists drawn from one arena sized for all of them:
// making them is a walk through memory in order, and dropping them frees a few large blocks
// instead of two lists per group. Each group handed out shares ownership of the whole block.
struct GroupBlock {
    ArenaMemory::MonotonicArena arena;
    std::vector<SessionSet> groups;

    GroupBlock(size_t groupCount, size_t sessionCount, size_t idCount)
        : arena(std::max<size_t>(64, sessionCount * sizeof(SessionPtr) + idCount * sizeof(int) +
                                         groupCount * 16)) {
        groups.reserve(groupCount);
        for (size_t g = 0; g < groupCount; ++g)
            groups.emplace_back(&arena);
    }
    GroupBlock(const GroupBlock&) = delete;
    GroupBlock& operator=(const GroupBlock&) = delete;
};

// Gaps and comparisons act on the stored instants, so a clock change never stretches or
// shrinks a gap.
// The stored values may be any int64 (the loader clamps them to real dates, but records can be
// made without it), so the differences saturate instead of overflowing.
double GapMinutes(const Session& newer, const Session& older) {
    const int64_t gap = newer.startTimeSerializable > older.endTimeSerializable
                            ? SaturatingSubtract(newer.startTimeSerializable, older.endTimeSerializable)
                            : SaturatingSubtract(older.startTimeSerializable, newer.endTimeSerializable);
    return TimeSpan{gap}.TotalMinutes();
}

// What the passes below read of each session, copied once into one flat array: walking the
// records themselves misses the cache at nearly every session on a long history.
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

bool Close(const SessionKey& newer, const SessionKey& older, GapLimit limit) {
    const int64_t gap = newer.start > older.end ? SaturatingSubtract(newer.start, older.end)
                                                : SaturatingSubtract(older.start, newer.end);
    return gap < limit.ticks;
}

// A local date costs a look-up in the zone rules, so practice runs work one out only for
// sessions close enough in time to share one. Local times are UTC shifted by less than a day
// either way, so two instants four days or more apart never fall on the same local date.
bool MaybeSameLocalDate(int64_t fileTimeA, int64_t fileTimeB) {
    constexpr uint64_t fourDays = 4ULL * 86'400 * 10'000'000;
    const uint64_t apart = fileTimeA > fileTimeB
                               ? static_cast<uint64_t>(fileTimeA) - static_cast<uint64_t>(fileTimeB)
                               : static_cast<uint64_t>(fileTimeB) - static_cast<uint64_t>(fileTimeA);
    return apart < fourDays;
}

CalendarDate LocalDateOf(int64_t fileTime) {
    return DateTime::FromFileTimeLocal(fileTime).Date();
}

// The exercise ids met in the session list, numbered densely in order of first appearance,
// so that the passes below index plain arrays instead of hashing every session again.
struct SessionIndex {
    std::unordered_map<int, uint32_t> denseOf;
    std::vector<SessionKey> keys; // per position in the session list
    std::vector<uint32_t> newest; // per dense id: the position of its first session

    explicit SessionIndex(const std::vector<SessionPtr>& sessions) {
        keys.reserve(sessions.size());
        int lastId = 0;
        uint32_t lastDense = none;
        for (size_t i = 0; i < sessions.size(); ++i) {
            const Session& session = *sessions[i];
            uint32_t d = lastDense;
            if (d == none || session.exerciseId != lastId) {
                auto [it, isNew] =
                    denseOf.try_emplace(session.exerciseId, static_cast<uint32_t>(newest.size()));
                if (isNew) newest.push_back(static_cast<uint32_t>(i));
                d = it->second;
                lastId = session.exerciseId;
                lastDense = d;
            }
            keys.push_back(
                {session.startTimeSerializable, session.endTimeSerializable, session.exerciseId, d});
        }
    }
    static constexpr uint32_t none = UINT32_MAX;
    uint32_t Find(int exerciseId) const {
        auto it = denseOf.find(exerciseId);
        return it == denseOf.end() ? none : it->second;
    }
};

void SortExercisesBasedOnSessions(std::vector<std::shared_ptr<Exercise>>& exercises,
                                  const std::vector<SessionPtr>& sessions, const SessionIndex& index) {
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
        if (const uint32_t d = index.Find(exercise->id); d != SessionIndex::none) {
            entry.done = true;
            entry.newest = index.newest[d];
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
    for (size_t i = 0; i < entries.size(); ++i)
        exercises[i] = std::move(entries[i].exercise);
}

std::vector<std::shared_ptr<CalculatedExerciseSet>>
BuildTagGroups(const std::vector<std::shared_ptr<Exercise>>& exercises, const Culture& culture) {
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

// Each exercise's runs, cut in one walk down the session list rather than one walk per
// exercise, which on a long history misses the cache at nearly every session. The runs live
// side by side in one block, laid out in the order of the session list, so that making and
// freeing them walk memory in order too; the list hands them out in exercise order, each
// pointer sharing ownership of the block. Whoever keeps one run keeps that block alive.
void BuildExerciseRuns(const std::vector<std::shared_ptr<Exercise>>& exercises,
                       const std::vector<SessionPtr>& sessions, const SessionIndex& index,
                       std::vector<SetPtr>& out, std::vector<uint32_t>* runCounts) {
    // Runs are cut by the gap rule, or by the calendar-day rule for practice. An id held by two
    // exercises of different kinds (a damaged file) is cut both ways.
    enum Rule : uint32_t { Gap = 0, SameDay = 1 };
    auto ruleOf = [](const Exercise& e) {
        return e.type == Exercise::ExerciseType::PracticeTime ? SameDay : Gap;
    };
    struct Runs {
        bool wanted = false;
        bool handedOut = false;
        uint32_t last = 0;
        bool lastDateKnown = false; // lastDate is that of the session at `last`
        CalendarDate lastDate;
        std::vector<uint32_t> slots; // the id's runs in the block, newest first
    };
    std::vector<Runs> byIdAndRule(index.newest.size() * 2);
    for (const auto& exercise : exercises)
        if (const uint32_t d = index.Find(exercise->id); d != SessionIndex::none)
            byIdAndRule[d * 2 + ruleOf(*exercise)].wanted = true;

    const GapLimit limit(SessionGrouping::thresholdSessionSet);
    std::vector<uint32_t> lengths; // per slot
    struct Placement {
        uint32_t position;
        uint32_t slot;
    };
    std::vector<Placement> placements; // in the order of the session list
    placements.reserve(sessions.size());
    for (uint32_t i = 0; i < sessions.size(); ++i) {
        const SessionKey& key = index.keys[i];
        for (uint32_t rule : {Gap, SameDay}) {
            Runs& state = byIdAndRule[key.dense * 2 + rule];
            if (!state.wanted) continue;
            bool near = false;
            if (rule == SameDay) {
                if (!state.slots.empty() && MaybeSameLocalDate(index.keys[state.last].end, key.end)) {
                    if (!state.lastDateKnown) state.lastDate = LocalDateOf(index.keys[state.last].end);
                    const CalendarDate date = LocalDateOf(key.end);
                    near = date == state.lastDate;
                    state.lastDate = date;
                    state.lastDateKnown = true;
                } else {
                    state.lastDateKnown = false;
                }
            } else {
                near = !state.slots.empty() && Close(index.keys[state.last], key, limit);
            }
            if (near) {
                ++lengths[state.slots.back()];
            } else {
                state.slots.push_back(static_cast<uint32_t>(lengths.size()));
                lengths.push_back(1);
            }
            placements.push_back({i, state.slots.back()});
            state.last = i;
        }
    }

    size_t sessionSlots = 0;
    for (uint32_t length : lengths)
        sessionSlots += length;
    auto block = std::make_shared<GroupBlock>(lengths.size(), sessionSlots, lengths.size());
    std::vector<SessionSet>& runs = block->groups;
    // A run holds sessions of one id only, so its id list is that id.
    for (size_t slot = 0; slot < runs.size(); ++slot)
        runs[slot].sessions.reserve(lengths[slot]);
    for (const Placement& placement : placements) {
        SessionSet& run = runs[placement.slot];
        if (run.sessions.empty()) run.exerciseIds.assign(1, index.keys[placement.position].exerciseId);
        run.sessions.push_back(sessions[placement.position]);
    }

    // Every exercise of the list gets groups of its own, even one that shares its id.
    for (const auto& exercise : exercises) {
        const uint32_t d = index.Find(exercise->id);
        if (runCounts)
            runCounts->push_back(
                d == SessionIndex::none
                    ? 0
                    : static_cast<uint32_t>(byIdAndRule[d * 2 + ruleOf(*exercise)].slots.size()));
        if (d == SessionIndex::none) continue;
        Runs& state = byIdAndRule[d * 2 + ruleOf(*exercise)];
        for (uint32_t slot : state.slots)
            out.push_back(state.handedOut ? std::make_shared<SessionSet>(runs[slot])
                                          : SetPtr(block, &runs[slot]));
        state.handedOut = true;
    }
}

// Workouts and session sets: where each begins is decided in one walk, then the groups are
// made at their final size in one block, like the runs above. A session set never spans two
// workouts, since its threshold is the smaller one.
void BuildPlainGroups(const std::vector<SessionPtr>& sessions, const SessionIndex& index, float threshold,
                      std::vector<SetPtr>& out) {
    const GapLimit limit(threshold);
    std::vector<uint32_t> starts{0};
    for (uint32_t i = 1; i < sessions.size(); ++i)
        if (!Close(index.keys[i - 1], index.keys[i], limit)) starts.push_back(i);
    starts.push_back(static_cast<uint32_t>(sessions.size()));

    const size_t groupCount = starts.size() - 1;
    auto block =
        std::make_shared<GroupBlock>(groupCount, sessions.size(), std::min(sessions.size(), groupCount * 8));
    out.reserve(groupCount);
    // Per exercise id, the last group that listed it: ids are listed once, in order of first
    // appearance, without searching the group's list.
    std::vector<uint32_t> lastGroupOf(index.newest.size(), SessionIndex::none);
    for (size_t g = 0; g < groupCount; ++g) {
        SessionSet& group = block->groups[g];
        const uint32_t count = starts[g + 1] - starts[g];
        group.sessions.assign(sessions.begin() + starts[g], sessions.begin() + starts[g + 1]);
        group.exerciseIds.reserve(std::min<uint32_t>(count, 8));
        for (uint32_t i = starts[g]; i < starts[g + 1]; ++i) {
            const SessionKey& key = index.keys[i];
            if (lastGroupOf[key.dense] == g) continue;
            lastGroupOf[key.dense] = static_cast<uint32_t>(g);
            group.exerciseIds.push_back(key.exerciseId);
        }
        out.push_back(SetPtr(block, &group));
    }
}

// For each exercise id, the groups holding it (ascending, so newest first) and how many of the
// group's sessions are of it. The groups cut the session list into consecutive pieces.
class GroupCounts {
  public:
    struct Entry {
        uint32_t group;
        uint32_t count;
    };

    GroupCounts(const std::vector<SetPtr>& groups, const SessionIndex& index)
        : index_(index), byDense_(index.newest.size()) {
        size_t position = 0;
        for (uint32_t g = 0; g < groups.size(); ++g) {
            for (size_t k = 0; k < groups[g]->sessions.size(); ++k) {
                auto& list = byDense_[index.keys[position++].dense];
                if (!list.empty() && list.back().group == g)
                    ++list.back().count;
                else
                    list.push_back({g, 1});
            }
        }
    }

    const std::vector<Entry>* Find(int exerciseId) const {
        const uint32_t d = index_.Find(exerciseId);
        return d == SessionIndex::none ? nullptr : &byDense_[d];
    }

    static uint32_t CountIn(const std::vector<Entry>& list, uint32_t group) {
        auto it = std::lower_bound(list.begin(), list.end(), group,
                                   [](const Entry& e, uint32_t g) { return e.group < g; });
        return it != list.end() && it->group == group ? it->count : 0;
    }

  private:
    const SessionIndex& index_;
    std::vector<std::vector<Entry>> byDense_;
};

using Requirement = ExpandedSequence::Occurrence;

// The distinct ids of the expanded sequence, in order of first occurrence, with how often each
// occurs: worked out on the set's runs, whatever its repetition count.
std::vector<Requirement> Requirements(const ExerciseSetBase& set, const RecordLookup& records) {
    return set.Expansion(records).Occurrences();
}

// The groups that hold enough sessions of every step of some routines or saved sets, found
// before any is made so that all of them can be made in one block.
struct Recognised {
    struct Match {
        uint32_t group;
        int setId;
        uint32_t members; // index into memberLists
    };
    std::vector<std::vector<int>> memberLists; // each sorted
    std::vector<Match> matches;
};

// Returns how many groups match.
uint32_t Recognise(const ExerciseSetBase& set, const RecordLookup& records, const GroupCounts& counts,
                   Recognised& found) {
    const std::vector<Requirement> required = Requirements(set, records);
    if (required.empty()) return 0; // nothing to play: never recognised
    std::vector<const std::vector<GroupCounts::Entry>*> lists;
    lists.reserve(required.size());
    size_t rarest = 0;
    for (const Requirement& r : required) {
        const auto* list = counts.Find(r.exerciseId);
        if (!list) return 0; // some step was never done in any group
        lists.push_back(list);
        if (list->size() < lists[rarest]->size()) rarest = lists.size() - 1;
    }
    const auto membersIndex = static_cast<uint32_t>(found.memberLists.size());
    uint32_t matchCount = 0;
    for (const GroupCounts::Entry& candidate : *lists[rarest]) {
        if (candidate.count < required[rarest].count) continue;
        bool covered = true;
        for (size_t j = 0; j < required.size() && covered; ++j) {
            if (j != rarest) covered = GroupCounts::CountIn(*lists[j], candidate.group) >= required[j].count;
        }
        if (!covered) continue;
        found.matches.push_back({candidate.group, set.id, membersIndex});
        ++matchCount;
    }
    if (matchCount == 0) return 0;
    std::vector<int> members;
    members.reserve(required.size());
    for (const Requirement& r : required)
        members.push_back(r.exerciseId);
    std::sort(members.begin(), members.end());
    found.memberLists.push_back(std::move(members));
    return matchCount;
}

// Each match reduced to the sessions of its set's exercises, in the order they were found.
void MakeRecognised(const std::vector<SetPtr>& groups, const Recognised& found, std::vector<SetPtr>& out) {
    if (found.matches.empty()) return;
    size_t sessionSlots = 0;
    size_t idSlots = 0;
    for (const Recognised::Match& match : found.matches) {
        sessionSlots += groups[match.group]->sessions.size();
        idSlots += std::min(groups[match.group]->exerciseIds.size(), found.memberLists[match.members].size());
    }
    auto block = std::make_shared<GroupBlock>(found.matches.size(), sessionSlots, idSlots);
    out.reserve(out.size() + found.matches.size());
    for (size_t m = 0; m < found.matches.size(); ++m) {
        const Recognised::Match& match = found.matches[m];
        const std::vector<int>& members = found.memberLists[match.members];
        SessionSet& reduced = block->groups[m];
        for (const auto& session : groups[match.group]->sessions) {
            if (std::binary_search(members.begin(), members.end(), session->exerciseId))
                reduced.AddSession(session);
        }
        reduced.setId = match.setId;
        out.push_back(SetPtr(block, &reduced));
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
        if (set.GetSessionCountForExercise(r.exerciseId) < r.count) return false;
    }
    return true;
}

namespace {

void SetTodaysWorkout(const GroupingInput& input, DerivedHistory& derived) {
    derived.exerciseSetTodaysLastWorkout = nullptr;
    derived.exerciseSetCurrentWorkout = nullptr;
    const SessionSet& newestWorkout = *derived.sessionSetsWorkouts.front();
    const DateTime now = input.now.ToLocalTime();
    if (newestWorkout.endTime().Date() != now.Date()) return;
    auto today = std::make_shared<CalculatedExerciseSet>();
    today->exerciseIds.assign(newestWorkout.exerciseIds.begin(), newestWorkout.exerciseIds.end());
    today->startTime = newestWorkout.startTime();
    today->endTime = newestWorkout.endTime();
    derived.exerciseSetTodaysLastWorkout = today;
    if ((now - newestWorkout.endTime()).TotalMinutes() <
        static_cast<double>(SessionGrouping::thresholdWorkout))
        derived.exerciseSetCurrentWorkout = today;
}

template <typename Set>
void RememberSegments(const std::vector<std::shared_ptr<Set>>& sets, const std::vector<uint32_t>& counts,
                      const RecordLookup& records, std::vector<GroupingMemo::SegmentEntry>& out) {
    out.clear();
    for (size_t i = 0; i < sets.size(); ++i) {
        GroupingMemo::SegmentEntry entry{sets[i].get(), i < counts.size() ? counts[i] : 0, {}};
        entry.required = Requirements(*sets[i], records);
        out.push_back(std::move(entry));
    }
}

DerivedHistory RunGrouping(const GroupingInput& input, GroupingMemo* memo) {
    DerivedHistory derived;
    if (memo) *memo = GroupingMemo{};
    if (input.exercises.empty()) return derived;

    const std::vector<SessionPtr>& sessions = input.sessions;
    const SessionIndex index(sessions);
    SortExercisesBasedOnSessions(input.exercises, sessions, index);
    derived.exerciseSetsBasedOnTags = BuildTagGroups(input.exercises, input.culture);
    if (sessions.empty()) return derived;

    std::vector<uint32_t> runCounts;
    BuildExerciseRuns(input.exercises, sessions, index, derived.sessionSetsForExercises,
                      memo ? &runCounts : nullptr);

    BuildPlainGroups(sessions, index, SessionGrouping::thresholdWorkout, derived.sessionSetsWorkouts);
    BuildPlainGroups(sessions, index, SessionGrouping::thresholdSessionSet, derived.sessionSets);
    SetTodaysWorkout(input, derived);

    std::vector<uint32_t> routineCounts;
    std::vector<uint32_t> savedSetCounts;
    if (!input.routines.empty()) {
        const GroupCounts workoutCounts(derived.sessionSetsWorkouts, index);
        Recognised found;
        for (const auto& routine : input.routines)
            routineCounts.push_back(Recognise(*routine, input.records, workoutCounts, found));
        MakeRecognised(derived.sessionSetsWorkouts, found, derived.sessionSetsForRoutines);
    }
    if (!input.savedSets.empty()) {
        const GroupCounts setCounts(derived.sessionSets, index);
        Recognised found;
        for (const auto& savedSet : input.savedSets)
            savedSetCounts.push_back(Recognise(*savedSet, input.records, setCounts, found));
        MakeRecognised(derived.sessionSets, found, derived.sessionSetsForSavedSessionSets);
    }

    if (!memo) return derived;
    // An id held by two exercises (a damaged file) shares its runs between them; such a list is
    // always regrouped in full.
    std::vector<int> ids;
    ids.reserve(input.exercises.size());
    for (const auto& exercise : input.exercises)
        ids.push_back(exercise->id);
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) return derived;

    memo->sessionCount = sessions.size();
    memo->exercises.reserve(input.exercises.size());
    for (size_t i = 0; i < input.exercises.size(); ++i) {
        GroupingMemo::ExerciseEntry entry;
        entry.exercise = input.exercises[i].get();
        entry.runCount = runCounts[i];
        if (const uint32_t d = index.Find(entry.exercise->id); d != SessionIndex::none) {
            const uint32_t position = index.newest[d];
            entry.newestEnd = index.keys[position].end;
            entry.newestFromEnd = static_cast<uint32_t>(sessions.size() - 1 - position);
        }
        memo->exercises.push_back(entry);
    }
    RememberSegments(input.routines, routineCounts, input.records, memo->routines);
    RememberSegments(input.savedSets, savedSetCounts, input.records, memo->savedSets);
    memo->valid = sessions.size() < GroupingMemo::unknownPosition;
    return derived;
}

// ---- Regrouping after one change ----------------------------------------------------------------

// Beyond this many sessions from the front a change is regrouped in full.
constexpr size_t maxRegroupedSessions = 4096;

using SessionLookup = std::vector<const Session*>; // sorted

SessionLookup LookupOf(const std::vector<SetPtr>& groups, size_t count) {
    SessionLookup lookup;
    for (size_t g = 0; g < count; ++g)
        for (const auto& session : groups[g]->sessions)
            lookup.push_back(session.get());
    std::sort(lookup.begin(), lookup.end());
    return lookup;
}

bool Holds(const SessionLookup& lookup, const Session* session) {
    return std::binary_search(lookup.begin(), lookup.end(), session);
}

SessionKey KeyOf(const Session& session) {
    return {session.startTimeSerializable, session.endTimeSerializable, session.exerciseId, 0};
}

// The groups of the first `count` sessions, cut as BuildPlainGroups cuts them.
std::vector<SetPtr> GroupsOfFront(const std::vector<SessionPtr>& sessions, size_t count, float threshold) {
    const GapLimit limit(threshold);
    std::vector<SetPtr> groups;
    for (size_t i = 0; i < count; ++i) {
        if (i == 0 || !Close(KeyOf(*sessions[i - 1]), KeyOf(*sessions[i]), limit))
            groups.push_back(std::make_shared<SessionSet>());
        groups.back()->AddSession(sessions[i]);
    }
    return groups;
}

// The runs of one exercise's sessions, newest first, cut as BuildExerciseRuns cuts them.
std::vector<SetPtr> RunsOf(const std::vector<SessionPtr>& sessions, bool sameDay) {
    const GapLimit limit(SessionGrouping::thresholdSessionSet);
    std::vector<SetPtr> runs;
    for (size_t i = 0; i < sessions.size(); ++i) {
        bool near = false;
        if (i > 0) {
            const int64_t last = sessions[i - 1]->endTimeSerializable;
            const int64_t end = sessions[i]->endTimeSerializable;
            near = sameDay ? MaybeSameLocalDate(last, end) && LocalDateOf(last) == LocalDateOf(end)
                           : Close(KeyOf(*sessions[i - 1]), KeyOf(*sessions[i]), limit);
        }
        if (!near) {
            runs.push_back(std::make_shared<SessionSet>());
            runs.back()->exerciseIds.assign(1, sessions[i]->exerciseId);
        }
        runs.back()->sessions.push_back(sessions[i]);
    }
    return runs;
}

// A set's matches in the flat list of the previous run, and its entry in the memo.
struct SegmentStart {
    size_t start = 0;
    uint32_t count = 0;
    size_t memoIndex = 0;
};

// Where each set's matches begin in the flat list of the previous run, checked against the sets
// as they stand: the same sets, each once, in any order.
template <typename Set>
bool SegmentStarts(const std::vector<std::shared_ptr<Set>>& sets,
                   const std::vector<GroupingMemo::SegmentEntry>& memo, size_t flatSize,
                   std::vector<SegmentStart>& out) {
    if (sets.size() != memo.size()) return false;
    out.clear();
    size_t next = 0;
    for (size_t i = 0; i < sets.size() && sets[i].get() == memo[i].set; ++i) {
        out.push_back({next, memo[i].matchCount, i});
        next += memo[i].matchCount;
    }
    if (out.size() == sets.size()) return next == flatSize;
    std::unordered_map<const ExerciseSetBase*, SegmentStart> byPointer;
    size_t start = 0;
    for (size_t m = 0; m < memo.size(); ++m) {
        if (!byPointer.try_emplace(memo[m].set, SegmentStart{start, memo[m].matchCount, m}).second)
            return false;
        start += memo[m].matchCount;
    }
    if (start != flatSize) return false;
    out.clear();
    for (const auto& set : sets) {
        auto it = byPointer.find(set.get());
        if (it == byPointer.end()) return false;
        out.push_back(it->second);
        byPointer.erase(it);
    }
    return true;
}

// The remade groups that hold enough of every step of `set`, each reduced to the set's sessions.
std::vector<SetPtr> MatchesAmong(int setId, const std::vector<ExpandedSequence::Occurrence>& required,
                                 const std::vector<SetPtr>& remadeGroups) {
    std::vector<SetPtr> matches;
    if (required.empty()) return matches;
    std::vector<int> members; // sorted, once some group is covered
    for (const SetPtr& group : remadeGroups) {
        bool covered = true;
        for (const auto& [exerciseId, occurrences] : required) {
            if (group->GetSessionCountForExercise(exerciseId) < occurrences) {
                covered = false;
                break;
            }
        }
        if (!covered) continue;
        if (members.empty()) {
            members.reserve(required.size());
            for (const auto& [exerciseId, occurrences] : required)
                members.push_back(exerciseId);
            std::sort(members.begin(), members.end());
        }
        auto reduced = std::make_shared<SessionSet>();
        for (const auto& session : group->sessions)
            if (std::binary_search(members.begin(), members.end(), session->exerciseId))
                reduced->AddSession(session);
        reduced->setId = setId;
        matches.push_back(std::move(reduced));
    }
    return matches;
}

void ReplaceRange(std::vector<SetPtr>& groups, size_t start, size_t count, std::vector<SetPtr>&& remade);

// Each set's matches among the remade groups, then its older matches beyond them.
template <typename Set>
void RemakeSegments(const std::vector<std::shared_ptr<Set>>& sets, const std::vector<SegmentStart>& starts,
                    const std::vector<SetPtr>& remadeGroups, const SessionLookup& replaced,
                    std::vector<SetPtr>& flat, std::vector<GroupingMemo::SegmentEntry>& memo) {
    // How many of a segment's first matches lie in the replaced groups: they come first, newest
    // first like the groups.
    auto replacedIn = [&](size_t start, uint32_t count) {
        size_t k = start;
        while (k < start + count && Holds(replaced, flat[k]->sessions.front().get()))
            ++k;
        return k - start;
    };
    bool inOrder = sets.size() == memo.size();
    for (size_t i = 0; i < sets.size() && inOrder; ++i)
        inOrder = sets[i].get() == memo[i].set;
    if (inOrder) {
        // Back to front, so that the segments not yet replaced keep their starts.
        for (size_t i = sets.size(); i-- > 0;) {
            const auto [start, count, memoIndex] = starts[i];
            const size_t gone = replacedIn(start, count);
            std::vector<SetPtr> matches = MatchesAmong(sets[i]->id, memo[i].required, remadeGroups);
            memo[i].matchCount = static_cast<uint32_t>(count - gone + matches.size());
            ReplaceRange(flat, start, gone, std::move(matches));
        }
        return;
    }
    std::vector<SetPtr> result;
    result.reserve(flat.size() + remadeGroups.size());
    std::vector<GroupingMemo::SegmentEntry> reordered;
    for (size_t i = 0; i < sets.size(); ++i) {
        const auto [start, count, memoIndex] = starts[i];
        const size_t gone = replacedIn(start, count);
        // The set's requirements as the memo holds them: reordering does not change a set.
        GroupingMemo::SegmentEntry entry{sets[i].get(), 0, std::move(memo[memoIndex].required)};
        std::vector<SetPtr> matches = MatchesAmong(sets[i]->id, entry.required, remadeGroups);
        entry.matchCount = static_cast<uint32_t>(count - gone + matches.size());
        reordered.push_back(std::move(entry));
        for (auto& match : matches)
            result.push_back(std::move(match));
        for (size_t k = start + gone; k < start + count; ++k)
            result.push_back(std::move(flat[k]));
    }
    flat = std::move(result);
    memo = std::move(reordered);
}

// Puts `remade` in place of `count` groups from `start`, moving the groups after them only when
// the numbers differ.
void ReplaceRange(std::vector<SetPtr>& groups, size_t start, size_t count, std::vector<SetPtr>&& remade) {
    const auto at = [&](size_t i) { return groups.begin() + static_cast<std::ptrdiff_t>(i); };
    const size_t common = std::min(count, remade.size());
    if (remade.size() > count)
        groups.insert(at(start + count),
                      std::make_move_iterator(remade.begin() + static_cast<std::ptrdiff_t>(count)),
                      std::make_move_iterator(remade.end()));
    else if (count > remade.size())
        groups.erase(at(start + remade.size()), at(start + count));
    for (size_t i = 0; i < common; ++i)
        groups[start + i] = std::move(remade[i]);
}

} // namespace

DerivedHistory Recalculate(const GroupingInput& input) {
    return RunGrouping(input, nullptr);
}

DerivedHistory RecalculateWithMemo(const GroupingInput& input, GroupingMemo& memo) {
    return RunGrouping(input, &memo);
}

// The front of the session list, down to the end of the old workout where the change ends, is
// remade; so is one more workout, which the new front may join. Every later workout and session
// set keeps its bounds, and the groups there stay as they were. An exercise's runs are remade
// from its sessions in the front and the first of its older runs that the front can reach.
bool Regroup(const GroupingInput& input, const SessionSplice& change, GroupingMemo& memo,
             DerivedHistory& derived) {
    const std::vector<SessionPtr>& sessions = input.sessions;
    const std::vector<SetPtr>& workouts = derived.sessionSetsWorkouts;
    const std::vector<SetPtr>& sets = derived.sessionSets;
    const size_t oldCount = memo.sessionCount;
    if (!memo.valid || input.exercises.empty() || sessions.empty() || oldCount == 0 || workouts.empty())
        return false;
    const size_t changeEnd = change.position + change.removed;
    if (changeEnd > oldCount || sessions.size() != oldCount - change.removed + change.inserted ||
        sessions.size() >= GroupingMemo::unknownPosition)
        return false;
    if (input.exercises.size() != memo.exercises.size()) return false;
    for (size_t i = 0; i < input.exercises.size(); ++i)
        if (input.exercises[i].get() != memo.exercises[i].exercise) return false;

    size_t frontWorkouts = 0;
    size_t oldFront = 0;
    while (oldFront < changeEnd) {
        if (frontWorkouts == workouts.size()) return false;
        oldFront += workouts[frontWorkouts++]->sessions.size();
    }
    size_t replacedWorkouts = frontWorkouts;
    size_t oldRegion = oldFront;
    if (replacedWorkouts < workouts.size()) oldRegion += workouts[replacedWorkouts++]->sessions.size();
    if (oldRegion > oldCount || oldRegion > maxRegroupedSessions) return false;
    size_t replacedSets = 0;
    for (size_t covered = 0; covered < oldRegion; ++replacedSets) {
        if (replacedSets == sets.size()) return false;
        covered += sets[replacedSets]->sessions.size();
        if (covered > oldRegion) return false;
    }
    const size_t newFront = oldFront - change.removed + change.inserted;
    const size_t newRegion = oldRegion - change.removed + change.inserted;
    // The sessions around the change must be the old ones, where the list says.
    {
        size_t old = 0;
        for (size_t w = 0; w < frontWorkouts; ++w) {
            for (const auto& session : workouts[w]->sessions) {
                if (old < change.position) {
                    if (sessions[old] != session) return false;
                } else if (old >= changeEnd) {
                    if (sessions[old - change.removed + change.inserted] != session) return false;
                }
                ++old;
            }
        }
        size_t at = newFront;
        for (size_t w = frontWorkouts; w < replacedWorkouts; ++w)
            for (const auto& session : workouts[w]->sessions)
                if (at >= sessions.size() || sessions[at++] != session) return false;
        if ((replacedWorkouts == workouts.size()) != (newRegion == sessions.size())) return false;
        if (newRegion < sessions.size() &&
            sessions[newRegion] != workouts[replacedWorkouts]->sessions.front())
            return false;
    }

    std::vector<SegmentStart> routineStarts;
    std::vector<SegmentStart> savedSetStarts;
    if (!SegmentStarts(input.routines, memo.routines, derived.sessionSetsForRoutines.size(), routineStarts) ||
        !SegmentStarts(input.savedSets, memo.savedSets, derived.sessionSetsForSavedSessionSets.size(),
                       savedSetStarts))
        return false;

    // The exercises the change can reach: those of the old front and of the new one.
    std::vector<int> reached;
    for (size_t w = 0; w < frontWorkouts; ++w)
        reached.insert(reached.end(), workouts[w]->exerciseIds.begin(), workouts[w]->exerciseIds.end());
    for (size_t i = 0; i < newFront; ++i)
        reached.push_back(sessions[i]->exerciseId);
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());

    const SessionLookup oldFrontSessions = LookupOf(workouts, frontWorkouts);
    std::vector<std::pair<const Session*, uint32_t>> regionPositions;
    regionPositions.reserve(newRegion);
    for (size_t i = 0; i < newRegion; ++i)
        regionPositions.emplace_back(sessions[i].get(), static_cast<uint32_t>(i));
    std::sort(regionPositions.begin(), regionPositions.end());
    auto fromEndOf = [&](const Session* session) {
        auto it = std::lower_bound(regionPositions.begin(), regionPositions.end(),
                                   std::pair<const Session*, uint32_t>{session, 0});
        if (it == regionPositions.end() || it->first != session) return GroupingMemo::unknownPosition;
        return static_cast<uint32_t>(sessions.size() - 1 - it->second);
    };

    // Each exercise's runs: the old ones where the change cannot reach, remade ones otherwise.
    struct Block {
        size_t oldStart = 0;
        size_t keptFrom = 0; // old runs from here on are kept
        bool reached = false;
        std::vector<SetPtr> remade;
    };
    const std::vector<SetPtr>& oldRuns = derived.sessionSetsForExercises;
    std::vector<Block> blocks(memo.exercises.size());
    std::vector<GroupingMemo::ExerciseEntry> entries = memo.exercises;
    size_t runStart = 0;
    for (size_t e = 0; e < entries.size(); ++e) {
        GroupingMemo::ExerciseEntry& entry = entries[e];
        Block& block = blocks[e];
        block.oldStart = runStart;
        runStart += entry.runCount;
        if (runStart > oldRuns.size()) return false;
        const Exercise& exercise = *entry.exercise;
        if (!std::binary_search(reached.begin(), reached.end(), exercise.id)) {
            block.keptFrom = block.oldStart;
            continue;
        }
        block.reached = true;
        std::vector<SessionPtr> chain;
        for (size_t i = 0; i < newFront; ++i)
            if (sessions[i]->exerciseId == exercise.id) chain.push_back(sessions[i]);
        const size_t end = block.oldStart + entry.runCount;
        size_t run = block.oldStart;
        while (run < end && Holds(oldFrontSessions, oldRuns[run]->sessions.front().get()))
            ++run;
        bool joined = false;
        if (run > block.oldStart) {
            for (const auto& session : oldRuns[run - 1]->sessions) {
                if (Holds(oldFrontSessions, session.get())) continue;
                chain.push_back(session);
                joined = true;
            }
        }
        if (!joined && run < end) {
            chain.insert(chain.end(), oldRuns[run]->sessions.begin(), oldRuns[run]->sessions.end());
            ++run;
        }
        block.keptFrom = run;
        block.remade = RunsOf(chain, exercise.type == Exercise::ExerciseType::PracticeTime);
        entry.runCount = static_cast<uint32_t>(block.remade.size() + (end - run));
        if (chain.empty()) {
            entry.newestEnd = 0;
            entry.newestFromEnd = 0;
        } else {
            entry.newestEnd = chain.front()->endTimeSerializable;
            entry.newestFromEnd = fromEndOf(chain.front().get());
        }
    }
    if (runStart != oldRuns.size()) return false;

    // The recency order, as SortExercisesBasedOnSessions gives it; a tie on the newest end that
    // needs a position not worked out sends the change to the full regrouping.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto& x = entries[a];
        const auto& y = entries[b];
        const bool doneX = x.runCount > 0;
        const bool doneY = y.runCount > 0;
        if (doneX != doneY) return doneX;
        if (!doneX) return false;
        if (x.newestEnd != y.newestEnd) return x.newestEnd > y.newestEnd;
        return x.newestFromEnd > y.newestFromEnd;
    });
    for (size_t i = 1; i < order.size(); ++i) {
        const auto& x = entries[order[i - 1]];
        const auto& y = entries[order[i]];
        if (x.runCount > 0 && y.runCount > 0 && x.newestEnd == y.newestEnd &&
            (x.newestFromEnd == GroupingMemo::unknownPosition ||
             y.newestFromEnd == GroupingMemo::unknownPosition))
            return false;
    }

    // Nothing can fail from here on. Exercises from the first one that keeps its place and its
    // runs onwards are left where they are.
    std::vector<SetPtr>& runs = derived.sessionSetsForExercises;
    size_t settled = order.size();
    while (settled > 0 && order[settled - 1] == settled - 1 && !blocks[settled - 1].reached)
        --settled;
    bool inOrder = true;
    for (size_t i = 0; i < settled && inOrder; ++i)
        inOrder = order[i] == i;
    if (inOrder) {
        // Back to front, so that the blocks not yet replaced keep their starts.
        for (size_t e = settled; e-- > 0;)
            if (blocks[e].reached)
                ReplaceRange(runs, blocks[e].oldStart, blocks[e].keptFrom - blocks[e].oldStart,
                             std::move(blocks[e].remade));
        for (size_t e = 0; e < settled; ++e)
            memo.exercises[e] = entries[e];
        // The tag groups follow the exercise order alone, which stayed.
    } else {
        const size_t oldEnd = settled < blocks.size() ? blocks[settled].oldStart : runs.size();
        std::vector<SetPtr> front;
        front.reserve(oldEnd + newFront + 8);
        std::vector<std::shared_ptr<Exercise>> exercises;
        exercises.reserve(settled);
        for (size_t i = 0; i < settled; ++i) {
            const size_t e = order[i];
            Block& block = blocks[e];
            const size_t end = block.oldStart + memo.exercises[e].runCount;
            for (auto& remade : block.remade)
                front.push_back(std::move(remade));
            for (size_t r = block.keptFrom; r < end; ++r)
                front.push_back(std::move(runs[r]));
            exercises.push_back(std::move(input.exercises[e]));
        }
        ReplaceRange(runs, 0, oldEnd, std::move(front));
        for (size_t i = 0; i < settled; ++i) {
            input.exercises[i] = std::move(exercises[i]);
        }
        std::vector<GroupingMemo::ExerciseEntry> sortedEntries(settled);
        for (size_t i = 0; i < settled; ++i)
            sortedEntries[i] = entries[order[i]];
        std::copy(sortedEntries.begin(), sortedEntries.end(), memo.exercises.begin());
        derived.exerciseSetsBasedOnTags = BuildTagGroups(input.exercises, input.culture);
    }

    const SessionLookup replaced = LookupOf(workouts, replacedWorkouts);
    std::vector<SetPtr> remadeWorkouts = GroupsOfFront(sessions, newRegion, thresholdWorkout);
    std::vector<SetPtr> remadeSets = GroupsOfFront(sessions, newRegion, thresholdSessionSet);
    RemakeSegments(input.routines, routineStarts, remadeWorkouts, replaced, derived.sessionSetsForRoutines,
                   memo.routines);
    RemakeSegments(input.savedSets, savedSetStarts, remadeSets, replaced,
                   derived.sessionSetsForSavedSessionSets, memo.savedSets);
    ReplaceRange(derived.sessionSetsWorkouts, 0, replacedWorkouts, std::move(remadeWorkouts));
    ReplaceRange(derived.sessionSets, 0, replacedSets, std::move(remadeSets));
    SetTodaysWorkout(input, derived);
    memo.sessionCount = sessions.size();
    return true;
}

} // namespace SessionGrouping
