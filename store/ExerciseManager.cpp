#include "store/ExerciseManager.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "analysis/SessionGrouping.h"
#include "data/SavedData.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "platform/WallClock.h"

namespace {

// The pointer is borrowed and does not keep the record alive, so it must not be held across a
// removal or a reload. A container that is not loaded finds nothing.
template <typename Record> Record* FindById(const DataContainer<Record>* container, int id) {
    return container ? container->Find(id).get() : nullptr;
}

// The list is a copy but the records are shared: adding to or erasing from the result leaves the
// container alone, while editing a record through it edits the stored one.
template <typename Record>
std::vector<std::shared_ptr<Record>> CopyOf(const DataContainer<Record>* container) {
    return container ? container->data : std::vector<std::shared_ptr<Record>>{};
}

template <typename Record> int CountOf(const DataContainer<Record>* container) {
    return container ? static_cast<int>(container->data.size()) : 0;
}

// Only the first match goes. A second record with the same id stays, and an unknown id changes
// nothing.
template <typename Record> void RemoveFirstWithId(DataContainer<Record>* container, int id) {
    if (!container) return;
    auto& data = container->data;
    auto found = std::find_if(data.begin(), data.end(), [&](const auto& record) { return record->id == id; });
    if (found != data.end()) data.erase(found);
}

// The highest id plus 1. When the highest is already the largest int (only a hand-edited file
// can get there) the next id would overflow, so the lowest unused id >= 0 is given instead.
int NextId(std::vector<int> ids) {
    // Starting at -1 makes an empty list give 0 as the first id.
    int highest = -1;
    for (int id : ids)
        highest = std::max(highest, id);
    if (highest < std::numeric_limits<int>::max()) return highest + 1;
    std::sort(ids.begin(), ids.end());
    int candidate = 0;
    // Duplicates and negative ids fall below the candidate and are skipped. With 0, 1, 1, 3 and
    // the largest int, the candidate climbs to 2, the second 1 is passed over, and 3 leaves a gap,
    // so 2 is returned.
    for (int id : ids) {
        if (id < candidate) continue;
        if (id > candidate) break;
        ++candidate;
    }
    return candidate;
}

template <typename Record> void AppendIds(const DataContainer<Record>* container, std::vector<int>& ids) {
    if (!container) return;
    for (const auto& record : container->data)
        ids.push_back(record->id);
}

template <typename Record> using Placed = ExerciseManager::Removal::Placed<Record>;

// The records of `before` that the list no longer holds, with the index each had.
template <typename Record>
std::vector<Placed<Record>> MissingFrom(const std::vector<std::shared_ptr<Record>>& before,
                                        const DataContainer<Record>* now) {
    std::unordered_set<const Record*> kept;
    if (now)
        for (const auto& record : now->data)
            kept.insert(record.get());
    std::vector<Placed<Record>> missing;
    for (size_t i = 0; i < before.size(); ++i)
        if (!kept.count(before[i].get())) missing.push_back({i, before[i]});
    return missing;
}

// A removal only takes ids out, and takes out every occurrence of an id it removes, so what is
// left is `before` with those ids gone and a walk in step finds exactly them.
std::vector<std::pair<size_t, int>> TakenFrom(const std::vector<int>& before, const std::vector<int>& after) {
    std::vector<std::pair<size_t, int>> taken;
    size_t j = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (j < after.size() && after[j] == before[i])
            ++j;
        else
            taken.emplace_back(i, before[i]);
    }
    return taken;
}

// Ascending, so each goes where it was once those before it are back.
template <typename Record, typename Keep>
bool PutBack(std::vector<std::shared_ptr<Record>>& list, const std::vector<Placed<Record>>& placed,
             Keep keep) {
    bool changed = false;
    for (const auto& entry : placed) {
        if (!entry.record || !keep(*entry.record)) continue;
        if (std::find(list.begin(), list.end(), entry.record) != list.end()) continue;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(entry.index, list.size())),
                    entry.record);
        changed = true;
    }
    return changed;
}

template <typename Keep>
bool PutBackIds(std::vector<int>& ids, const std::vector<std::pair<size_t, int>>& taken, Keep keep) {
    bool changed = false;
    for (const auto& [index, id] : taken) {
        if (!keep(id)) continue;
        ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(std::min(index, ids.size())), id);
        changed = true;
    }
    return changed;
}

} // namespace

struct ExerciseManager::ListsBefore {
    std::vector<std::shared_ptr<Exercise>> exercises;
    std::vector<std::shared_ptr<SavedExerciseSet>> savedSets;
    std::vector<std::shared_ptr<Routine>> routines;
    std::vector<std::shared_ptr<Session>> sessions;
    // The id lists by their owner's id: a removal changes the lists, never the owners' ids.
    std::vector<std::pair<int, std::vector<int>>> routineIds;
    std::vector<std::pair<int, std::vector<int>>> savedSetIds;
    std::vector<int> queueIds;
};

ExerciseManager::ExerciseManager(SavedData& savedData, PreferenceStore& preferences, DebugLog& log,
                                 const WallClock& clock, const Culture& culture)
    : savedData_(savedData), preferences_(preferences), log_(log), clock_(clock), culture_(culture),
      queueRoutine_(std::make_shared<Routine>()), repairs_(log), grouping_(SessionGrouping::Recalculate),
      queries_(
          derived_,
          [this]() -> const std::vector<std::shared_ptr<Session>>& {
              static const std::vector<std::shared_ptr<Session>> noSessions;
              return sessionData_ ? sessionData_->data : noSessions;
          },
          *this, clock) {
    queueRoutine_->name = queueRoutineName;
}

// The registered handler captures this object, so it has to be withdrawn before the object goes.
ExerciseManager::~ExerciseManager() {
    if (savedData_.HasDocumentUpdateHandler(this)) RegisterForFileUpdates(false);
}

void ExerciseManager::Start() {
    if (keepingInStep_) {
        LoadChangeMemory();
        ReadCloudChangeMemory(ChangeMemory::fileName);
        RegisterForFileUpdates(true);
    }
    LoadAllData();
    MergeCloudCopies();
    repairs_.TrustFilesNeverWritten(fileTraces_, fileTraces_ && AnyExerciseNamed());
    Validate();
    ValidateExercisesInRoutines();
    ValidateExercisesInSavedExerciseSets();
    RecalculateSets();
}

// The grouping takes the current time as an input, so it is remade on return even if no record has
// changed. A frame count of 0 skips this.
void ExerciseManager::OnApplicationReturned(int frameCount) {
    if (frameCount != 0) RecalculateSets();
}

template <typename Visitor> decltype(auto) ExerciseManager::VisitData(DataFile file, Visitor&& visit) {
    return VisitRecordType(file, [&](auto type) -> decltype(auto) { return visit(SlotOf(type)); });
}

// ---- Loading ------------------------------------------------------------------------------------

template <typename Record>
void ExerciseManager::ReplaceRecords(std::unique_ptr<DataContainer<Record>>& slot,
                                     DataContainer<Record>&& records) {
    if constexpr (std::is_same_v<Record, Session>)
        if (slot) KeepSessionsAlive(*slot);
    slot = std::make_unique<DataContainer<Record>>(std::move(records));
}

void ExerciseManager::KeepSessionAlive(const std::shared_ptr<Session>& session) {
    // One held through a container's storage lives as long as that storage, which is kept.
    if (DataContainer<Session>::OwnsItself(session)) keptSessionMemory_.push_back(session);
}

void ExerciseManager::KeepSessionsAlive(const DataContainer<Session>& sessions) {
    keptSessionMemory_.insert(keptSessionMemory_.end(), sessions.storage.begin(), sessions.storage.end());
    for (const auto& session : sessions.data)
        KeepSessionAlive(session);
}

template <typename Record>
void ExerciseManager::LoadData(DataFile file, std::unique_ptr<DataContainer<Record>>& slot) {
    const std::string fileName = FileNameOf(file);
    SavedData::LoadResult<Record> loaded = savedData_.Load<Record>(fileName);
    const bool downloading = loaded.stillDownloading;

    NoteStillDownloading(fileName, downloading);

    auto& local = loaded.local;
    auto& cloud = loaded.cloud;
    const bool anyCopy = local || cloud;
    repairs_.NoteLoaded(file, {anyCopy, downloading, loaded.localStatus.state, loaded.localStatus.skippedIds,
                               anyCopy && LoadedCleanly(fileName, loaded.localStatus.state)});
    if (local && cloud) {
        // Both copies: merged by record once the files are loaded (MergeCloudCopies). Choosing
        // the newer whole file would lose what the other device recorded since they last met.
        if (!slot || local->lastSaveSinceEpoch != cloud->lastSaveSinceEpoch)
            ReplaceRecords(slot, std::move(*local));
        cloudCopies_.Of(std::type_identity<Record>{}) = std::move(*cloud);
    } else if (local) {
        log_.Log(fileName + " has no cloud save, using local save.");
        ReplaceRecords(slot, std::move(*local));
    } else if (cloud) {
        log_.Log(fileName + " has no local save, using cloud save. resaving.");
        ReplaceRecords(slot, std::move(*cloud));
        savedData_.Save(*slot, fileName);
    } else if (downloading) {
        log_.Log(fileName + " still downloading and no local file. waiting for cloud to sync.");
    } else {
        log_.Log(fileName + " doesn't exist yet. creating new data container.");
        ReplaceRecords(slot, DataContainer<Record>());
    }
}

void ExerciseManager::NoteStillDownloading(const std::string& fileName, bool downloading) {
    auto pending = std::find(filesStillDownloading_.begin(), filesStillDownloading_.end(), fileName);
    if (downloading) {
        // A file reported as downloading twice is still one pending file: counting it twice
        // would keep the sync "in progress" for ever after it has arrived.
        if (pending == filesStillDownloading_.end()) {
            filesStillDownloading_.push_back(fileName);
            // Kept in step, the store listens for the whole run already.
            if (filesStillDownloading_.size() == 1 && !keepingInStep_) RegisterForFileUpdates(true);
        }
    } else if (pending != filesStillDownloading_.end()) {
        filesStillDownloading_.erase(pending);
        if (filesStillDownloading_.empty() && !keepingInStep_) RegisterForFileUpdates(false);
    }
}

void ExerciseManager::LoadFile(DataFile file) {
    VisitData(file, [&](auto& slot) { LoadData(file, slot); });
}

void ExerciseManager::LoadAllData() {
    ForgetGroupingMemo();
    for (DataFile file : allDataFiles)
        LoadFile(file);
}

void ExerciseManager::RegisterForFileUpdates(bool doRegister) {
    savedData_.RegisterDocumentUpdateEvent(
        this, [this](const std::vector<std::string>& fileNames) { OnFilesUpdated(fileNames); }, doRegister);
}

void ExerciseManager::OnFilesUpdated(const std::vector<std::string>& fileNames) {
    if (keepingInStep_) {
        MergeUpdatedCloudCopies(fileNames);
        return;
    }
    for (const std::string& name : fileNames) {
        if (const std::optional<DataFile> file = DataFileNamed(name))
            LoadFile(*file);
        else
            log_.Log("Unknown file updated: " + name);
    }
    ++recordsMergedCount_; // the files were read again
    MergeCloudCopies();
    Validate();
    RecalculateSets();
}

// ---- Saving -------------------------------------------------------------------------------------

double ExerciseManager::DateToSecondsSinceEpoch(const DateTime& date) {
    const int64_t ticks = date.ToUniversalTime().InstantTicks() - DateTime::UnixEpochTicks;
    int64_t seconds = ticks / DateTime::TicksPerSecond;
    // Integer division rounds towards zero, so dates before the epoch need one step down. For 1.5
    // seconds before it the division gives -1 with a negative remainder, and the result is -2.
    if (ticks % DateTime::TicksPerSecond < 0) --seconds;
    return static_cast<double>(seconds);
}

template <typename Record>
bool ExerciseManager::HandOverSave(DataContainer<Record>& container, DataFile file) {
    if (keepingInStep_) NoteChanges(file, container);
    // The container keeps the stamp of its last write that reached the disk: a save that did not
    // happen must not move it, or a cloud copy could later lose against data that never did.
    const double stamp = DateToSecondsSinceEpoch(DateTime::UtcNow(clock_));
    if (savingWhileWaiting_)
        savedData_.SaveInBackgroundUnchanged(container, stamp, FileNameOf(file));
    else
        savedData_.SaveInBackground(container, stamp, FileNameOf(file));
    if (file == DataFile::Sessions) {
        // All of it is in this save.
        journalCorrections_.clear();
        sessionsChangedUnseen_ = false;
    }
    return AfterHandOver(file);
}

bool ExerciseManager::HandOverSessionChange(std::vector<const Session*> put, const std::vector<int>& removed,
                                            std::vector<ChangeMemory::SessionFact> factsGone) {
    if (!IsLoaded(sessionData_.get(), sessionFile)) return false;
    // A change the store did not see, or a file whose last save failed, is saved whole; so is
    // every change while other devices keep in step with us: they see the file, not the journal.
    if (sessionsChangedUnseen_ || pendingSaves_.Failed(DataFile::Sessions) || keepingInStep_) {
        // Only this change since the memory's last note: it notes the change, not every session.
        if (keepingInStep_ && !sessionsChangedUnseen_ && journalCorrections_.empty() &&
            factsGone.size() == removed.size()) {
            ChangeMemory::SessionChange change{{}, std::move(factsGone), sessionData_->data.size()};
            for (const Session* session : put)
                change.added.push_back(ChangeMemory::FactOf(*session));
            sessionChangeToNote_ = std::move(change);
        }
        const bool saved = HandOverSave(*sessionData_, DataFile::Sessions);
        sessionChangeToNote_.reset();
        return saved;
    }
    for (int id : journalCorrections_)
        if (const Session* corrected = GetSession(id);
            corrected && std::find(put.begin(), put.end(), corrected) == put.end())
            put.push_back(corrected);
    journalCorrections_.clear();
    savedData_.SaveChangeInBackground(*sessionData_, DateToSecondsSinceEpoch(DateTime::UtcNow(clock_)),
                                      sessionFile, put, removed);
    return AfterHandOver(DataFile::Sessions);
}

bool ExerciseManager::FoldJournals() {
    // Every save handed over here is waited for before the frame goes on, so nothing changes
    // the records while the writer reads them, and they need not be copied for it.
    savingWhileWaiting_ = true;
    CollectFinishedSaves();
    for (DataFile file : allDataFiles)
        if (savedData_.JournalHoldsChanges(FileNameOf(file))) WriteFile(file);
    const bool saved = SaveAllPending();
    savingWhileWaiting_ = false;
    return saved;
}

bool ExerciseManager::AfterHandOver(DataFile file) {
    pendingSaves_.NoteHandedOver(file);
    CollectFinishedSaves();
    // A change is the moment to try again whatever failed before.
    SaveAllPendingExcept(file);
    return !pendingSaves_.Failed(file);
}

void ExerciseManager::CollectFinishedSaves() {
    for (SavedData::FinishedSave& save : savedData_.TakeFinishedSaves()) {
        const std::optional<DataFile> file = DataFileNamed(save.fileName);
        if (!file) {
            // Beside the four, only the change memory: without it on disk a delete made here may
            // come back from another device's copy, so it is kept and retried like them.
            if (save.fileName != ChangeMemory::fileName) continue;
            if (!save.saved)
                pendingSaves_.NoteFailed(save.fileName, std::move(save.error));
            else if (pendingSaves_.NoteSaved(save.fileName))
                log_.Log(save.fileName + " saved again after a failed save.");
            continue;
        }
        if (!save.saved) {
            pendingSaves_.NoteFailed(*file, std::move(save.error));
            continue;
        }
        if (pendingSaves_.NoteSaved(*file)) log_.Log(save.fileName + " saved again after a failed save.");
        VisitData(*file, [&](auto& slot) {
            if (slot) slot->lastSaveSinceEpoch = save.lastSaveSinceEpoch;
        });
    }
}

bool ExerciseManager::HasUnsavedChanges() const {
    return pendingSaves_.AnyUnsaved() || pendingSaves_.AnyFailed() || savedData_.SavesInFlight();
}

bool ExerciseManager::WriteFile(DataFile file) {
    return VisitData(file, [&](auto& slot) { return slot && HandOverSave(*slot, file); });
}

bool ExerciseManager::SaveAllPendingExcept(std::optional<DataFile> except) {
    if (savingPending_) return true;
    savingPending_ = true;
    bool allSaved = true;
    for (DataFile file : allDataFiles) {
        if (file == except || !pendingSaves_.Wanted(file)) continue;
        allSaved = WriteFile(file) && allSaved;
    }
    if (pendingSaves_.Failed(ChangeMemory::fileName)) SaveChangeMemory();
    savingPending_ = false;
    return allSaved;
}

bool ExerciseManager::SaveAllPending() {
    CollectFinishedSaves();
    // Waited for below, before anything can change the records: the writer reads them as they are.
    const bool wasWaiting = std::exchange(savingWhileWaiting_, true);
    SaveAllPendingExcept(std::nullopt);
    savingWhileWaiting_ = wasWaiting;
    savedData_.WaitForSaves();
    CollectFinishedSaves();
    return !pendingSaves_.AnyFailed() && !pendingSaves_.AnyUnsaved();
}

std::vector<ExerciseManager::SaveFailure> ExerciseManager::SaveFailures() const {
    return pendingSaves_.Failures();
}

void ExerciseManager::NoteUnsavedChange(const std::string& fileName) {
    // A screen changed records in place.
    ForgetGroupingMemo();
    const std::optional<DataFile> file = DataFileNamed(fileName);
    assert(file && "NoteUnsavedChange takes the name of one of the four data files");
    if (file) pendingSaves_.NoteUnsaved(*file);
    if (file == DataFile::Sessions) sessionsChangedUnseen_ = true;
}

void ExerciseManager::NoteSessionCorrected(const Session& session) {
    if (std::find(correctedSessions_.begin(), correctedSessions_.end(), &session) == correctedSessions_.end())
        correctedSessions_.push_back(&session);
    if (std::find(journalCorrections_.begin(), journalCorrections_.end(), session.id) ==
        journalCorrections_.end())
        journalCorrections_.push_back(session.id);
    pendingSaves_.NoteUnsaved(DataFile::Sessions);
}

bool ExerciseManager::SaveSessionCorrections() {
    if (!correctedSessions_.empty()) RegroupAfter({0, 0, 0});
    return HandOverSessionChange({}, {});
}

bool ExerciseManager::SaveRoutineData() {
    if (!IsLoaded(routineData_.get(), routineFile)) return false;
    // Stable, so routines done at the same instant keep their order from save to save.
    std::stable_sort(routineData_->data.begin(), routineData_->data.end(), [](const auto& a, const auto& b) {
        return a->lastDoneSerializable > b->lastDoneSerializable;
    });
    return HandOverSave(*routineData_, DataFile::Routines);
}

bool ExerciseManager::SaveExerciseData() {
    ForgetGroupingMemo(); // an editor may have changed an exercise's kind or tags in place
    if (!IsLoaded(exerciseData_.get(), exerciseFile)) return false;
    return HandOverSave(*exerciseData_, DataFile::Exercises);
}

bool ExerciseManager::SaveSavedExerciseSetData() {
    ValidateExercisesInRoutines();
    if (!IsLoaded(savedExerciseSetData_.get(), savedExerciseSetFile)) return false;
    return HandOverSave(*savedExerciseSetData_, DataFile::SavedExerciseSets);
}

bool ExerciseManager::SaveSessionData() {
    ForgetGroupingMemo(); // a screen may have corrected sessions in place
    return HandOverSessionSave();
}

bool ExerciseManager::HandOverSessionSave() {
    if (!IsLoaded(sessionData_.get(), sessionFile)) return false;
    return HandOverSave(*sessionData_, DataFile::Sessions);
}

bool ExerciseManager::IsLoaded(const void* container, const char* fileName) const {
    if (container) return true;
    log_.LogError(std::string(fileName) + " is not loaded yet; the change stays in memory only.");
    return false;
}

// ---- Repairs ------------------------------------------------------------------------------------

bool ExerciseManager::LoadedCleanly(const std::string& fileName, SavedData::LocalFileState localState) const {
    // Only Partial and Damaged count against the local file, and IsKeptAsDamaged can still veto a
    // file that passes.
    const bool localWhole =
        localState != SavedData::LocalFileState::Partial && localState != SavedData::LocalFileState::Damaged;
    return localWhole && !savedData_.IsKeptAsDamaged(fileName);
}

bool ExerciseManager::AnyExerciseNamed() const {
    if (sessionData_ && !sessionData_->data.empty()) return true;
    if (savedExerciseSetData_)
        for (const auto& set : savedExerciseSetData_->data)
            if (!set->exerciseIds.empty()) return true;
    // A routine's id names an exercise, or a set of exercises.
    if (routineData_)
        for (const auto& routine : routineData_->data)
            if (!routine->exerciseIds.empty()) return true;
    return false;
}

void ExerciseManager::Validate() {
    ForgetGroupingMemo();
    if (sessionData_) StoreRepairs::SortSessions(sessionData_->data);
    if (exerciseData_) StoreRepairs::DropEmptyTags(exerciseData_->data);
}

void ExerciseManager::ValidateExercisesInRoutines() {
    ForgetGroupingMemo();
    if (!routineData_ || !repairs_.RepairRoutines(routineData_->data, *this)) return;
    log_.Log("Found and fixed 'illegal' exercise in routine.");
    SaveRoutineData();
}

void ExerciseManager::ValidateExercisesInSavedExerciseSets() {
    ForgetGroupingMemo();
    if (!savedExerciseSetData_ || !repairs_.RepairSavedSets(savedExerciseSetData_->data, *this)) return;
    log_.Log("Found and fixed 'illegal' exercise in saved exercise set.");
    SaveSavedExerciseSetData();
}

// ---- Routines and the queue ---------------------------------------------------------------------

std::vector<std::shared_ptr<Routine>> ExerciseManager::GetRoutines() const {
    std::vector<std::shared_ptr<Routine>> routines;
    // The queue comes first, and only while it holds something. It lives outside the routine
    // container, so GetRoutine does not look at it.
    if (!queueRoutine_->exerciseIds.empty()) routines.push_back(queueRoutine_);
    if (routineData_) routines.insert(routines.end(), routineData_->data.begin(), routineData_->data.end());
    return routines;
}

int ExerciseManager::GetRoutineCount() const {
    // The queue is counted even while it is empty, when GetRoutines leaves it out, so this number
    // can be one more than the length of that list.
    return CountOf(routineData_.get()) + 1;
}

Routine* ExerciseManager::GetRoutine(int routineId) const {
    return FindById(routineData_.get(), routineId);
}

int ExerciseManager::GetNewUniqueRoutineId() const {
    std::vector<int> ids;
    AppendIds(routineData_.get(), ids);
    repairs_.AppendSkippedIds(DataFile::Routines, ids);
    return NextId(std::move(ids));
}

void ExerciseManager::SaveNewRoutine(std::shared_ptr<Routine> routine) {
    if (!routine || !IsLoaded(routineData_.get(), routineFile)) return;
    routineData_->data.push_back(std::move(routine));
    SaveRoutineData();
}

ExerciseManager::Removal ExerciseManager::RemoveRoutine(int routineId) {
    const ListsBefore before = TakeListsBefore();
    RemoveFirstWithId(routineData_.get(), routineId);
    SaveRoutineData();
    Removal removal = WhatWasRemoved(before);
    const std::string key = "Routine-" + std::to_string(routineId) + "-CollapsePreference";
    if (preferences_.HasKey(key)) {
        if (!removal.routines.empty()) {
            removal.collapseKey = key;
            removal.collapsePreference = preferences_.GetInt(key);
        }
        preferences_.DeleteKey(key);
    }
    return removal;
}

void ExerciseManager::QueueRoutineAdd(int exerciseId) {
    queueRoutine_->exerciseIds.push_back(exerciseId);
}

// Takes out the first occurrence only, since the same id may be queued several times.
// RemoveFromQueue takes out every one, for records that no longer exist.
void ExerciseManager::QueueRoutineRemove(int exerciseId) {
    auto& ids = queueRoutine_->exerciseIds;
    auto found = std::find(ids.begin(), ids.end(), exerciseId);
    if (found != ids.end()) ids.erase(found);
}

void ExerciseManager::QueueRoutineClear() {
    queueRoutine_->exerciseIds.clear();
}

void ExerciseManager::RemoveFromQueue(int id) {
    auto& ids = queueRoutine_->exerciseIds;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

// ---- Exercises ----------------------------------------------------------------------------------

std::vector<std::shared_ptr<Exercise>> ExerciseManager::GetExercises() const {
    return CopyOf(exerciseData_.get());
}

int ExerciseManager::GetExercisesCount() const {
    return CountOf(exerciseData_.get());
}

int ExerciseManager::GetNewUniqueExerciseId() const {
    std::vector<int> ids;
    AppendIds(exerciseData_.get(), ids);
    AppendIds(savedExerciseSetData_.get(), ids);
    repairs_.AppendSkippedIds(DataFile::Exercises, ids);
    repairs_.AppendSkippedIds(DataFile::SavedExerciseSets, ids);
    // Ids still referred to may name records of a file that did not load; a new record must not
    // take one over, or it would inherit that record's place in routines and its history.
    auto appendReferences = [&ids](const auto* container) {
        if (!container) return;
        for (const auto& set : container->data)
            ids.insert(ids.end(), set->exerciseIds.begin(), set->exerciseIds.end());
    };
    appendReferences(routineData_.get());
    appendReferences(savedExerciseSetData_.get());
    ids.insert(ids.end(), queueRoutine_->exerciseIds.begin(), queueRoutine_->exerciseIds.end());
    if (sessionData_)
        for (const auto& session : sessionData_->data)
            ids.push_back(session->exerciseId);
    return NextId(std::move(ids));
}

bool ExerciseManager::IdIsExercise(int exerciseId) const {
    return GetExercise(exerciseId) != nullptr;
}

Exercise* ExerciseManager::GetExercise(int exerciseId) const {
    return FindById(exerciseData_.get(), exerciseId);
}

void ExerciseManager::SaveNewExercise(std::shared_ptr<Exercise> exercise) {
    if (!exercise || !IsLoaded(exerciseData_.get(), exerciseFile)) return;
    exerciseData_->data.push_back(std::move(exercise));
    // A full regrouping, since a splice can describe a change to the sessions but not to the
    // exercises.
    RecalculateSets();
    SaveExerciseData();
}

ExerciseManager::Removal ExerciseManager::RemoveExercise(int exerciseId) {
    const ListsBefore before = TakeListsBefore();
    if (sessionData_) {
        auto& sessions = sessionData_->data;
        sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                      [&](const auto& session) {
                                          if (session->exerciseId != exerciseId) return false;
                                          KeepSessionAlive(session);
                                          return true;
                                      }),
                       sessions.end());
    }
    RemoveFirstWithId(exerciseData_.get(), exerciseId);
    repairs_.NoteRemovedByUser(exerciseId);
    // A queued id that names nothing would make the queue's positions point at nothing.
    RemoveFromQueue(exerciseId);
    RecalculateSets();
    SaveExerciseData();
    SaveSessionData();
    ValidateExercisesInRoutines();
    ValidateExercisesInSavedExerciseSets();
    return WhatWasRemoved(before);
}

// ---- Saved sets ---------------------------------------------------------------------------------

std::vector<std::shared_ptr<SavedExerciseSet>> ExerciseManager::GetSavedExerciseSets() const {
    return CopyOf(savedExerciseSetData_.get());
}

int ExerciseManager::GetSavedExerciseSetCount() const {
    return CountOf(savedExerciseSetData_.get());
}

bool ExerciseManager::IdIsSavedExerciseSet(int savedExerciseSetId) const {
    return GetSavedExerciseSet(savedExerciseSetId) != nullptr;
}

SavedExerciseSet* ExerciseManager::GetSavedExerciseSet(int savedExerciseSetId) const {
    return FindById(savedExerciseSetData_.get(), savedExerciseSetId);
}

void ExerciseManager::SaveNewSavedExerciseSet(std::shared_ptr<SavedExerciseSet> savedExerciseSet) {
    if (!savedExerciseSet || !IsLoaded(savedExerciseSetData_.get(), savedExerciseSetFile)) return;
    savedExerciseSetData_->data.push_back(std::move(savedExerciseSet));
    SaveSavedExerciseSetData();
}

ExerciseManager::Removal ExerciseManager::RemoveSavedExerciseSet(int savedExerciseSetId) {
    const ListsBefore before = TakeListsBefore();
    RemoveFirstWithId(savedExerciseSetData_.get(), savedExerciseSetId);
    repairs_.NoteRemovedByUser(savedExerciseSetId);
    RemoveFromQueue(savedExerciseSetId);
    SaveSavedExerciseSetData();
    ValidateExercisesInRoutines();
    return WhatWasRemoved(before);
}

void ExerciseManager::SortSavedExerciseSets() {
    if (!savedExerciseSetData_) return;
    auto& sets = savedExerciseSetData_->data;

    // One key per set, looked up once rather than in every comparison: whether the set counts
    // as done, and when its first member was last done.
    struct Keyed {
        bool done = false;
        int64_t lastDoneTicks = 0;
        std::shared_ptr<SavedExerciseSet> set;
    };
    // Each first member's newest session set (what GetLastSessionSet answers), found in one walk
    // over the exercises' session sets that stops once every one is found, not one per set.
    std::unordered_map<int, const SessionSet*> lastOf;
    for (const auto& set : sets)
        if (!set->exerciseIds.empty()) lastOf.try_emplace(set->exerciseIds.front(), nullptr);
    size_t missing = lastOf.size();
    const auto& groups = derived_.sessionSetsForExercises;
    // The grouping lays out each exercise's runs together, newest first, in the order its memo
    // lists the exercises: an exercise's newest run is found from the counts alone, and one
    // never done costs nothing (a walk would go through every run of a long history for it).
    const auto& entries = groupingMemo_.exercises;
    size_t runs = 0;
    for (const auto& entry : entries)
        runs += entry.runCount;
    if (groupingMemo_.valid && runs == groups.size()) {
        size_t start = 0;
        for (const auto& entry : entries) {
            const size_t first = start;
            start += entry.runCount;
            if (entry.runCount == 0) continue;
            const SessionSet* group = groups[first].get();
            if (group->exerciseIds.empty()) continue;
            auto found = lastOf.find(group->exerciseIds.front());
            if (found != lastOf.end() && !found->second) found->second = group;
        }
        missing = 0;
    }
    for (const auto& group : groups) {
        if (missing == 0) break;
        if (group->exerciseIds.empty()) continue;
        auto found = lastOf.find(group->exerciseIds.front());
        if (found == lastOf.end() || found->second) continue;
        found->second = group.get();
        --missing;
    }
    std::vector<Keyed> keyed;
    keyed.reserve(sets.size());
    for (auto& set : sets) {
        Keyed entry{false, 0, set};
        if (!set->exerciseIds.empty()) {
            if (const SessionSet* last = lastOf[set->exerciseIds.front()]) {
                entry.done = true;
                entry.lastDoneTicks = last->endTime().InstantTicks();
            }
        }
        keyed.push_back(std::move(entry));
    }
    // A strict ordering with stable ties, so repeated sorts leave equal sets where they are.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.done != b.done) return !a.done;
        return a.done && a.lastDoneTicks > b.lastDoneTicks;
    });
    for (size_t i = 0; i < sets.size(); ++i)
        sets[i] = std::move(keyed[i].set);
}

// ---- Sessions -----------------------------------------------------------------------------------

int ExerciseManager::GetNewUniqueSessionId() const {
    std::vector<int> ids;
    AppendIds(sessionData_.get(), ids);
    repairs_.AppendSkippedIds(DataFile::Sessions, ids);
    return NextId(std::move(ids));
}

Session* ExerciseManager::GetSession(int sessionId) const {
    return FindById(sessionData_.get(), sessionId);
}

std::vector<std::shared_ptr<Session>> ExerciseManager::GetAllSessions() const {
    return CopyOf(sessionData_.get());
}

void ExerciseManager::SaveNewSession(std::shared_ptr<Session> session) {
    if (!session || !IsLoaded(sessionData_.get(), sessionFile)) return;
    const Session* added = session.get();
    std::vector<std::shared_ptr<Session>>& sessions = sessionData_->data;
    if (sessions.size() == sessions.capacity()) sessions.reserve(WithRoomToGrow(sessions.size()));
    sessions.insert(sessions.begin(), std::move(session));
    RegroupAfter({0, 0, 1});
    HandOverSessionChange({added}, {});
}

ExerciseManager::Removal ExerciseManager::RemoveSession(int sessionId) {
    Removal removal;
    if (sessionData_) {
        auto& sessions = sessionData_->data;
        auto found = std::find_if(sessions.begin(), sessions.end(),
                                  [&](const auto& session) { return session->id == sessionId; });
        if (found != sessions.end()) {
            const auto position = static_cast<size_t>(found - sessions.begin());
            removal.sessions.push_back({position, *found});
            KeepSessionAlive(*found);
            const ChangeMemory::SessionFact fact = ChangeMemory::FactOf(**found);
            sessions.erase(found);
            RegroupAfter({position, 1, 0});
            HandOverSessionChange({}, {sessionId}, {fact});
            return removal;
        }
    }
    RecalculateSets();
    SaveSessionData();
    return removal;
}

// ---- Undoing a removal --------------------------------------------------------------------------

ExerciseManager::ListsBefore ExerciseManager::TakeListsBefore() const {
    ListsBefore before{CopyOf(exerciseData_.get()),
                       CopyOf(savedExerciseSetData_.get()),
                       CopyOf(routineData_.get()),
                       CopyOf(sessionData_.get()),
                       {},
                       {},
                       queueRoutine_->exerciseIds};
    for (const auto& routine : before.routines)
        before.routineIds.emplace_back(routine->id, routine->exerciseIds);
    for (const auto& set : before.savedSets)
        before.savedSetIds.emplace_back(set->id, set->exerciseIds);
    return before;
}

ExerciseManager::Removal ExerciseManager::WhatWasRemoved(const ListsBefore& before) const {
    Removal removal;
    removal.exercises = MissingFrom(before.exercises, exerciseData_.get());
    removal.savedSets = MissingFrom(before.savedSets, savedExerciseSetData_.get());
    removal.routines = MissingFrom(before.routines, routineData_.get());
    removal.sessions = MissingFrom(before.sessions, sessionData_.get());
    auto takenFromOwners = [](const auto& ownersBefore, const auto& find) {
        std::vector<Removal::TakenIds> taken;
        for (const auto& [ownerId, ids] : ownersBefore) {
            const auto* owner = find(ownerId);
            if (!owner) continue; // removed itself, with its list as it was
            auto takenIds = TakenFrom(ids, owner->exerciseIds);
            if (!takenIds.empty()) taken.push_back({ownerId, std::move(takenIds)});
        }
        return taken;
    };
    removal.fromRoutines = takenFromOwners(before.routineIds, [this](int id) { return GetRoutine(id); });
    removal.fromSavedSets =
        takenFromOwners(before.savedSetIds, [this](int id) { return GetSavedExerciseSet(id); });
    removal.fromQueue = TakenFrom(before.queueIds, queueRoutine_->exerciseIds);
    return removal;
}

void ExerciseManager::UndoRemoval(const Removal& removal) {
    auto always = [](const auto&) { return true; };
    const bool exercises = exerciseData_ && PutBack(exerciseData_->data, removal.exercises, always);
    bool savedSets = savedExerciseSetData_ && PutBack(savedExerciseSetData_->data, removal.savedSets, always);
    bool routines = routineData_ && PutBack(routineData_->data, removal.routines, always);
    // A session or a reference whose record went meanwhile (removed after this removal) stays out:
    // it would point at nothing.
    const bool sessions =
        sessionData_ && PutBack(sessionData_->data, removal.sessions,
                                [this](const Session& s) { return IdIsExercise(s.exerciseId); });
    for (const auto& placed : removal.exercises)
        repairs_.NoteRestored(placed.record->id);
    for (const auto& placed : removal.savedSets)
        repairs_.NoteRestored(placed.record->id);
    auto namesSomething = [this](int id) { return IdIsExercise(id) || IdIsSavedExerciseSet(id); };
    for (const auto& taken : removal.fromSavedSets)
        if (SavedExerciseSet* set = GetSavedExerciseSet(taken.ownerId))
            savedSets |= PutBackIds(set->exerciseIds, taken.ids, [this](int id) { return IdIsExercise(id); });
    for (const auto& taken : removal.fromRoutines)
        if (Routine* routine = GetRoutine(taken.ownerId))
            routines |= PutBackIds(routine->exerciseIds, taken.ids, namesSomething);
    PutBackIds(queueRoutine_->exerciseIds, removal.fromQueue, namesSomething);
    if (removal.collapsePreference) preferences_.SetInt(removal.collapseKey, *removal.collapsePreference);

    ForgetGroupingMemo();
    RecalculateSets();
    // What others refer to goes to disk before what refers to it.
    if (exercises) SaveExerciseData();
    if (savedSets) SaveSavedExerciseSetData();
    if (routines) SaveRoutineData();
    if (sessions) SaveSessionData();
}

// ---- The derived history ------------------------------------------------------------------------

bool ExerciseManager::WidenByCorrections(SessionGrouping::SessionSplice& change) const {
    const auto& sessions = sessionData_->data;
    // Positions in the list as it stands: before the change they are the old ones, after it
    // they are shifted by what the change added.
    const bool empty = change.removed == 0 && change.inserted == 0;
    // An empty change starts as an inverted range, so the corrections alone set its bounds:
    // corrected sessions at 3 and 6 give position 3 with 4 removed and 4 inserted.
    size_t start = empty ? sessions.size() : change.position;
    size_t end = empty ? 0 : change.position + change.inserted;
    for (const Session* corrected : correctedSessions_) {
        const auto found = std::find_if(sessions.begin(), sessions.end(),
                                        [&](const auto& session) { return session.get() == corrected; });
        // Gone with the change itself (a removed session), so already inside it.
        if (found == sessions.end()) continue;
        const auto at = static_cast<size_t>(found - sessions.begin());
        start = std::min(start, at);
        end = std::max(end, at + 1);
    }
    if (start >= end && empty) return true; // nothing to remake
    // Converts the end of the range back to its position before the change. A memo that covers
    // fewer sessions than that does not describe the old list.
    if (end - change.inserted + change.removed > groupingMemo_.sessionCount) return false;
    const size_t inserted = end - start;
    change = {start, inserted - change.inserted + change.removed, inserted};
    return true;
}

void ExerciseManager::RegroupAfter(const SessionGrouping::SessionSplice& requested) {
    SessionGrouping::SessionSplice change = requested;
    // A replaced grouping function does not maintain the memo, so it always gets a full run.
    // WidenByCorrections comes last because it reads the session container without checking it.
    if (groupingReplaced_ || !exerciseData_ || !sessionData_ || !WidenByCorrections(change)) {
        RecalculateSets();
        return;
    }
    // Their positions are part of the change by now. If Regroup declines below, the full grouping
    // sees the corrected records anyway.
    correctedSessions_.clear();
    if (change.removed == 0 && change.inserted == 0) return;
    if (!SessionGrouping::Regroup(GroupingInputNow(), change, groupingMemo_, derived_)) {
        RecalculateSets();
        return;
    }
    SortSavedExerciseSets();
}

// The lists used for containers that are not loaded are static or a member, not locals, so they
// outlive this call if the input refers to them. The exercise list is a member that can be written
// to, and is emptied each time so that nothing from an earlier grouping shows up.
GroupingInput ExerciseManager::GroupingInputNow() {
    static const std::vector<std::shared_ptr<Session>> noSessions;
    static const std::vector<std::shared_ptr<Routine>> noRoutines;
    static const std::vector<std::shared_ptr<SavedExerciseSet>> noSavedSets;
    noExercises_.clear();
    return GroupingInput{exerciseData_ ? exerciseData_->data : noExercises_,
                         sessionData_ ? sessionData_->data : noSessions,
                         routineData_ ? routineData_->data : noRoutines,
                         savedExerciseSetData_ ? savedExerciseSetData_->data : noSavedSets,
                         *this,
                         culture_,
                         DateTime::Now(clock_)};
}

void ExerciseManager::RecalculateSets() {
    correctedSessions_.clear(); // a full grouping sees every correction
    const GroupingInput input = GroupingInputNow();
    // The default path also refreshes the memo, from which later splices in RegroupAfter start. A
    // replaced function leaves the memo stale, which is harmless because RegroupAfter does not use
    // it then.
    if (groupingReplaced_)
        derived_ = grouping_(input);
    else
        derived_ = SessionGrouping::RecalculateWithMemo(input, groupingMemo_);
    // Without exercises or sessions the grouping stops early and the saved sets keep their order.
    if (input.exercises.empty() || input.sessions.empty()) return;
    SortSavedExerciseSets();
}
