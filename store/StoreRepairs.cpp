/*
 * Removes ids that name nothing from routines and saved sets, and sorts sessions and cleans tags
 * after a load. What NoteLoaded records about a file, and what TrustFilesNeverWritten adds to it,
 * decides in MayDropDanglingId whether an unknown id is erased or kept with a warning. The two
 * repairs differ only in how they judge an id; DropIds does the walking and erasing for both.
 * NoteLoaded has to come before the repairs, since a file it has not vouched for counts as
 * untrusted.
 */
#include "store/StoreRepairs.h"

#include <algorithm>

#include "data/Exercise.h"
#include "data/RecordLookup.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "platform/DebugLog.h"

namespace {

// Keep means the id names something usable. KeepNamingNothing also leaves the id in place, but
// makes the repair log that it did.
enum class Verdict { Keep, Drop, KeepNamingNothing };

struct Dropped {
    bool changed = false;
    bool kept = false; // some id that names nothing stayed
};

// Takes out of each owner's id list the ids `judge` drops, back to front.
template <typename Owner, typename Judge>
Dropped DropIds(const std::vector<std::shared_ptr<Owner>>& owners, Judge judge) {
    Dropped dropped;
    for (const auto& owner : owners) {
        auto& ids = owner->exerciseIds;
        // Going backwards, an erase shifts only ids already judged: dropping 7 from {4, 7, 9} at i
        // = 1 moves 9 to place 1, and the loop goes on with 4. The test compares before it
        // decrements, so an empty list ends at once despite the unsigned index.
        for (size_t i = ids.size(); i-- > 0;) {
            const Verdict verdict = judge(ids[i]);
            if (verdict == Verdict::Keep) continue;
            if (verdict == Verdict::KeepNamingNothing) {
                dropped.kept = true;
                continue;
            }
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
            dropped.changed = true;
        }
    }
    return dropped;
}

} // namespace

void StoreRepairs::NoteLoaded(DataFile file, Loaded loaded) {
    // Replaces the ids of the previous load of this file rather than adding to them.
    skippedIds_[file] = std::move(loaded.skippedIds);
    if (!loaded.anyCopy && !loaded.downloading && loaded.localState == SavedData::LocalFileState::Absent)
        notFoundFiles_.insert(file);
    else
        notFoundFiles_.erase(file);
    // With no copy but a download under way, neither branch runs, so the trust an earlier load
    // earned stays as it was.
    if (loaded.anyCopy) {
        if (loaded.clean)
            trustedFiles_.insert(file);
        else
            trustedFiles_.erase(file);
    } else if (!loaded.downloading) {
        trustedFiles_.erase(file);
    }
}

void StoreRepairs::AppendSkippedIds(DataFile file, std::vector<int>& ids) const {
    if (auto skipped = skippedIds_.find(file); skipped != skippedIds_.end())
        ids.insert(ids.end(), skipped->second.begin(), skipped->second.end());
}

void StoreRepairs::TrustFilesNeverWritten(const std::function<bool(const std::string&)>& traces,
                                          bool anyExerciseNamed) {
    // Without a way to ask for traces, a missing file can't be told from one never written, so no
    // trust is given.
    if (!traces) return;
    for (DataFile file : {DataFile::Exercises, DataFile::SavedExerciseSets}) {
        if (!notFoundFiles_.count(file) || traces(FileNameOf(file))) continue;
        // Nothing else can only have come from a saved-set file; records naming exercises can.
        if (file == DataFile::Exercises && anyExerciseNamed) continue;
        // Lasts until the next NoteLoaded of this file, which takes the trust away again if the
        // file is still absent. So this has to run after the load is noted.
        trustedFiles_.insert(file);
    }
}

bool StoreRepairs::MayDropDanglingId(int id, bool checksSavedSets) const {
    if (removedIds_.count(id)) return true;
    // An id in a routine may belong to an exercise or a saved set, so both files must be trusted;
    // an id in a saved set is checked against exercises alone.
    return IsTrusted(DataFile::Exercises) && (!checksSavedSets || IsTrusted(DataFile::SavedExerciseSets));
}

void StoreRepairs::LogKeptReferences(const char* where, bool checksSavedSets) {
    // Once per run and kind: the repair runs again with every save of the saved sets.
    if (!keptReferencesLogged_.insert(where).second) return;
    std::string files;
    auto addIfUntrusted = [&](DataFile file) {
        // An id is kept only when a checked file is untrusted, so the list of names is not empty
        // when the warning is written.
        if (!IsTrusted(file)) files += (files.empty() ? "" : " and ") + std::string(FileNameOf(file));
    };
    addIfUntrusted(DataFile::Exercises);
    if (checksSavedSets) addIfUntrusted(DataFile::SavedExerciseSets);
    log_.LogWarning(std::string("Kept ids in ") + where + " that name nothing loaded: " + files +
                    " did not load cleanly, so the records they name may be there.");
}

void StoreRepairs::SortSessions(std::vector<std::shared_ptr<Session>>& sessions) {
    if (sessions.empty()) return;
    // Stable, so sessions ending at the same instant keep their stored order. A file the app
    // wrote is in this order already, and a check is far cheaper than a sort.
    auto newestFirst = [](const auto& a, const auto& b) {
        return a->endTimeSerializable > b->endTimeSerializable;
    };
    // The strict comparison lets equal neighbours pass as sorted.
    if (!std::is_sorted(sessions.begin(), sessions.end(), newestFirst))
        std::stable_sort(sessions.begin(), sessions.end(), newestFirst);
}

void StoreRepairs::DropEmptyTags(const std::vector<std::shared_ptr<Exercise>>& exercises) {
    for (const auto& exercise : exercises) {
        auto& tags = exercise->tags;
        tags.erase(
            std::remove_if(tags.begin(), tags.end(), [](const std::string& tag) { return tag.empty(); }),
            tags.end());
    }
}

bool StoreRepairs::RepairRoutines(const std::vector<std::shared_ptr<Routine>>& routines,
                                  const RecordLookup& records) {
    const Dropped dropped = DropIds(routines, [&](int id) {
        if (records.IdIsExercise(id)) return Verdict::Keep;
        // The set itself is loaded, so an empty one is dropped without asking whether any file is
        // trusted.
        if (const SavedExerciseSet* set = records.GetSavedExerciseSet(id))
            // A set whose count is negative (a damaged repetition count) plays nothing either.
            return set->ExerciseCount() > 0 ? Verdict::Keep : Verdict::Drop;
        return MayDropDanglingId(id, true) ? Verdict::Drop : Verdict::KeepNamingNothing;
    });
    if (dropped.kept) LogKeptReferences("routines", true);
    return dropped.changed;
}

bool StoreRepairs::RepairSavedSets(const std::vector<std::shared_ptr<SavedExerciseSet>>& sets,
                                   const RecordLookup& records) {
    const Dropped dropped = DropIds(sets, [&](int id) {
        // An id that names another saved set counts as dangling here, because only exercises are
        // accepted as members.
        if (records.IdIsExercise(id)) return Verdict::Keep;
        return MayDropDanglingId(id, false) ? Verdict::Drop : Verdict::KeepNamingNothing;
    });
    if (dropped.kept) LogKeptReferences("saved exercise sets", false);
    return dropped.changed;
}
