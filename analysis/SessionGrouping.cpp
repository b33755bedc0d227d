#include "analysis/SessionGrouping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "analysis/GroupingRules.h"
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

using namespace GroupingRules;

namespace {

// Groups made in one go, side by side, their longer lists lent from one arena sized for all of
// them: making them is a walk through memory in order, and dropping them frees a few large
// blocks instead of two lists per group. Each group handed out shares ownership of the whole
// block.
struct GroupBlock {
    ArenaMemory::MonotonicArena arena;
    std::vector<SessionSet> groups;
    std::shared_ptr<const void> lender; // whoever holds elements these groups share

    // `bytes` as LentBytes adds it up for every list that will be lent.
    GroupBlock(size_t groupCount, size_t bytes) : arena(std::max<size_t>(64, bytes)), groups(groupCount) {}
    GroupBlock(const GroupBlock&) = delete;
    GroupBlock& operator=(const GroupBlock&) = delete;

    // What lending room for `count` elements takes of the arena. Every piece is a whole number
    // of pointers long, so the next one needs no padding whatever it holds.
    template <typename T> static size_t LentBytes(size_t count) {
        if (count <= SessionSetList<T>::inlineCapacity) return 0;
        constexpr size_t unit = alignof(Session*);
        return (count * SessionSetList<T>::elementBytes + unit - 1) / unit * unit;
    }
    template <typename T> void Lend(SessionSetList<T>& list, size_t count) {
        if (const size_t bytes = LentBytes<T>(count))
            list.Lend(static_cast<T*>(arena.allocate(bytes, alignof(Session*))));
    }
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

// The exercise ids met in the session list, numbered densely in order of first appearance,
// so that the passes below index plain arrays instead of hashing every session again. The
// times are read from the records themselves: loaded records lie side by side in the order of
// the list, so a pass over them walks memory in order, and a copy of them would be the largest
// thing the grouping holds.
struct SessionIndex {
    const std::vector<SessionPtr>& sessions;
    std::unordered_map<int, uint32_t> denseOf;
    std::vector<uint32_t> dense;  // per position in the session list
    std::vector<uint32_t> newest; // per dense id: the position of its first session

    explicit SessionIndex(const std::vector<SessionPtr>& list) : sessions(list) {
        dense.reserve(sessions.size());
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
            dense.push_back(d);
        }
    }
    static constexpr uint32_t none = UINT32_MAX;
    uint32_t Find(int exerciseId) const {
        auto it = denseOf.find(exerciseId);
        return it == denseOf.end() ? none : it->second;
    }
    SessionKey Key(size_t position) const {
        const Session& session = *sessions[position];
        return {session.startTimeSerializable, session.endTimeSerializable, session.exerciseId,
                dense[position]};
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
    std::vector<uint32_t> lengths; // per slot: rarely more than one a session
    lengths.reserve(sessions.size());
    struct Placement {
        uint32_t position;
        uint32_t slot;
    };
    std::vector<Placement> placements; // in the order of the session list
    placements.reserve(sessions.size());
    for (uint32_t i = 0; i < sessions.size(); ++i) {
        const SessionKey key = index.Key(i);
        for (uint32_t rule : {Gap, SameDay}) {
            Runs& state = byIdAndRule[key.dense * 2 + rule];
            if (!state.wanted) continue;
            bool near = false;
            if (rule == SameDay) {
                if (!state.slots.empty() && MaybeSameLocalDate(index.Key(state.last).end, key.end)) {
                    if (!state.lastDateKnown) state.lastDate = LocalDateOf(index.Key(state.last).end);
                    const CalendarDate date = LocalDateOf(key.end);
                    near = date == state.lastDate;
                    state.lastDate = date;
                    state.lastDateKnown = true;
                } else {
                    state.lastDateKnown = false;
                }
            } else {
                near = !state.slots.empty() && Close(index.Key(state.last), key, limit);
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

    size_t lentBytes = 0;
    for (uint32_t length : lengths)
        lentBytes += GroupBlock::LentBytes<Session*>(length);
    auto block = std::make_shared<GroupBlock>(lengths.size(), lentBytes);
    std::vector<SessionSet>& runs = block->groups;
    // A run holds sessions of one id only, so its id list is that id, held in place.
    for (size_t slot = 0; slot < runs.size(); ++slot)
        block->Lend(runs[slot].sessions, lengths[slot]);
    for (const Placement& placement : placements) {
        SessionSet& run = runs[placement.slot];
        if (run.sessions.empty()) run.exerciseIds.assign(1, sessions[placement.position]->exerciseId);
        run.sessions.Fill(sessions[placement.position].get());
    }

    // Every exercise of the list gets groups of its own, even one that shares its id.
    size_t handedOut = out.size();
    for (const auto& exercise : exercises)
        if (const uint32_t d = index.Find(exercise->id); d != SessionIndex::none)
            handedOut += byIdAndRule[d * 2 + ruleOf(*exercise)].slots.size();
    out.reserve(WithRoomToGrow(handedOut));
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
// workouts, since its threshold is the smaller one, and holds a stretch of the workout's own
// list: given the workouts as `enclosing`, each group shares its workout's sessions.
void BuildPlainGroups(const std::vector<SessionPtr>& sessions, const SessionIndex& index, float threshold,
                      std::vector<SetPtr>& out, const std::vector<SetPtr>* enclosing = nullptr) {
    const GapLimit limit(threshold);
    std::vector<uint32_t> starts{0};
    for (uint32_t i = 1; i < sessions.size(); ++i)
        if (!Close(index.Key(i - 1), index.Key(i), limit)) starts.push_back(i);
    starts.push_back(static_cast<uint32_t>(sessions.size()));

    const size_t groupCount = starts.size() - 1;
    // Per exercise id, the last group that listed it: ids are listed once, in order of first
    // appearance, without searching the group's list. Counted first, so that each id list is
    // made at its final size in the arena (one grown on the way leaves its old copies there).
    std::vector<uint32_t> lastGroupOf(index.newest.size(), SessionIndex::none);
    std::vector<uint32_t> idCounts(groupCount, 0);
    for (size_t g = 0; g < groupCount; ++g) {
        for (uint32_t i = starts[g]; i < starts[g + 1]; ++i) {
            const uint32_t dense = index.dense[i];
            if (lastGroupOf[dense] == g) continue;
            lastGroupOf[dense] = static_cast<uint32_t>(g);
            ++idCounts[g];
        }
    }
    // The enclosing group of each group, and where in it the group begins.
    std::vector<std::pair<SessionSet*, uint32_t>> within;
    if (enclosing) {
        within.reserve(groupCount);
        size_t e = 0, eStart = 0;
        for (size_t g = 0; g < groupCount && e < enclosing->size(); ++g) {
            while (e < enclosing->size() && eStart + (*enclosing)[e]->sessions.size() <= starts[g])
                eStart += (*enclosing)[e++]->sessions.size();
            if (e == enclosing->size() || starts[g + 1] > eStart + (*enclosing)[e]->sessions.size()) break;
            within.emplace_back((*enclosing)[e].get(), static_cast<uint32_t>(starts[g] - eStart));
        }
        if (within.size() != groupCount) within.clear(); // not cut from the same list: nothing shared
    }
    const bool sharing = !within.empty();
    size_t lentBytes = 0;
    for (size_t g = 0; g < groupCount; ++g)
        lentBytes += (sharing ? 0 : GroupBlock::LentBytes<Session*>(starts[g + 1] - starts[g])) +
                     GroupBlock::LentBytes<int>(idCounts[g]);
    auto block = std::make_shared<GroupBlock>(groupCount, lentBytes);
    if (sharing) block->lender = enclosing->front();
    out.reserve(WithRoomToGrow(groupCount));
    std::fill(lastGroupOf.begin(), lastGroupOf.end(), SessionIndex::none);
    for (size_t g = 0; g < groupCount; ++g) {
        SessionSet& group = block->groups[g];
        const uint32_t length = starts[g + 1] - starts[g];
        if (sharing) {
            group.sessions.Share(within[g].first->sessions.data() + within[g].second, length);
        } else {
            block->Lend(group.sessions, length);
            for (uint32_t i = starts[g]; i < starts[g + 1]; ++i)
                group.sessions.Fill(sessions[i].get());
        }
        block->Lend(group.exerciseIds, idCounts[g]);
        for (uint32_t i = starts[g]; i < starts[g + 1]; ++i) {
            const SessionKey key = index.Key(i);
            if (lastGroupOf[key.dense] == g) continue;
            lastGroupOf[key.dense] = static_cast<uint32_t>(g);
            group.exerciseIds.Fill(key.exerciseId);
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
        // Counted first, so that each list is made at its final size: grown on the way, the
        // lists would hold up to twice their entries at the run's peak.
        std::vector<uint32_t> entryCounts(byDense_.size(), 0);
        std::vector<uint32_t> lastGroup(byDense_.size(), UINT32_MAX);
        size_t position = 0;
        for (uint32_t g = 0; g < groups.size(); ++g) {
            for (size_t k = 0; k < groups[g]->sessions.size(); ++k) {
                const uint32_t dense = index.dense[position++];
                if (lastGroup[dense] != g) ++entryCounts[dense];
                lastGroup[dense] = g;
            }
        }
        for (size_t d = 0; d < byDense_.size(); ++d)
            byDense_[d].reserve(entryCounts[d]);
        position = 0;
        for (uint32_t g = 0; g < groups.size(); ++g) {
            for (size_t k = 0; k < groups[g]->sessions.size(); ++k) {
                auto& list = byDense_[index.dense[position++]];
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
    found.memberLists.push_back(SortedMembers(required));
    return matchCount;
}

// Each match reduced to the sessions of its set's exercises, in the order they were found.
void MakeRecognised(const std::vector<SetPtr>& groups, const Recognised& found, std::vector<SetPtr>& out) {
    if (found.matches.empty()) return;
    std::vector<KeptCounts> kept;
    kept.reserve(found.matches.size());
    size_t lentBytes = 0;
    for (const Recognised::Match& match : found.matches) {
        kept.push_back(CountMembers(*groups[match.group], found.memberLists[match.members]));
        lentBytes += GroupBlock::LentBytes<Session*>(kept.back().sessions) +
                     GroupBlock::LentBytes<int>(kept.back().ids);
    }
    auto block = std::make_shared<GroupBlock>(found.matches.size(), lentBytes);
    out.reserve(WithRoomToGrow(out.size() + found.matches.size()));
    for (size_t m = 0; m < found.matches.size(); ++m) {
        const Recognised::Match& match = found.matches[m];
        const std::vector<int>& members = found.memberLists[match.members];
        SessionSet& reduced = block->groups[m];
        block->Lend(reduced.sessions, kept[m].sessions);
        block->Lend(reduced.exerciseIds, kept[m].ids);
        KeepMembers(*groups[match.group], members, reduced);
        reduced.setId = match.setId;
        out.push_back(SetPtr(block, &reduced));
    }
}

// The matches of each set among `groups` (the workouts for routines, the session sets for saved
// sets), made in one block; `matchCounts` gets how many each set has.
template <typename Set>
void RecogniseAmong(const std::vector<std::shared_ptr<Set>>& sets, const std::vector<SetPtr>& groups,
                    const SessionIndex& index, const RecordLookup& records,
                    std::vector<uint32_t>& matchCounts, std::vector<SetPtr>& out) {
    if (sets.empty()) return;
    const GroupCounts counts(groups, index);
    Recognised found;
    for (const auto& set : sets)
        matchCounts.push_back(Recognise(*set, records, counts, found));
    MakeRecognised(groups, found, out);
}

} // namespace

namespace GroupingRules {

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

} // namespace GroupingRules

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
    return !required.empty() && Covers(set, required);
}

namespace {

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
    BuildPlainGroups(sessions, index, SessionGrouping::thresholdSessionSet, derived.sessionSets,
                     &derived.sessionSetsWorkouts);
    SetTodaysWorkout(input, derived);

    std::vector<uint32_t> routineCounts;
    std::vector<uint32_t> savedSetCounts;
    RecogniseAmong(input.routines, derived.sessionSetsWorkouts, index, input.records, routineCounts,
                   derived.sessionSetsForRoutines);
    RecogniseAmong(input.savedSets, derived.sessionSets, index, input.records, savedSetCounts,
                   derived.sessionSetsForSavedSessionSets);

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
            entry.newestEnd = sessions[position]->endTimeSerializable;
            entry.newestFromEnd = static_cast<uint32_t>(sessions.size() - 1 - position);
        }
        memo->exercises.push_back(entry);
    }
    RememberSegments(input.routines, routineCounts, input.records, memo->routines);
    RememberSegments(input.savedSets, savedSetCounts, input.records, memo->savedSets);
    memo->valid = sessions.size() < GroupingMemo::unknownPosition;
    return derived;
}

} // namespace

DerivedHistory Recalculate(const GroupingInput& input) {
    return RunGrouping(input, nullptr);
}

DerivedHistory RecalculateWithMemo(const GroupingInput& input, GroupingMemo& memo) {
    return RunGrouping(input, &memo);
}

} // namespace SessionGrouping
