#include "analysis/SessionRegrouping.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "analysis/GroupingRules.h"
#include "data/Exercise.h"
#include "data/ExerciseSetBase.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "data/SessionSet.h"

using namespace GroupingRules;

namespace SessionGrouping {

namespace {

// Beyond this many sessions from the front a change is regrouped in full.
constexpr size_t maxRegroupedSessions = 4096;

using SessionLookup = std::vector<const Session*>; // sorted

SessionLookup LookupOf(const std::vector<SetPtr>& groups, size_t count) {
    SessionLookup lookup;
    for (size_t g = 0; g < count; ++g)
        for (const Session* session : groups[g]->sessions)
            lookup.push_back(session);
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
        groups.back()->AddSession(sessions[i].get());
    }
    return groups;
}

// The runs of one exercise's sessions, newest first, cut as BuildExerciseRuns cuts them.
std::vector<SetPtr> RunsOf(const std::vector<Session*>& sessions, bool sameDay) {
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
        if (!Covers(*group, required)) continue;
        if (members.empty()) members = SortedMembers(required);
        auto reduced = std::make_shared<SessionSet>();
        KeepMembers(*group, members, *reduced);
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
        while (k < start + count && Holds(replaced, flat[k]->sessions.front()))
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
    if (const size_t needed = groups.size() + remade.size() - common; needed > groups.capacity())
        groups.reserve(WithRoomToGrow(needed));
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
                    if (sessions[old].get() != session) return false;
                } else if (old >= changeEnd) {
                    if (sessions[old - change.removed + change.inserted].get() != session) return false;
                }
                ++old;
            }
        }
        size_t at = newFront;
        for (size_t w = frontWorkouts; w < replacedWorkouts; ++w)
            for (const auto& session : workouts[w]->sessions)
                if (at >= sessions.size() || sessions[at++].get() != session) return false;
        if ((replacedWorkouts == workouts.size()) != (newRegion == sessions.size())) return false;
        if (newRegion < sessions.size() &&
            sessions[newRegion].get() != workouts[replacedWorkouts]->sessions.front())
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
        std::vector<Session*> chain;
        for (size_t i = 0; i < newFront; ++i)
            if (sessions[i]->exerciseId == exercise.id) chain.push_back(sessions[i].get());
        const size_t end = block.oldStart + entry.runCount;
        size_t run = block.oldStart;
        while (run < end && Holds(oldFrontSessions, oldRuns[run]->sessions.front()))
            ++run;
        bool joined = false;
        if (run > block.oldStart) {
            for (Session* session : oldRuns[run - 1]->sessions) {
                if (Holds(oldFrontSessions, session)) continue;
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
            entry.newestFromEnd = fromEndOf(chain.front());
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
        // Each exercise's runs are remade in place, then the exercises' stretches are turned into
        // their new order where they lie: a list of the front made aside would hold a second
        // handle for nearly every run of a long history.
        std::vector<size_t> start(settled), length(settled);
        for (size_t e = settled; e-- > 0;) {
            Block& block = blocks[e];
            const size_t end = block.oldStart + memo.exercises[e].runCount;
            length[e] = block.remade.size() + (end - block.keptFrom);
            if (block.reached)
                ReplaceRange(runs, block.oldStart, block.keptFrom - block.oldStart, std::move(block.remade));
        }
        for (size_t e = 0, at = 0; e < settled; at += length[e++])
            start[e] = at;
        size_t placed = 0;
        for (size_t i = 0; i < settled; ++i) {
            const size_t e = order[i];
            if (start[e] != placed) {
                const auto first = runs.begin() + static_cast<std::ptrdiff_t>(placed);
                const auto from = runs.begin() + static_cast<std::ptrdiff_t>(start[e]);
                std::rotate(first, from, from + static_cast<std::ptrdiff_t>(length[e]));
                for (size_t f = 0; f < settled; ++f)
                    if (start[f] >= placed && start[f] < start[e]) start[f] += length[e];
                start[e] = placed;
            }
            placed += length[e];
        }
        std::vector<std::shared_ptr<Exercise>> exercises;
        exercises.reserve(settled);
        for (size_t i = 0; i < settled; ++i)
            exercises.push_back(std::move(input.exercises[order[i]]));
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
