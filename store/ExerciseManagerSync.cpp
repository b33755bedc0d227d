// The store's side of keeping in step with other devices: cloud copies merged by record, and
// the memory of changes and deletes that the merge needs.
#include "store/ExerciseManager.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "data/SavedData.h"
#include "platform/DebugLog.h"
#include "platform/WallClock.h"
#include "store/RecordMerge.h"

namespace {

// A sync tool's copy of a file it could not reconcile ("sessions.sync-conflict-20270102-101500-
// ABCDEFG.data") is named after the file: its name without the marked part.
std::string FileOfCopy(const std::string& name) {
    const std::string marker = ".sync-conflict-";
    const size_t at = name.find(marker);
    if (at == std::string::npos) return name;
    const size_t dot = name.find('.', at + marker.size());
    return name.substr(0, at) + (dot == std::string::npos ? "" : name.substr(dot));
}

// Takes the merged records into the list held, keeping the objects already there: a screen
// may be holding one while the merge runs. A record new to the list that lives in the cloud
// copy's storage is copied, since the copy goes after the merge; records the list lets go of
// are handed to `letGo`.
template <typename Record>
void Adopt(DataContainer<Record>& held, std::vector<std::shared_ptr<Record>> merged,
           const std::function<void(const std::shared_ptr<Record>&)>& letGo) {
    // The first record of an id, as Find has it, found once for all of them.
    std::unordered_map<int, const std::shared_ptr<Record>*> heldById;
    heldById.reserve(held.data.size());
    for (const auto& record : held.data)
        heldById.try_emplace(record->id, &record);
    std::unordered_set<const Record*> taken;
    for (auto& record : merged) {
        const auto found = heldById.find(record->id);
        const std::shared_ptr<Record>* mine = found == heldById.end() ? nullptr : found->second;
        if (mine && *mine != record) {
            **mine = *record;
            record = *mine;
        } else if (!mine && !DataContainer<Record>::OwnsItself(record)) {
            record = std::make_shared<Record>(*record);
        }
        if (letGo) taken.insert(record.get());
    }
    if (letGo)
        for (const auto& record : held.data)
            if (!taken.count(record.get())) letGo(record);
    held.data = std::move(merged);
}

} // namespace

void ExerciseManager::LoadChangeMemory() {
    const std::optional<std::string> text = savedData_.LoadText(ChangeMemory::fileName);
    if (!text) return;
    if (std::optional<ChangeMemory> read = ChangeMemory::Parse(*text)) {
        memory_ = std::move(*read);
        return;
    }
    // Without it a merge may bring back what was deleted here, but loses nothing.
    log_.LogError(savedData_.PathOf(ChangeMemory::fileName) + " could not be read; it will be written anew.");
}

void ExerciseManager::ReadCloudChangeMemory(const std::string& name) {
    const std::string text = savedData_.CloudText(name);
    if (text.empty()) return;
    std::optional<ChangeMemory> read = ChangeMemory::Parse(text);
    if (!read) {
        log_.LogError("The cloud copy " + name + " could not be read.");
        return;
    }
    if (!cloudCopies_.memory)
        cloudCopies_.memory = std::move(*read);
    else
        cloudCopies_.memory->MergeFrom(*read);
    if (name != ChangeMemory::fileName) cloudCopies_.memoryToWrite = true;
}

void ExerciseManager::SaveChangeMemory() {
    if (keepingInStep_) savedData_.SaveTextInBackground(ChangeMemory::fileName, memory_.Serialize());
}

template <typename Record>
void ExerciseManager::NoteChanges(DataFile file, const DataContainer<Record>& container) {
    const double now = DateToSecondsSinceEpoch(DateTime::UtcNow(clock_));
    bool changed;
    if constexpr (std::is_same_v<Record, Session>) {
        const bool noted =
            sessionChangeToNote_ && memory_.NoteSessionChange(*sessionChangeToNote_, now, changed);
        sessionChangeToNote_.reset();
        if (!noted) changed = memory_.NoteSessionsSaved(container.data, now);
    } else
        changed = memory_.NoteSaved(file, container.data, now);
    if (changed) SaveChangeMemory();
}
template void ExerciseManager::NoteChanges<Routine>(DataFile, const DataContainer<Routine>&);
template void ExerciseManager::NoteChanges<Exercise>(DataFile, const DataContainer<Exercise>&);
template void ExerciseManager::NoteChanges<SavedExerciseSet>(DataFile,
                                                             const DataContainer<SavedExerciseSet>&);
template void ExerciseManager::NoteChanges<Session>(DataFile, const DataContainer<Session>&);

template <typename Record> void ExerciseManager::ReadCloudCopy(DataFile file, const std::string& name) {
    std::optional<DataContainer<Record>> copy =
        savedData_.TryDeserializing<Record>(savedData_.CloudText(name));
    if (!copy) return;
    auto& pending = cloudCopies_.Of(std::type_identity<Record>{});
    if (pending) {
        // A second copy of one file in one update (the file and a conflict copy of it): the
        // first is merged now, so the second meets it in the records held.
        MergeCloudCopies();
        cloudCopies_.Of(std::type_identity<Record>{}) = std::move(copy);
    } else {
        pending = std::move(copy);
    }
    if (name != FileNameOf(file)) cloudCopies_.toWrite.insert(file);
}

void ExerciseManager::MergeUpdatedCloudCopies(const std::vector<std::string>& fileNames) {
    bool memoryNamed = false;
    for (const std::string& name : fileNames)
        memoryNamed |= FileOfCopy(name) == ChangeMemory::fileName;
    // The memory first: a delete must be known before the records it removes are merged. The
    // records may come without it: the one already there still counts then.
    if (!memoryNamed) ReadCloudChangeMemory(ChangeMemory::fileName);
    for (const std::string& name : fileNames)
        if (FileOfCopy(name) == ChangeMemory::fileName) ReadCloudChangeMemory(name);
    for (const std::string& name : fileNames) {
        const std::string fileName = FileOfCopy(name);
        if (fileName == ChangeMemory::fileName) continue;
        const std::optional<DataFile> file = DataFileNamed(fileName);
        if (!file) {
            log_.Log("Unknown file updated: " + name);
            continue;
        }
        // A file still waited for arrives as at start-up.
        const bool held = VisitRecordType(*file, [&](auto type) { return SlotOf(type) != nullptr; });
        if (!held) {
            ++recordsMergedCount_;
            LoadFile(*file);
            continue;
        }
        const bool downloading = savedData_.CloudStillDownloading(name);
        if (name == fileName) NoteStillDownloading(fileName, downloading);
        if (downloading) continue; // the next update brings it whole
        VisitRecordType(*file, [&](auto type) { ReadCloudCopy<typename decltype(type)::type>(*file, name); });
    }
    MergeCloudCopies();
    // As at start-up: the merged records may name what the other side removed.
    Validate();
    ValidateExercisesInRoutines();
    ValidateExercisesInSavedExerciseSets();
    // The queue too, as a delete here would have done.
    const std::vector<int> queued = queueRoutine().exerciseIds;
    for (int id : queued)
        if (!IdIsExercise(id) && !IdIsSavedExerciseSet(id)) RemoveFromQueue(id);
    RecalculateSets();
}

void ExerciseManager::MergeCloudCopies() {
    CloudCopies copies = std::move(cloudCopies_);
    cloudCopies_ = {};
    // Keeping in step, a file the folder has no copy of yet gets one.
    if (!copies.Any() && !keepingInStep_) return;
    ForgetGroupingMemo();
    auto orNull = [](const auto& optional) { return optional ? &*optional : nullptr; };
    const bool cloudRecords = copies.routines || copies.exercises || copies.savedSets || copies.sessions;
    const bool firstMeeting = keepingInStep_ && cloudRecords && !memory_.met;
    bool recordsChanged = false;
    if (firstMeeting) {
        const RecordMerge::Side theirs{orNull(copies.routines), orNull(copies.exercises),
                                       orNull(copies.savedSets), orNull(copies.sessions), nullptr};
        const RecordMerge::Separated moved = RecordMerge::SeparateFirstMeeting(
            {routineData_.get(), exerciseData_.get(), savedExerciseSetData_.get(), sessionData_.get(),
             &queueRoutine_->exerciseIds},
            theirs);
        for (const auto& [from, to] : moved.exercisesAndSets)
            log_.Log("Exercise or set " + std::to_string(from) + " is now " + std::to_string(to) +
                     ": another device holds a different one under its id.");
        for (const auto& [from, to] : moved.routines)
            log_.Log("Routine " + std::to_string(from) + " is now " + std::to_string(to) +
                     ": another device holds a different one under its id.");
        // The files must hold the new ids, whatever the merge finds.
        if (moved.Any()) {
            recordsChanged = true;
            for (DataFile file : allDataFiles)
                copies.toWrite.insert(file);
        }
        memory_.met = true;
    }
    const RecordMerge::Side local{routineData_.get(), exerciseData_.get(), savedExerciseSetData_.get(),
                                  sessionData_.get(), &memory_};
    // What the cloud does not hold a copy of now, it neither adds to nor takes from.
    const RecordMerge::Side cloud{orNull(copies.routines), orNull(copies.exercises), orNull(copies.savedSets),
                                  orNull(copies.sessions), orNull(copies.memory)};
    RecordMerge::Result merged = RecordMerge::Merge(local, cloud);
    for (const auto& [from, to] : merged.renumberedLocalSessions)
        log_.Log("Session " + std::to_string(from) + " is now session " + std::to_string(to) +
                 ": another device recorded one under its id.");

    std::vector<DataFile> toWrite;
    auto take = [&](DataFile file, auto& slot, auto& records, bool cloudHeld) {
        const bool differsHere = merged.DiffersFromLocal(file);
        const bool write = differsHere || ((cloudHeld || keepingInStep_) && merged.DiffersFromCloud(file)) ||
                           copies.toWrite.count(file);
        if (!write) return;
        if (differsHere) {
            log_.Log(std::string(FileNameOf(file)) + " merged with its cloud copy.");
            recordsChanged = true;
        }
        if (!slot) slot = std::make_unique<std::remove_reference_t<decltype(*slot)>>();
        using Record = typename std::remove_reference_t<decltype(records.data)>::value_type::element_type;
        std::function<void(const std::shared_ptr<Record>&)> letGo;
        if constexpr (std::is_same_v<Record, Session>)
            letGo = [this](const std::shared_ptr<Session>& session) { KeepSessionAlive(session); };
        Adopt(*slot, std::move(records.data), letGo);
        toWrite.push_back(file);
    };
    take(DataFile::Routines, routineData_, merged.routines, copies.routines.has_value());
    take(DataFile::Exercises, exerciseData_, merged.exercises, copies.exercises.has_value());
    take(DataFile::SavedExerciseSets, savedExerciseSetData_, merged.savedSets, copies.savedSets.has_value());
    take(DataFile::Sessions, sessionData_, merged.sessions, copies.sessions.has_value());
    if (recordsChanged) ++recordsMergedCount_;
    const bool memoryChanged = !(merged.memory == memory_);
    memory_ = std::move(merged.memory);
    // Records held before this memory began count as known from the start.
    if (routineData_) memory_.NoteKnown(DataFile::Routines, routineData_->data);
    if (exerciseData_) memory_.NoteKnown(DataFile::Exercises, exerciseData_->data);
    if (savedExerciseSetData_) memory_.NoteKnown(DataFile::SavedExerciseSets, savedExerciseSetData_->data);
    if (sessionData_) memory_.NoteSessionsKnown(sessionData_->data);

    // What others refer to goes to disk before what refers to it.
    for (DataFile file :
         {DataFile::Exercises, DataFile::SavedExerciseSets, DataFile::Routines, DataFile::Sessions}) {
        if (std::find(toWrite.begin(), toWrite.end(), file) == toWrite.end()) continue;
        const std::string name = FileNameOf(file);
        // A copy still on its way is merged again when it has arrived; this one is written then.
        if (std::find(filesStillDownloading_.begin(), filesStillDownloading_.end(), name) !=
            filesStillDownloading_.end()) {
            pendingSaves_.NoteUnsaved(file);
            continue;
        }
        WriteFile(file);
    }
    if (firstMeeting || memoryChanged || merged.memoryDiffersFromCloud || copies.memoryToWrite)
        SaveChangeMemory();
}
