#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/SavedData.h"
#include "store/DataFiles.h"

class DebugLog;
class Exercise;
class RecordLookup;
class Routine;
class SavedExerciseSet;
class Session;

// The store's repairs of loaded records, and what it knows of how fully each file loaded, which
// decides whether a repair may drop a reference that names nothing: a file that could not be
// read, was damaged, is missing or is still downloading may hold exactly the records named.
// The repairs change records in memory only; the store saves what they changed.
class StoreRepairs {
  public:
    explicit StoreRepairs(DebugLog& log) : log_(log) {}

    // What one load of `file` found. `clean` is only asked for when a copy was found.
    struct Loaded {
        bool anyCopy = false; // a local or a cloud copy
        bool downloading = false;
        SavedData::LocalFileState localState = SavedData::LocalFileState::Absent;
        std::vector<int> skippedIds;
        bool clean = false; // every record of the copy read, and none kept aside as damaged
    };
    void NoteLoaded(DataFile file, Loaded loaded);
    // Ids of records a file holds but that could not be read: no new record may take one.
    void AppendSkippedIds(DataFile file, std::vector<int>& ids) const;
    // Trusts the exercise and saved-set files the last load did not find and of which `traces`
    // knows nothing; the exercise file only while no record names an exercise.
    void TrustFilesNeverWritten(const std::function<bool(const std::string&)>& traces, bool anyExerciseNamed);

    // An exercise or saved set the user removed in this run: references to it go whatever the
    // files held, until an undo brings it back.
    void NoteRemovedByUser(int id) { removedIds_.insert(id); }
    void NoteRestored(int id) { removedIds_.erase(id); }

    // Stable, newest end first; a list in that order already (as the app writes it) is left.
    static void SortSessions(std::vector<std::shared_ptr<Session>>& sessions);
    static void DropEmptyTags(const std::vector<std::shared_ptr<Exercise>>& exercises);
    // Takes out the ids that name neither an exercise nor a saved set with something to play,
    // where the files allow it. True when any went.
    bool RepairRoutines(const std::vector<std::shared_ptr<Routine>>& routines, const RecordLookup& records);
    // Takes out the ids that name no exercise, where the files allow it. True when any went.
    bool RepairSavedSets(const std::vector<std::shared_ptr<SavedExerciseSet>>& sets,
                         const RecordLookup& records);

  private:
    bool IsTrusted(DataFile file) const { return trustedFiles_.count(file) != 0; }
    // Whether a reference to `id`, which names no record, may be dropped by a repair that checks
    // against the given files.
    bool MayDropDanglingId(int id, bool checksSavedSets) const;
    void LogKeptReferences(const char* where, bool checksSavedSets);

    DebugLog& log_;
    std::set<DataFile> trustedFiles_;
    // Files the last load found neither locally nor in the cloud, nor downloading.
    std::set<DataFile> notFoundFiles_;
    std::map<DataFile, std::vector<int>> skippedIds_;
    std::set<int> removedIds_;
    std::set<std::string> keptReferencesLogged_;
};
