#pragma once

// The text of the journal kept beside a data file: the changes saved since the file was last
// written whole, so that saving one session writes one line and not the whole history.
//  - the first line names the file of record the journal goes on from: its size in bytes and
//    its stamp as written. A file replaced by anything else (a restore, a sync tool, the user)
//    no longer matches, and the journal is not laid over it unseen
//  - every later line is one entry: a kind letter, the CRC-32 of the payload in hex, the payload.
//    "P" puts records (the payload is a container's JSON, stamped like the file would be),
//    "R" removes records by id (the payload is the stamp and the ids), "S" says that a file of
//    that size and stamp is about to be written whole over the one the journal goes on from: once
//    it is there, it holds what it should, and the journal is done with
//  - an entry is only ever appended whole and synced, so after a power cut only the last line
//    can be torn; a line whose check fails is left out and said so, never taken for data
// Replaying the entries by id is idempotent: a put replaces the record with its id (or adds it
// at the front, where new sessions go), a remove takes out every record with its id.
//
// It does not read or write files (SavedData does), nor know what a record holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SaveJournal {

// "sessions.data" -> "sessions.data.journal", in the same folder.
std::string NameFor(std::string_view fileName);

std::string Header(size_t recordBytes, double recordStamp);
void AppendPut(std::string& out, std::string_view containerJson);
void AppendRemoved(std::string& out, double stamp, const std::vector<int>& ids);
void AppendSuperseded(std::string& out, size_t recordBytes, double recordStamp);

struct Entry {
    char kind = 0; // 'P', 'R' or 'S'
    std::string_view payload;
};
struct Parsed {
    bool hasHeader = false;
    size_t recordBytes = 0;
    double recordStamp = 0;
    std::vector<Entry> entries; // in the order they were saved
    size_t damagedEntries = 0;  // complete lines whose check failed: they are not in `entries`
    bool tornTail = false;      // the last line was cut short (a power cut in its append)
    bool Clean() const { return hasHeader && damagedEntries == 0 && !tornTail; }
};
// `entries` point into `text`.
Parsed Parse(std::string_view text);

// The payload of an "R" entry; false when it is not one.
bool ParseRemoved(std::string_view payload, double& stamp, std::vector<int>& ids);
// Whether the journal names the file of `recordBytes` and `recordStamp` as the one written over it.
bool SupersededBy(const Parsed& parsed, size_t recordBytes, double recordStamp);

uint32_t Crc32(std::string_view bytes);

} // namespace SaveJournal
