/*
 * Keeps a digest and a change time for each record, and a note for each session deleted or put
 * back, so that two devices can tell whose change is later. NoteKnown and NoteSessionsKnown set
 * what later saves are compared with; NoteSaved, NoteSessionsSaved and NoteSessionChange stamp the
 * differences; MergeFrom joins two memories entry by entry. Records are compared with the stored
 * entries themselves, but sessions with knownSessions_, which Serialize leaves out: after a Parse
 * it has to be noted again, or the next session save sees no deletes.
 */
#include "store/ChangeMemory.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "data/DataFileFormat.h"

namespace {

constexpr std::string_view header = "brisklantern changes 1";

// Digests the text of a file that holds this record alone, so a field that is not written cannot
// affect it. A change in how records are written would make unchanged records look changed.
template <typename Record> uint64_t Digest(const Record& record) {
    DataContainer<Record> one;
    one.data.push_back(std::make_shared<Record>(record));
    const std::string text = DataFileFormat::Serialize(one);
    // FNV-1a: fixed, so every device and build digests a record alike.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Whitespace-separated fields of one line.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ')
            ++end;
        if (end > at) fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

// The number must use up the whole field: "12x" is refused, and so is an empty field or a value
// too large for the type.
template <typename Number> bool Read(std::string_view text, Number& value, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

bool ReadFlag(std::string_view text, bool& value) {
    if (text != "0" && text != "1") return false;
    value = text == "1";
    return true;
}

void PutTime(std::string& out, double seconds) {
    out += ' ';
    out += std::to_string(static_cast<int64_t>(seconds));
}

// A key that `from` lacks stays as it is, since absence there is no delete. With both entries at
// time 10, an incoming delete replaces a live entry and an incoming live entry leaves a delete
// alone.
template <typename Key, typename Value>
bool MergeLater(std::map<Key, Value>& into, const std::map<Key, Value>& from) {
    bool changed = false;
    for (const auto& [key, entry] : from) {
        auto found = into.find(key);
        // On equal times the delete wins: the one moment cannot hold both, and a delete that
        // lost could bring back what the user took away.
        const bool later = found == into.end() || entry.at > found->second.at ||
                           (entry.at == found->second.at && entry.deleted && !found->second.deleted);
        if (!later || (found != into.end() && found->second == entry)) continue;
        into[key] = entry;
        changed = true;
    }
    return changed;
}

} // namespace

uint64_t ChangeMemory::DigestOf(const Exercise& record) {
    return Digest(record);
}
uint64_t ChangeMemory::DigestOf(const SavedExerciseSet& record) {
    return Digest(record);
}
uint64_t ChangeMemory::DigestOf(const Routine& record) {
    return Digest(record);
}

// One unreadable line refuses the whole text instead of being skipped, since a lost line could be
// a delete that nothing else remembers. Blank lines are passed over.
std::optional<ChangeMemory> ChangeMemory::Parse(std::string_view text) {
    ChangeMemory memory;
    if (text.empty()) return memory;
    bool first = true;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != header) return std::nullopt;
            first = false;
            continue;
        }
        const auto fields = Fields(line);
        if (fields.empty()) continue;
        if (fields[0] == "met" && fields.size() == 1) {
            memory.met = true;
        } else if (fields[0] == "r" && fields.size() == 6) {
            const std::optional<DataFile> file = DataFileNamed(fields[1]);
            int id;
            Entry entry;
            int64_t at;
            if (!file || *file == DataFile::Sessions || !Read(fields[2], id) ||
                !Read(fields[3], entry.digest, 16) || !Read(fields[4], at) ||
                !ReadFlag(fields[5], entry.deleted))
                return std::nullopt;
            entry.at = static_cast<double>(at);
            memory.records_[{*file, id}] = entry;
        } else if (fields[0] == "s" && fields.size() == 6) {
            SessionFact fact;
            FactEntry entry;
            int64_t at;
            if (!Read(fields[1], fact.exerciseId) || !Read(fields[2], fact.start) ||
                !Read(fields[3], fact.end) || !Read(fields[4], at) || !ReadFlag(fields[5], entry.deleted))
                return std::nullopt;
            entry.at = static_cast<double>(at);
            memory.facts_[fact] = entry;
        } else {
            return std::nullopt;
        }
    }
    return memory;
}

std::string ChangeMemory::Serialize() const {
    std::string out(header);
    out += '\n';
    if (met) out += "met\n";
    // A 64-bit digest takes at most 16 hex digits. to_chars writes no terminator, so just the
    // characters up to written.ptr are appended.
    char digest[17];
    for (const auto& [key, entry] : records_) {
        out += "r ";
        out += FileNameOf(key.first);
        out += ' ';
        out += std::to_string(key.second);
        const auto written = std::to_chars(digest, digest + sizeof digest, entry.digest, 16);
        out += ' ';
        out.append(digest, written.ptr);
        PutTime(out, entry.at);
        out += entry.deleted ? " 1\n" : " 0\n";
    }
    for (const auto& [fact, entry] : facts_) {
        out += "s " + std::to_string(fact.exerciseId) + ' ' + std::to_string(fact.start) + ' ' +
               std::to_string(fact.end);
        PutTime(out, entry.at);
        out += entry.deleted ? " 1\n" : " 0\n";
    }
    return out;
}

const ChangeMemory::Entry* ChangeMemory::Find(DataFile file, int id) const {
    auto found = records_.find({file, id});
    return found == records_.end() ? nullptr : &found->second;
}

const ChangeMemory::FactEntry* ChangeMemory::FindFact(const SessionFact& fact) const {
    auto found = facts_.find(fact);
    return found == facts_.end() ? nullptr : &found->second;
}

bool ChangeMemory::MergeFrom(const ChangeMemory& other) {
    // Both merges run before the `||`, which would otherwise skip the facts whenever a record had
    // changed.
    const bool records = MergeLater(records_, other.records_);
    const bool facts = MergeLater(facts_, other.facts_);
    return records || facts;
}

template <typename Record>
void ChangeMemory::NoteKnown(DataFile file, const std::vector<std::shared_ptr<Record>>& records) {
    for (const auto& record : records) {
        // A deleted one seen again is for the merge to judge.
        if (records_.count({file, record->id})) continue;
        // Time 0 lies before any real stamp, so in a merge a change that another device has dated
        // wins over this entry.
        records_[{file, record->id}] = Entry{DigestOf(*record), 0, false};
    }
}

// Needs the file's complete list, because a live entry whose id is not in it is taken as deleted.
// With ids 1 and 2 remembered and only 1 passed in unchanged, 1 keeps its old time and 2 becomes
// deleted at `now`.
template <typename Record>
bool ChangeMemory::NoteSaved(DataFile file, const std::vector<std::shared_ptr<Record>>& records, double now) {
    bool changed = false;
    std::set<int> present;
    for (const auto& record : records) {
        present.insert(record->id);
        const uint64_t digest = DigestOf(*record);
        auto found = records_.find({file, record->id});
        if (found == records_.end()) {
            records_[{file, record->id}] = Entry{digest, now, false};
            changed = true;
        } else if (found->second.deleted || found->second.digest != digest) {
            // Also reached when a deleted record is back with the same digest: it needs the new
            // time to outweigh its own delete in a merge.
            found->second = Entry{digest, now, false};
            changed = true;
        }
    }
    for (auto& [key, entry] : records_) {
        // An entry already deleted keeps the time of its delete. Stamped again at each save, it
        // would beat changes made later on another device.
        if (key.first != file || entry.deleted || present.count(key.second)) continue;
        entry.at = now;
        entry.deleted = true;
        changed = true;
    }
    return changed;
}

// Equal sessions are kept as often as they occur. The sorting is what set_difference and the
// binary searches below depend on.
void ChangeMemory::NoteSessionsKnown(const std::vector<std::shared_ptr<Session>>& sessions) {
    knownSessions_.clear();
    knownSessions_.reserve(sessions.size());
    for (const auto& session : sessions)
        knownSessions_.push_back(FactOf(*session));
    std::sort(knownSessions_.begin(), knownSessions_.end());
}

bool ChangeMemory::NoteSessionsSaved(const std::vector<std::shared_ptr<Session>>& sessions, double now) {
    std::vector<SessionFact> before = std::move(knownSessions_);
    NoteSessionsKnown(sessions);
    bool changed = false;
    std::vector<SessionFact> gone, back;
    std::set_difference(before.begin(), before.end(), knownSessions_.begin(), knownSessions_.end(),
                        std::back_inserter(gone));
    std::set_difference(knownSessions_.begin(), knownSessions_.end(), before.begin(), before.end(),
                        std::back_inserter(back));
    for (const SessionFact& fact : gone) {
        facts_[fact] = FactEntry{now, true};
        changed = true;
    }
    for (const SessionFact& fact : back) {
        auto found = facts_.find(fact);
        // A session never deleted has no entry and needs none; just a fact that stands as deleted
        // has to be marked as back.
        if (found == facts_.end() || !found->second.deleted) continue;
        found->second = FactEntry{now, false};
        changed = true;
    }
    return changed;
}

// Both checks come before the first write, so a false result leaves the memory untouched and the
// caller can still note the whole list.
bool ChangeMemory::NoteSessionChange(const SessionChange& change, double now, bool& changed) {
    changed = false;
    // Written as sums because the sizes are unsigned. With 5 noted, 1 added and 2 gone, 4 must be
    // held: 5 + 1 equals 4 + 2.
    if (knownSessions_.size() + change.added.size() != change.count + change.gone.size()) return false;
    for (const SessionFact& fact : change.gone) {
        // The range's length is how often the fact is noted. A fact listed twice in `gone` must be
        // there twice, or the erase below would run out of copies.
        const auto [first, last] = std::equal_range(knownSessions_.begin(), knownSessions_.end(), fact);
        const auto goneTimes = std::count(change.gone.begin(), change.gone.end(), fact);
        // A fact both gone and added is no change at all to the whole list's note.
        if (last - first < goneTimes || std::count(change.added.begin(), change.added.end(), fact) != 0)
            return false;
    }
    for (const SessionFact& fact : change.gone) {
        knownSessions_.erase(std::lower_bound(knownSessions_.begin(), knownSessions_.end(), fact));
        facts_[fact] = FactEntry{now, true};
        changed = true;
    }
    for (const SessionFact& fact : change.added) {
        knownSessions_.insert(std::upper_bound(knownSessions_.begin(), knownSessions_.end(), fact), fact);
        auto found = facts_.find(fact);
        if (found == facts_.end() || !found->second.deleted) continue;
        found->second = FactEntry{now, false};
        changed = true;
    }
    return true;
}

// The templates are defined in this source file, so other files can link only to the record types
// named here. A further type needs its own line and a DigestOf overload.
#define BL_CHANGE_MEMORY_FOR(Record)                                                                         \
    template void ChangeMemory::NoteKnown<Record>(DataFile, const std::vector<std::shared_ptr<Record>>&);    \
    template bool ChangeMemory::NoteSaved<Record>(DataFile, const std::vector<std::shared_ptr<Record>>&,     \
                                                  double);
BL_CHANGE_MEMORY_FOR(Exercise)
BL_CHANGE_MEMORY_FOR(SavedExerciseSet)
BL_CHANGE_MEMORY_FOR(Routine)
#undef BL_CHANGE_MEMORY_FOR
