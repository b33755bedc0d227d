#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "store/DataFiles.h"

// What a device remembers about its records between syncs, kept in a small file of its own beside
// the four data files (whose format stays as it is):
//  - per exercise, saved set and routine: a digest of its stored fields and when it last
//    changed, or when it was deleted. A record changed on two devices takes the
//    later change; a delete stays a delete until the record changes again after it.
//  - sessions are facts, known by exercise, start and end: only the facts deleted (and those
//    put back after a delete) are remembered.
// Times are whole seconds since 1970 (as the files' save stamps). Two devices' memories merge
// entry by entry, the later entry winning, so merging is the same whichever side starts.
//
// It does not merge records itself (RecordMerge does).
class ChangeMemory {
  public:
    static constexpr const char* fileName = "changes.data";

    struct Entry {
        uint64_t digest = 0;
        double at = 0; // the last change or the delete; 0: known from before this memory began
        bool deleted = false;
        bool operator==(const Entry&) const = default;
    };
    struct SessionFact {
        int exerciseId = -1;
        int64_t start = 0;
        int64_t end = 0;
        auto operator<=>(const SessionFact&) const = default;
    };
    struct FactEntry {
        double at = 0;
        bool deleted = true;
        bool operator==(const FactEntry&) const = default;
    };
    using RecordKey = std::pair<DataFile, int>;

    static SessionFact FactOf(const Session& session) {
        return {session.exerciseId, session.startTimeSerializable, session.endTimeSerializable};
    }
    // A digest of the stored fields, the same on every device and build.
    static uint64_t DigestOf(const Exercise& record);
    static uint64_t DigestOf(const SavedExerciseSet& record);
    static uint64_t DigestOf(const Routine& record);

    // None when the text is not such a memory (an empty text is an empty memory).
    static std::optional<ChangeMemory> Parse(std::string_view text);
    std::string Serialize() const;

    const Entry* Find(DataFile file, int id) const;
    const FactEntry* FindFact(const SessionFact& fact) const;
    bool FactDeleted(const SessionFact& fact) const {
        const FactEntry* entry = FindFact(fact);
        return entry && entry->deleted;
    }
    void Set(DataFile file, int id, const Entry& entry) { records_[{file, id}] = entry; }
    void Erase(DataFile file, int id) { records_.erase({file, id}); }
    void SetFact(const SessionFact& fact, const FactEntry& entry) { facts_[fact] = entry; }

    // Takes in what the other device remembers; true when anything here changed.
    bool MergeFrom(const ChangeMemory& other);

    // Records seen for the first time without a change being noted (loaded, or merged in): known
    // from the start, with no time of their own.
    template <typename Record>
    void NoteKnown(DataFile file, const std::vector<std::shared_ptr<Record>>& records);
    // The records of a file as it is about to be saved: what changed, appeared or went since the
    // last note is stamped `now`. True when anything here changed.
    template <typename Record>
    bool NoteSaved(DataFile file, const std::vector<std::shared_ptr<Record>>& records, double now);
    // The sessions as they are about to be saved, against those noted last.
    bool NoteSessionsSaved(const std::vector<std::shared_ptr<Session>>& sessions, double now);
    // The sessions the next NoteSessionsSaved compares with.
    void NoteSessionsKnown(const std::vector<std::shared_ptr<Session>>& sessions);
    // What NoteSessionsSaved would note, for a change known exactly since the last note: the
    // sessions `added` and those `gone`, of the `count` sessions now held. Costs what changed, not
    // what is held. False, noting nothing, when the change does not lead from the sessions noted
    // last to `count` sessions: the caller notes the whole list then.
    struct SessionChange {
        std::vector<SessionFact> added;
        std::vector<SessionFact> gone;
        size_t count = 0;
    };
    bool NoteSessionChange(const SessionChange& change, double now, bool& changed);

    // Whether this device has merged another's records yet. Its own: MergeFrom leaves it.
    bool met = false;

    bool operator==(const ChangeMemory& other) const {
        return met == other.met && records_ == other.records_ && facts_ == other.facts_;
    }

  private:
    std::map<RecordKey, Entry> records_;
    std::map<SessionFact, FactEntry> facts_;
    std::vector<SessionFact> knownSessions_; // sorted; not stored
};
