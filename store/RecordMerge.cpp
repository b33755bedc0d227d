/*
 * Joins what two sides hold into one result and tells how that result differs from each of them.
 * Merge unites the two memories first, then sends routines, exercises and saved sets through
 * MergeRecords, which updates the united memory as it decides. Sessions come last, because
 * MergeSessions asks both that memory and the merged exercises what to drop. SeparateFirstMeeting
 * has to run before Merge when it is wanted: it gives local records new ids in place, and Merge
 * would otherwise treat two unrelated records under one id as two forms of one record.
 */
#include "store/RecordMerge.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace RecordMerge {
namespace {

template <typename Record>
std::map<int, uint64_t> DigestsById(const std::vector<std::shared_ptr<Record>>& records) {
    std::map<int, uint64_t> digests;
    // emplace leaves an id already present alone, so of several records with one id the first
    // one's digest counts.
    for (const auto& record : records)
        digests.emplace(record->id, ChangeMemory::DigestOf(*record));
    return digests;
}

// When a side's form of a record last changed: its memory's time when the memory knows this
// form, otherwise the side's last save.
double TimeOf(const ChangeMemory* memory, DataFile file, int id, uint64_t digest, double stamp) {
    const ChangeMemory::Entry* entry = memory ? memory->Find(file, id) : nullptr;
    // An entry that is deleted or has another digest speaks of a different state of the record, so
    // its time says nothing about this form.
    if (entry && !entry->deleted && entry->digest == digest) return entry->at;
    return stamp;
}

// Whether `memory` deleted the record later than `changedAt`.
bool DeletedAfter(const ChangeMemory* memory, DataFile file, int id, double changedAt) {
    const ChangeMemory::Entry* entry = memory ? memory->Find(file, id) : nullptr;
    // An equal time counts as deleted: a delete at 500 removes a record changed at 500, but not
    // one changed at 501.
    return entry && entry->deleted && entry->at >= changedAt;
}

struct SideOf {
    const Side& side;
    double stamp;
};

// Goes through the local records, settling each against the cloud's record of the same id, then
// adds the cloud records whose ids were not met. Times and deletes are asked of each side's own
// memory, while `merged` is only written through `keep`; so what is decided for one record can't
// disturb the question asked for the next.
template <typename Record>
std::vector<std::shared_ptr<Record>> MergeRecords(DataFile file, const DataContainer<Record>* local,
                                                  const DataContainer<Record>* cloud, const Side& l,
                                                  const Side& c, ChangeMemory& merged) {
    std::vector<std::shared_ptr<Record>> out;
    const double localStamp = local ? local->lastSaveSinceEpoch : 0;
    const double cloudStamp = cloud ? cloud->lastSaveSinceEpoch : 0;
    // Keeps `record`, and the memory's entry for it says so, so the next merge agrees.
    auto keep = [&](const std::shared_ptr<Record>& record, uint64_t digest, double at) {
        const ChangeMemory::Entry* entry = merged.Find(file, record->id);
        // The entry is rewritten only if it says something else. The time never goes back: a
        // record kept with time 700 over an entry of 900 for another form is noted at 900.
        if (!entry || entry->deleted || entry->digest != digest)
            merged.Set(file, record->id, {digest, std::max(at, entry ? entry->at : 0.0), false});
        out.push_back(record);
    };
    std::set<int> seen;
    if (local) {
        for (const auto& record : local->data) {
            if (!seen.insert(record->id).second) continue; // a damaged file's second record of one id
            const uint64_t digest = ChangeMemory::DigestOf(*record);
            const double localAt = TimeOf(l.memory, file, record->id, digest, localStamp);
            // Find yields a reference to a pointer that may itself be empty, hence the two tests
            // that follow: no cloud file at all, or a file without this id.
            const std::shared_ptr<Record>* other = cloud ? &cloud->Find(record->id) : nullptr;
            if (!other || !*other) {
                // Only a side that has the file can take a record away. With a cloud file present,
                // a local form from 400 goes if the cloud's memory deleted it at 500, and stays if
                // it was deleted at 300.
                if (cloud && DeletedAfter(c.memory, file, record->id, localAt)) continue;
                keep(record, digest, localAt);
                continue;
            }
            const uint64_t otherDigest = ChangeMemory::DigestOf(**other);
            // Equal forms need no winner, and keeping the local object spares the list held here a
            // needless replacement.
            if (otherDigest == digest) {
                keep(record, digest, localAt);
                continue;
            }
            const double cloudAt = TimeOf(c.memory, file, record->id, otherDigest, cloudStamp);
            // Compared left to right: times 100 and 100 with stamps 90 and 95 give the cloud the
            // win. The digests are known to differ here, so the comparison can't end in a tie and
            // both devices choose the same form.
            const bool localWins =
                std::tie(localAt, localStamp, digest) > std::tie(cloudAt, cloudStamp, otherDigest);
            if (localWins)
                keep(record, digest, localAt);
            else
                keep(*other, otherDigest, cloudAt);
        }
    }
    if (cloud) {
        for (const auto& record : cloud->data) {
            // Skips the ids already settled in the local pass as well as a repeated id within the
            // cloud's own list.
            if (!seen.insert(record->id).second) continue;
            const uint64_t digest = ChangeMemory::DigestOf(*record);
            const double cloudAt = TimeOf(c.memory, file, record->id, digest, cloudStamp);
            if (local && DeletedAfter(l.memory, file, record->id, cloudAt)) continue;
            keep(record, digest, cloudAt);
        }
    }
    return out;
}

template <typename Record>
bool Differs(const std::vector<std::shared_ptr<Record>>& merged, const DataContainer<Record>* side) {
    // A side without the file differs only if there is something to put in it; an empty merge asks
    // for no new file.
    if (!side) return !merged.empty();
    // The sizes catch what the maps hide: a side with ids 3, 3 and 4 merges to 3 and 4, the
    // digests by id are equal, yet the side still holds one record too many.
    return DigestsById(merged) != DigestsById(side->data) || merged.size() != side->data.size();
}

using SessionValue = std::tuple<int, int, int64_t, int64_t, int, int>;
// The id is part of the value, so a session that only got a new id makes its side differ.
SessionValue ValueOf(const Session& s) {
    return {s.id, s.exerciseId, s.startTimeSerializable, s.endTimeSerializable, s.repetitions, s.amount};
}
std::vector<SessionValue> ValuesOf(const std::vector<std::shared_ptr<Session>>& sessions) {
    std::vector<SessionValue> values;
    values.reserve(sessions.size());
    for (const auto& s : sessions)
        values.push_back(ValueOf(*s));
    std::sort(values.begin(), values.end());
    return values;
}

// Whether the merged sessions differ from a side's as a set of sessions. Both lists are newest end
// first, so a side the merge left as it was is usually met in the same order: compared in place,
// without sorting either.
bool SessionsDiffer(const std::vector<std::shared_ptr<Session>>& merged, const DataContainer<Session>* side) {
    if (!side) return !merged.empty();
    if (merged.size() != side->data.size()) return true;
    // Shared objects are equal without looking inside. Sizes were compared above, which this form
    // of std::equal relies on, as it takes no end for the second list.
    if (std::equal(merged.begin(), merged.end(), side->data.begin(),
                   [](const auto& a, const auto& b) { return a == b || ValueOf(*a) == ValueOf(*b); }))
        return false;
    return ValuesOf(merged) != ValuesOf(side->data);
}

// What MergeSessions gathers about one fact: first the form to keep and the ids it was seen under,
// then the id it ends up with.
struct FactChoice {
    std::shared_ptr<Session> session; // the form kept
    bool local = false;               // whether that form is this device's
    // The ids it has on the two sides, ascending: [idsBegin, idsEnd) of one list shared by every
    // fact (a fact's ids are all found before the next fact's), not a list of each fact's own.
    size_t idsBegin = 0;
    size_t idsEnd = 0;
    int id = -1; // the one it gets
    bool placed = false;
};

// Puts the sessions of both sides in one list sorted by fact, so that the same session from two
// sides stands side by side, reduces each run to one choice, hands out ids and orders the result.
// `merged` and `exercises` must already be the merged ones, or sessions of a deleted exercise
// would slip through.
std::vector<std::shared_ptr<Session>> MergeSessions(const Side& l, const Side& c, const ChangeMemory& merged,
                                                    const std::vector<std::shared_ptr<Exercise>>& exercises,
                                                    std::vector<std::pair<int, int>>& renumberedLocal) {
    const double localStamp = l.sessions ? l.sessions->lastSaveSinceEpoch : 0;
    const double cloudStamp = c.sessions ? c.sessions->lastSaveSinceEpoch : 0;
    std::unordered_set<int> exerciseIds;
    for (const auto& exercise : exercises)
        exerciseIds.insert(exercise->id);
    auto dropped = [&](const Session& s) {
        if (merged.FactDeleted(ChangeMemory::FactOf(s))) return true;
        // The sessions of an exercise deleted on either side go with it.
        if (exerciseIds.count(s.exerciseId)) return false;
        // A missing exercise alone is not enough to drop its sessions; the memory must say it was
        // deleted.
        const ChangeMemory::Entry* entry = merged.Find(DataFile::Exercises, s.exerciseId);
        return entry && entry->deleted;
    };
    // Points at the side's own shared_ptr, so the lists of both sides must stay unchanged until
    // the choices are made.
    struct Seen {
        ChangeMemory::SessionFact fact;
        const std::shared_ptr<Session>* session;
        bool local;
    };
    std::vector<Seen> seen;
    seen.reserve((l.sessions ? l.sessions->data.size() : 0) + (c.sessions ? c.sessions->data.size() : 0));
    for (const auto* side : {l.sessions, c.sessions}) {
        if (!side) continue;
        for (const auto& s : side->data)
            if (!dropped(*s)) seen.push_back({ChangeMemory::FactOf(*s), &s, side == l.sessions});
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.fact < b.fact; });

    // One choice per fact, in the order of the facts.
    std::vector<FactChoice> facts;
    facts.reserve(seen.size());
    std::vector<int> idList;
    idList.reserve(seen.size());
    // Builds the span anew from the offsets at each call, so it fits the range as it stands after
    // ids were added.
    auto idsOf = [&idList](const FactChoice& choice) {
        return std::span<int>(idList.data() + choice.idsBegin, choice.idsEnd - choice.idsBegin);
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        const std::shared_ptr<Session>& s = *seen[i].session;
        const double stamp = seen[i].local ? localStamp : cloudStamp;
        // The list is sorted, so a fact that differs from the one before it starts a new run, and
        // no earlier fact can come up again.
        if (i == 0 || seen[i - 1].fact != seen[i].fact) {
            idList.push_back(s->id);
            facts.push_back({s, seen[i].local, idList.size() - 1, idList.size(), -1, false});
            continue;
        }
        FactChoice& choice = facts.back();
        // The current fact's range is the last in idList, so appending extends it without touching
        // another's. With id 12 on one side and 9 on the other the range grows from 12 to 12, 9
        // and is sorted to 9, 12.
        if (const std::span<int> ids = idsOf(choice); std::find(ids.begin(), ids.end(), s->id) == ids.end()) {
            idList.push_back(s->id);
            choice.idsEnd = idList.size();
            const std::span<int> grown = idsOf(choice);
            std::sort(grown.begin(), grown.end());
        }
        const Session& held = *choice.session;
        if (held.repetitions == s->repetitions && held.amount == s->amount) {
            choice.local = choice.local || seen[i].local; // this device's object, where it is the same
            if (seen[i].local) choice.session = s;
            continue;
        }
        // One session counted differently on the two sides: the later save, then the larger count.
        const double heldStamp = choice.local ? localStamp : cloudStamp;
        // With equal stamps, 12 repetitions beat 10; with equal repetitions too, the larger amount
        // wins.
        if (std::tie(stamp, s->repetitions, s->amount) > std::tie(heldStamp, held.repetitions, held.amount)) {
            choice.session = s;
            choice.local = seen[i].local;
        }
    }

    // Ids go by the facts and the ids they hold, never by which side is which, so the device
    // that merges the other's merged copy finds every id where it already is. First an id only
    // one fact holds; then, in the order of the facts, the lowest id still free; then new ids.
    std::unordered_map<int, int> holders;
    // Facts in order A with id 4, B with 4, and C with 7 and 9: C takes 7, which it alone holds, A
    // takes 4, and B, finding 4 taken, gets 10. An id given up, like 9 here, is not handed out
    // again, because new ids start past the highest one held.
    holders.reserve(facts.size());
    int next = -1;
    for (const FactChoice& choice : facts)
        for (int id : idsOf(choice)) {
            // A fact lists an id once even if both sides have it, so this counts facts, not
            // sessions.
            ++holders[id];
            next = std::max(next, id);
        }
    ++next;
    std::unordered_set<int> taken;
    taken.reserve(facts.size());
    for (FactChoice& choice : facts)
        for (int id : idsOf(choice))
            if (holders[id] == 1) {
                choice.id = id;
                choice.placed = true;
                taken.insert(id);
                break;
            }
    for (FactChoice& choice : facts) {
        if (choice.placed) continue;
        // The insert both asks whether the id is free and claims it; the ids ascend, so the lowest
        // free one is taken.
        for (int id : idsOf(choice))
            if (taken.insert(id).second) {
                choice.id = id;
                choice.placed = true;
                break;
            }
    }
    std::vector<std::shared_ptr<Session>> out;
    out.reserve(facts.size());
    for (FactChoice& choice : facts) {
        if (!choice.placed) choice.id = next++;
        if (choice.id == choice.session->id) {
            out.push_back(choice.session);
            continue;
        }
        // Noted only where the form kept is the local one.
        if (choice.local) renumberedLocal.emplace_back(choice.session->id, choice.id);
        // The side's object must keep its old id: SessionsDiffer compares against it afterwards,
        // and a change in place would hide the renumbering and leave the file unwritten.
        auto copy = std::make_shared<Session>(*choice.session);
        copy->id = choice.id;
        out.push_back(std::move(copy));
    }
    // Stable, so sessions with the same end stay in the order of their facts, which is the same on
    // both devices.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a->endTimeSerializable > b->endTimeSerializable;
    });
    return out;
}

} // namespace

// Works on a copy of the local memory, so both sides' memories stay as they were for the questions
// MergeRecords asks and for the comparison at the end.
Result Merge(const Side& local, const Side& cloud) {
    Result result;
    if (local.memory) result.memory = *local.memory;
    if (cloud.memory) result.memory.MergeFrom(*cloud.memory);

    result.routines.data =
        MergeRecords(DataFile::Routines, local.routines, cloud.routines, local, cloud, result.memory);
    result.exercises.data =
        MergeRecords(DataFile::Exercises, local.exercises, cloud.exercises, local, cloud, result.memory);
    result.savedSets.data = MergeRecords(DataFile::SavedExerciseSets, local.savedSets, cloud.savedSets, local,
                                         cloud, result.memory);
    result.sessions.data =
        MergeSessions(local, cloud, result.memory, result.exercises.data, result.renumberedLocalSessions);

    // The result carries the later of the two stamps, or 0 where neither side has the file.
    auto stampOf = [](const auto* a, const auto* b) {
        return std::max(a ? a->lastSaveSinceEpoch : 0.0, b ? b->lastSaveSinceEpoch : 0.0);
    };
    result.routines.lastSaveSinceEpoch = stampOf(local.routines, cloud.routines);
    result.exercises.lastSaveSinceEpoch = stampOf(local.exercises, cloud.exercises);
    result.savedSets.lastSaveSinceEpoch = stampOf(local.savedSets, cloud.savedSets);
    result.sessions.lastSaveSinceEpoch = stampOf(local.sessions, cloud.sessions);

    auto note = [&](DataFile file, bool fromLocal, bool fromCloud) {
        result.differsFromLocal[static_cast<size_t>(file)] = fromLocal;
        result.differsFromCloud[static_cast<size_t>(file)] = fromCloud;
    };
    note(DataFile::Routines, Differs(result.routines.data, local.routines),
         Differs(result.routines.data, cloud.routines));
    note(DataFile::Exercises, Differs(result.exercises.data, local.exercises),
         Differs(result.exercises.data, cloud.exercises));
    note(DataFile::SavedExerciseSets, Differs(result.savedSets.data, local.savedSets),
         Differs(result.savedSets.data, cloud.savedSets));
    note(DataFile::Sessions, SessionsDiffer(result.sessions.data, local.sessions),
         SessionsDiffer(result.sessions.data, cloud.sessions));
    // A side without a memory is compared as if it had an empty one.
    const ChangeMemory none;
    result.memoryDiffersFromLocal = !(result.memory == (local.memory ? *local.memory : none));
    result.memoryDiffersFromCloud = !(result.memory == (cloud.memory ? *cloud.memory : none));
    return result;
}

// Finds the first free ids, decides every move while the records still have their old ids, and
// only then rewrites ids and references. The local records are changed in place; the cloud's are
// only read.
Separated SeparateFirstMeeting(const Held& local, const Side& cloud) {
    Separated separated;
    std::map<int, uint64_t> cloudExercises, cloudSets, cloudRoutines;
    if (cloud.exercises) cloudExercises = DigestsById(cloud.exercises->data);
    if (cloud.savedSets) cloudSets = DigestsById(cloud.savedSets->data);
    if (cloud.routines) cloudRoutines = DigestsById(cloud.routines->data);
    int nextExerciseId = 0;
    int nextRoutineId = 0;
    // Raises `next` above the ids given: with cloud exercises up to 12 and local sets up to 15,
    // the first new id is 16.
    auto past = [](int& next, const auto& ids) {
        for (const auto& [id, digest] : ids)
            next = std::max(next, id + 1);
    };
    past(nextExerciseId, cloudExercises);
    past(nextExerciseId, cloudSets);
    past(nextRoutineId, cloudRoutines);
    if (local.exercises) past(nextExerciseId, DigestsById(local.exercises->data));
    if (local.savedSets) past(nextExerciseId, DigestsById(local.savedSets->data));
    if (local.routines) past(nextRoutineId, DigestsById(local.routines->data));

    // Exercises and saved sets share one id space: the other kind under the id collides too.
    auto collides = [](int id, uint64_t digest, const std::map<int, uint64_t>& same,
                       const std::map<int, uint64_t>& other) {
        // The same id with the same digest is one record known to both sides and stays. The other
        // kind under that id collides whatever its digest.
        auto found = same.find(id);
        return (found != same.end() && found->second != digest) || other.count(id) != 0;
    };
    std::map<int, int> moved;
    if (local.exercises)
        for (const auto& e : local.exercises->data)
            if (collides(e->id, ChangeMemory::DigestOf(*e), cloudExercises, cloudSets))
                moved[e->id] = nextExerciseId++;
    if (local.savedSets)
        for (const auto& set : local.savedSets->data)
            if (collides(set->id, ChangeMemory::DigestOf(*set), cloudSets, cloudExercises))
                moved[set->id] = nextExerciseId++;
    if (local.routines)
        for (const auto& r : local.routines->data)
            if (collides(r->id, ChangeMemory::DigestOf(*r), cloudRoutines, {})) {
                separated.routines.emplace_back(r->id, nextRoutineId);
                // A routine can change at once: no reference rewritten below names a routine, and
                // the new id lies past those of both sides.
                r->id = nextRoutineId++;
            }
    if (moved.empty()) return separated;

    // Each id is looked up once. With 5 moved to 16, a list of 5, 8 becomes 16, 8; new ids lie
    // past all old ones, so none is itself a key to be moved again.
    auto follow = [&](int& id) {
        if (auto found = moved.find(id); found != moved.end()) id = found->second;
    };
    if (local.exercises)
        for (const auto& e : local.exercises->data)
            follow(e->id);
    if (local.savedSets)
        for (const auto& set : local.savedSets->data) {
            follow(set->id);
            for (int& id : set->exerciseIds)
                follow(id);
        }
    if (local.routines)
        for (const auto& r : local.routines->data)
            for (int& id : r->exerciseIds)
                follow(id);
    if (local.sessions)
        for (const auto& s : local.sessions->data)
            follow(s->exerciseId);
    if (local.queue)
        for (int& id : *local.queue)
            follow(id);
    // The map is ordered by key, so the pairs come out by ascending old id.
    separated.exercisesAndSets.assign(moved.begin(), moved.end());
    return separated;
}

} // namespace RecordMerge
