#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/DerivedHistory.h"
#include "analysis/HistoryQueries.h"
#include "analysis/SessionGrouping.h"
#include "analysis/SessionRegrouping.h"
#include "data/DataContainer.h"
#include "data/DateTime.h"
#include "data/Exercise.h"
#include "data/RecordLookup.h"
#include "data/Routine.h"
#include "data/SavedData.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "store/ChangeMemory.h"
#include "store/DataFiles.h"
#include "store/PendingSaves.h"
#include "store/StoreRepairs.h"

class Culture;
class DebugLog;
class PreferenceStore;
class WallClock;

// The one store of all workout data in memory: the four loaded files, the queue, and what the
// history analysis derives from the sessions.
//
// Every change goes through it and is saved at once, by rewriting the whole file of that record
// kind; screens hold references to its records and change fields in place, then ask for the
// save. It also keeps stored ids consistent (repairs at start-up, cascades on removal) and
// chooses between the local and the cloud copy of each file when loading.
//
// It does not group sessions itself (SessionGrouping and SessionRegrouping do), nor run the
// repairs' walks over the records (StoreRepairs does), and it shows nothing to the user: a
// failed save goes to the debug log and to PendingSaves, its data stays in memory and is saved
// again later, and the app shows what SaveFailures reports.
class ExerciseManager final : public RecordLookup {
  public:
    static constexpr const char* routineFile = FileNameOf(DataFile::Routines);
    static constexpr const char* exerciseFile = FileNameOf(DataFile::Exercises);
    static constexpr const char* savedExerciseSetFile = FileNameOf(DataFile::SavedExerciseSets);
    static constexpr const char* sessionFile = FileNameOf(DataFile::Sessions);
    static constexpr const char* queueRoutineName = "Queue";
    static constexpr float thresholdWorkout = 30.0f;    // minutes
    static constexpr float thresholdSessionSet = 15.0f; // minutes

    ExerciseManager(SavedData& savedData, PreferenceStore& preferences, DebugLog& log, const WallClock& clock,
                    const Culture& culture);
    ~ExerciseManager() override;
    ExerciseManager(const ExerciseManager&) = delete;
    ExerciseManager& operator=(const ExerciseManager&) = delete;

    // Loads the four files, repairs them and runs the first grouping.
    void Start();
    // Whether anything of a data file (a copy kept aside, a leftover of a save, a backup holding
    // it) says it once existed. Start asks it about a file it did not find: one that was never
    // written is rightly empty, so the repairs may trust it; one that vanished may have held
    // the records that ids name. Without it, every missing file counts as vanished.
    using FileTraces = std::function<bool(const std::string& fileName)>;
    void SetFileTraces(FileTraces traces) { fileTraces_ = std::move(traces); }
    // A provider keeps the data files in step with other devices. The store then listens to it
    // for the whole run, remembers its changes and deletes beside the files (ChangeMemory), and
    // merges each cloud copy by record (RecordMerge). Called before Start; without it no file
    // beyond the four is written.
    void KeepInStepWithCloud() { keepingInStep_ = true; }
    bool KeepsInStepWithCloud() const { return keepingInStep_; }
    const ChangeMemory& changeMemory() const { return memory_; }
    // Counts the updates from the cloud that changed the records held: a screen showing records
    // when it moves shows them again.
    uint64_t recordsMergedCount() const { return recordsMergedCount_; }
    // The app came back from the background; the first frame (count 0) is still start-up.
    void OnApplicationReturned(int frameCount);

    // The loaded containers; null while a file has not been loaded (only while its cloud copy
    // is still downloading and there is no local one).
    const DataContainer<Routine>* routineData() const { return routineData_.get(); }
    const DataContainer<Exercise>* exerciseData() const { return exerciseData_.get(); }
    const DataContainer<SavedExerciseSet>* savedExerciseSetData() const {
        return savedExerciseSetData_.get();
    }
    const DataContainer<Session>* sessionData() const { return sessionData_.get(); }

    // In memory only, empty at every start.
    Routine& queueRoutine() { return *queueRoutine_; }
    const Routine& queueRoutine() const { return *queueRoutine_; }

    const std::vector<std::string>& filesStillDownloading() const { return filesStillDownloading_; }
    bool cloudSyncInProgress() const { return !filesStillDownloading_.empty(); }

    // What one removal took out, enough to put all of it back with UndoRemoval: the records with
    // the places they held in their lists, the ids taken out of routines, saved sets and the
    // queue with their places, and a removed routine's collapse preference.
    struct Removal {
        template <typename Record> struct Placed {
            size_t index = 0;
            std::shared_ptr<Record> record;
        };
        // Ids taken out of one routine or saved set, by the index each held before, ascending.
        struct TakenIds {
            int ownerId = -1;
            std::vector<std::pair<size_t, int>> ids;
        };
        std::vector<Placed<Exercise>> exercises;
        std::vector<Placed<SavedExerciseSet>> savedSets;
        std::vector<Placed<Routine>> routines;
        std::vector<Placed<Session>> sessions;
        std::vector<TakenIds> fromRoutines;
        std::vector<TakenIds> fromSavedSets;
        std::vector<std::pair<size_t, int>> fromQueue;
        std::string collapseKey;
        std::optional<int> collapsePreference;

        bool Empty() const {
            return exercises.empty() && savedSets.empty() && routines.empty() && sessions.empty() &&
                   fromRoutines.empty() && fromSavedSets.empty() && fromQueue.empty();
        }
    };
    // Puts back what a removal took out and saves every file it touched, referred records
    // first, so no file on disk ever names a record the files before it do not hold. Records
    // changed or added since keep their changes; the restored ones go back to their old places
    // as far as the lists still have them.
    void UndoRemoval(const Removal& removal);

    // ---- Routines and the queue --------------------------------------------------------------
    // The queue first when it holds anything, then the stored routines in list order.
    std::vector<std::shared_ptr<Routine>> GetRoutines() const;
    // Stored routines plus the queue, which always counts.
    int GetRoutineCount() const;
    // Stored routines only; the queue is never found by id.
    Routine* GetRoutine(int routineId) const;
    int GetNewUniqueRoutineId() const;
    void SaveNewRoutine(std::shared_ptr<Routine> routine);
    Removal RemoveRoutine(int routineId);
    void QueueRoutineAdd(int exerciseId);
    void QueueRoutineRemove(int exerciseId);
    void QueueRoutineClear();

    // ---- Exercises ---------------------------------------------------------------------------
    std::vector<std::shared_ptr<Exercise>> GetExercises() const;
    int GetExercisesCount() const;
    // Exercises and saved sets share one id space.
    int GetNewUniqueExerciseId() const;
    bool IdIsExercise(int exerciseId) const override;
    Exercise* GetExercise(int exerciseId) const override;
    void SaveNewExercise(std::shared_ptr<Exercise> exercise);
    // Also removes the exercise's sessions and its id from every routine, saved set and the queue.
    Removal RemoveExercise(int exerciseId);

    // ---- Saved sets --------------------------------------------------------------------------
    std::vector<std::shared_ptr<SavedExerciseSet>> GetSavedExerciseSets() const;
    int GetSavedExerciseSetCount() const;
    int GetNewUniqueSavedExerciseSetId() const { return GetNewUniqueExerciseId(); }
    bool IdIsSavedExerciseSet(int savedExerciseSetId) const;
    SavedExerciseSet* GetSavedExerciseSet(int savedExerciseSetId) const override;
    void SaveNewSavedExerciseSet(std::shared_ptr<SavedExerciseSet> savedExerciseSet);
    // Also removes the set's id from every routine and the queue.
    Removal RemoveSavedExerciseSet(int savedExerciseSetId);
    // Sets never done or without members first, then by when their first member was last done,
    // latest first. Equal keys keep their current order. Nothing is saved.
    void SortSavedExerciseSets();

    // ---- Sessions ----------------------------------------------------------------------------
    int GetNewUniqueSessionId() const;
    Session* GetSession(int sessionId) const;
    // Newest end time first.
    std::vector<std::shared_ptr<Session>> GetAllSessions() const;
    // Inserted at the front: a new session is the newest.
    void SaveNewSession(std::shared_ptr<Session> session);
    Removal RemoveSession(int sessionId);

    // ---- Saves ---------------------------------------------------------------------------------
    // Each hands a copy of its records to the writer (SavedData::SaveInBackground) and returns:
    // the frame never waits for the disk. False when the file is known not to hold the records
    // now: its last save failed (with a writer on the calling thread, this one).
    // Sorts the routines by lastDone, newest first, in memory too.
    bool SaveRoutineData();
    bool SaveExerciseData();
    // Repairs the routines first, since a changed set may leave a routine pointing at nothing.
    bool SaveSavedExerciseSetData();
    bool SaveSessionData();

    // ---- Saves that did not reach the disk ----------------------------------------------------
    // A save that fails leaves its records in memory and is tried again with the next save of
    // any kind and whenever the app calls SaveAllPending, until it succeeds. A save's outcome
    // counts once CollectFinishedSaves has taken it in; the app does that every frame.
    using SaveFailure = ::SaveFailure;
    // In the order routines, exercises, saved sets, sessions; empty when every save succeeded.
    std::vector<SaveFailure> SaveFailures() const;
    // A change made in memory that its screen writes later (a correction still open on screen).
    // `fileName` is one of the four files.
    void NoteUnsavedChange(const std::string& fileName);
    // A session a screen corrected in place (its end, count or amount; never its start, so the
    // list keeps its order), to be written later. Unlike a change only noted, the grouping
    // stays usable: the next regrouping also remakes what the corrected sessions reach.
    void NoteSessionCorrected(const Session& session);
    // Writes the sessions with the corrections noted since the last grouping, and regroups only
    // what they can change.
    bool SaveSessionCorrections();
    // Also while a save is still on its way to the disk.
    bool HasUnsavedChanges() const;
    // Writes every file whose save failed or that holds a noted change, and waits for every save
    // handed over; true when all of them reached the disk. The app calls it on leaving a screen,
    // going to the background and quitting.
    bool SaveAllPending();
    // Takes in the outcomes of the saves the writer has finished.
    void CollectFinishedSaves();
    // A saved session, a removed one and a correction only go to the journal beside the sessions
    // file (SavedData::SaveChangeInBackground). This writes every file whose journal holds
    // changes whole, folding them in, and then saves whatever is pending as SaveAllPending does,
    // waiting for it all: afterwards the four files alone hold every record. The app calls it
    // on going to the background, on quitting and before anything reads the files as they are
    // (a backup, a restore).
    bool FoldJournals();

    // Whole seconds since 1970-01-01 UTC, rounded toward minus infinity. A value that is not UTC
    // is taken as local time.
    static double DateToSecondsSinceEpoch(const DateTime& date);

    // ---- The derived history -----------------------------------------------------------------
    // Rebuilds every derived collection from the stored sessions, reorders the exercise list by
    // recency and then the saved sets.
    void RecalculateSets();
    const DerivedHistory& derivedHistory() const { return derived_; }
    // The history questions, always answered from the latest grouping and the current sessions.
    const HistoryQueries& Queries() const { return queries_; }
    const std::vector<std::shared_ptr<SessionSet>>& sessionSets() const { return derived_.sessionSets; }
    const std::vector<std::shared_ptr<SessionSet>>& sessionSetsForExercises() const {
        return derived_.sessionSetsForExercises;
    }
    const std::vector<std::shared_ptr<SessionSet>>& sessionSetsWorkouts() const {
        return derived_.sessionSetsWorkouts;
    }
    const std::vector<std::shared_ptr<SessionSet>>& sessionSetsForSavedSessionSets() const {
        return derived_.sessionSetsForSavedSessionSets;
    }
    const std::vector<std::shared_ptr<SessionSet>>& sessionSetsForRoutines() const {
        return derived_.sessionSetsForRoutines;
    }
    const std::vector<std::shared_ptr<CalculatedExerciseSet>>& exerciseSetsBasedOnTags() const {
        return derived_.exerciseSetsBasedOnTags;
    }
    std::shared_ptr<CalculatedExerciseSet> exerciseSetCurrentWorkout() const {
        return derived_.exerciseSetCurrentWorkout;
    }
    std::shared_ptr<CalculatedExerciseSet> exerciseSetTodaysLastWorkout() const {
        return derived_.exerciseSetTodaysLastWorkout;
    }

    // The grouping RecalculateSets runs; SessionGrouping::Recalculate unless a test replaces it.
    using Grouping = std::function<DerivedHistory(const GroupingInput&)>;
    void ReplaceGrouping(Grouping grouping) {
        grouping_ = std::move(grouping);
        groupingReplaced_ = true;
        groupingMemo_.valid = false;
    }

    // The store's own names for three of the history questions, answered by Queries().
    std::vector<std::shared_ptr<Session>> GetSessions(int exerciseId) const {
        return queries_.GetSessions(exerciseId);
    }
    std::vector<std::shared_ptr<SessionSet>> GetSessionSets(int exerciseId) const {
        return queries_.GetSessionSets(exerciseId);
    }
    std::shared_ptr<SessionSet> GetLastSessionSet(int exerciseId) const {
        return queries_.GetLastSessionSet(exerciseId);
    }

  private:
    // Calls `visit` with the container slot that holds the records of `file`.
    template <typename Visitor> decltype(auto) VisitData(DataFile file, Visitor&& visit);
    std::unique_ptr<DataContainer<Routine>>& SlotOf(std::type_identity<Routine>) { return routineData_; }
    std::unique_ptr<DataContainer<Exercise>>& SlotOf(std::type_identity<Exercise>) { return exerciseData_; }
    std::unique_ptr<DataContainer<SavedExerciseSet>>& SlotOf(std::type_identity<SavedExerciseSet>) {
        return savedExerciseSetData_;
    }
    std::unique_ptr<DataContainer<Session>>& SlotOf(std::type_identity<Session>) { return sessionData_; }
    template <typename Record> void LoadData(DataFile file, std::unique_ptr<DataContainer<Record>>& slot);
    // Puts `records` in the slot; the sessions it held are kept alive (keptSessionMemory_).
    template <typename Record>
    void ReplaceRecords(std::unique_ptr<DataContainer<Record>>& slot, DataContainer<Record>&& records);
    // For a session record, or every one of a list, about to leave the store's list.
    void KeepSessionAlive(const std::shared_ptr<Session>& session);
    void KeepSessionsAlive(const DataContainer<Session>& sessions);
    void LoadFile(DataFile file);
    // The download bookkeeping of one file, after the provider said whether it is still coming.
    void NoteStillDownloading(const std::string& fileName, bool downloading);
    template <typename Record> bool HandOverSave(DataContainer<Record>& container, DataFile file);
    // Writes the file as its records stand, with no repair or sorting first.
    bool WriteFile(DataFile file);
    // Every file the pending saves want written, but `except`; none is skipped without it.
    bool SaveAllPendingExcept(std::optional<DataFile> except);
    void LoadAllData();
    void OnFilesUpdated(const std::vector<std::string>& fileNames);

    // Cloud copies read but not merged yet, and the cloud's change memory.
    struct CloudCopies {
        std::optional<DataContainer<Routine>> routines;
        std::optional<DataContainer<Exercise>> exercises;
        std::optional<DataContainer<SavedExerciseSet>> savedSets;
        std::optional<DataContainer<Session>> sessions;
        std::optional<ChangeMemory> memory;
        // Kinds whose merged records must be written even if nothing differs: a sync tool's
        // conflict copy was merged in, and goes when the file is written.
        std::set<DataFile> toWrite;
        bool memoryToWrite = false;
        auto& Of(std::type_identity<Routine>) { return routines; }
        auto& Of(std::type_identity<Exercise>) { return exercises; }
        auto& Of(std::type_identity<SavedExerciseSet>) { return savedSets; }
        auto& Of(std::type_identity<Session>) { return sessions; }
        bool Any() const { return routines || exercises || savedSets || sessions || memory; }
    };
    // Merges the copies into the records held, and writes every file the two sides now differ in.
    void MergeCloudCopies();
    // The provider's update while keeping in step: the copies named are merged with the records
    // in memory (which may hold changes not written yet), never read again from the local files.
    void MergeUpdatedCloudCopies(const std::vector<std::string>& fileNames);
    template <typename Record> void ReadCloudCopy(DataFile file, const std::string& name);
    void LoadChangeMemory();
    // The cloud's memory, or a conflict copy of it, joins the one waiting for the next merge.
    void ReadCloudChangeMemory(const std::string& name);
    void SaveChangeMemory();
    // Before a file is written: what changed in it since the last note goes into the memory.
    template <typename Record> void NoteChanges(DataFile file, const DataContainer<Record>& container);
    void RegisterForFileUpdates(bool doRegister);

    // Whether the records now held for a file are all that the file holds. Only then may a
    // repair drop a reference to a record it does not find among them.
    bool LoadedCleanly(const std::string& fileName, SavedData::LocalFileState localState) const;
    // Whether the records loaded name an exercise: then an exercise file existed.
    bool AnyExerciseNamed() const;

    // After one change of the session list the store knows exactly: regroups only what the
    // change can reach when nothing else changed since the last grouping, else in full.
    void RegroupAfter(const SessionGrouping::SessionSplice& change);
    // `change` widened to cover the sessions corrected in place since the last grouping; false
    // when one of them cannot be placed.
    bool WidenByCorrections(SessionGrouping::SessionSplice& change) const;
    // The records as the grouping reads them, missing files as empty lists.
    GroupingInput GroupingInputNow();
    // Records may have changed where the store cannot see how: the next grouping is a full one.
    void ForgetGroupingMemo() { groupingMemo_.valid = false; }
    bool HandOverSessionSave();
    // One change of the session list, to the journal: the sessions `put` (new or changed) and the
    // ids `removed`; the corrections noted since the last save go with it.
    // `factsGone`: what the removed sessions were, for the change memory.
    bool HandOverSessionChange(std::vector<const Session*> put, const std::vector<int>& removed,
                               std::vector<ChangeMemory::SessionFact> factsGone = {});
    // What every hand-over of a file ends with: the pending saves, and a retry of what failed.
    bool AfterHandOver(DataFile file);

    // The lists and id lists as they stand, taken before a removal and compared after it.
    struct ListsBefore;
    ListsBefore TakeListsBefore() const;
    Removal WhatWasRemoved(const ListsBefore& before) const;

    void Validate();
    void ValidateExercisesInRoutines();
    void ValidateExercisesInSavedExerciseSets();
    void RemoveFromQueue(int id);
    // Logs and answers false when a change arrives for a file that has not been loaded.
    bool IsLoaded(const void* container, const char* fileName) const;

    SavedData& savedData_;
    PreferenceStore& preferences_;
    DebugLog& log_;
    const WallClock& clock_;
    const Culture& culture_;

    std::unique_ptr<DataContainer<Routine>> routineData_;
    std::unique_ptr<DataContainer<Exercise>> exerciseData_;
    std::unique_ptr<DataContainer<SavedExerciseSet>> savedExerciseSetData_;
    std::unique_ptr<DataContainer<Session>> sessionData_;
    // Every session record the store has let go of, and the blocks its lists were read into: a
    // session record lives at its address as long as the store does, so the derived history's
    // groups and the screens may point at one without a counted share each. It grows by the
    // sessions removed in a run, and by a list's block only when a whole list is replaced.
    std::vector<std::shared_ptr<const void>> keptSessionMemory_;
    std::shared_ptr<Routine> queueRoutine_;
    std::vector<std::string> filesStillDownloading_;
    bool keepingInStep_ = false;
    // Within FoldJournals, which waits for every save it hands over.
    bool savingWhileWaiting_ = false;
    uint64_t recordsMergedCount_ = 0;
    ChangeMemory memory_;
    // The one change the next note of the sessions is, when the store knows it exactly.
    std::optional<ChangeMemory::SessionChange> sessionChangeToNote_;
    CloudCopies cloudCopies_;
    FileTraces fileTraces_;
    StoreRepairs repairs_;
    PendingSaves pendingSaves_;
    bool savingPending_ = false;
    DerivedHistory derived_;
    Grouping grouping_;
    bool groupingReplaced_ = false;
    // What the last grouping leaves for the next one after a single change; invalid whenever a
    // record may have changed since then without the store regrouping.
    SessionGrouping::GroupingMemo groupingMemo_;
    // Sessions corrected in place since the last grouping (by address: they are the same records).
    std::vector<const Session*> correctedSessions_;
    // The ids of sessions corrected since the sessions were last handed over, for the journal.
    std::vector<int> journalCorrections_;
    // The sessions changed in a way the store cannot name (a screen's note): the next save is whole.
    bool sessionsChangedUnseen_ = false;
    std::vector<std::shared_ptr<Exercise>> noExercises_; // the list GroupingInputNow gives when none loaded
    HistoryQueries queries_;
};
