#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/DataContainer.h"
#include "data/Session.h"

// The JSON form of the four data files: one compact line, keys in the records' field order,
// numbers in their shortest round-trip form.
//
// Reading takes the text of the first line only (the caller cuts it) and is lenient where the
// records allow it: keys in any order, unknown keys ignored, a missing key keeps the new-record
// default, any number form that denotes the field's value, null and empty entries of `tags`
// dropped. Beyond that, one record is read whole or not at all:
//  - a record that cannot be read (not an object, a value of the wrong type or out of the
//    field's range, no `id`, a key given twice) is left out and the others are kept;
//  - a time (a FILETIME field) outside the years 1601 to 9999 is clamped to the nearer end, so
//    every later conversion and difference stays in range;
//  - the stamp `lastSaveSinceEpoch`, when it is not a number, reads as 0.
// Each of these is noted, so the caller can log it and keep the file's bytes beside the next
// save. What breaks the text itself (not JSON, truncated, not UTF-8, content after the root,
// `data` not an array, `data` or `lastSaveSinceEpoch` given twice) makes the whole text
// damaged: nothing partial is returned then.
namespace DataFileFormat {

template <typename Record> struct ReadResult {
    std::optional<DataContainer<Record>> container; // absent: the text is damaged
    std::string error;                              // why it is damaged
    size_t skippedRecords = 0;                      // records left out
    size_t adjustedValues = 0;                      // times clamped, a stamp replaced
    // The ids of skipped records whose id could be read: a new record must not take one, or
    // the skipped record's sessions or references would fall to it.
    std::vector<int> skippedIds;
    // What was left out or changed, one line each ("record 3 (id 7): \"amount\": ..."); at most
    // MaxNotes lines, the counts above say how many there were.
    std::vector<std::string> notes;

    static constexpr size_t MaxNotes = 10;
    // Read with nothing left out or changed.
    bool IsWhole() const { return container && skippedRecords == 0 && adjustedValues == 0; }
};

template <typename Record> std::string Serialize(const DataContainer<Record>& container);

// Replaces the contents of `out`, whose bytes and room are reused as they are (so a buffer kept
// between saves is neither freed nor zero-filled again). No line feed is written.
template <typename Record> void SerializeTo(const DataContainer<Record>& container, std::string& out);
// The same text for records held by value (a snapshot of a container).
template <typename Record>
void SerializeTo(double lastSaveSinceEpoch, const std::vector<Record>& records, std::string& out);
// The container's records as they stand, stamped `lastSaveSinceEpoch`.
template <typename Record>
void SerializeTo(double lastSaveSinceEpoch, const DataContainer<Record>& container, std::string& out);

// The file's whole line (the text above and its line feed) handed to `put` a piece at a time, so
// that a long list's text need never be held whole: each piece holds at least `pieceSize` bytes
// (the last may hold fewer) and is written in `buffer`, which holds only the last one when this
// returns. With a `pieceSize` no text reaches, the one piece is the whole line. Stops, false, as
// soon as `put` returns false.
using PiecePut = std::function<bool(std::string_view piece)>;
template <typename Record>
bool WriteLineInPieces(double lastSaveSinceEpoch, const std::vector<Record>& records, std::string& buffer,
                       size_t pieceSize, const PiecePut& put);
template <typename Record>
bool WriteLineInPieces(double lastSaveSinceEpoch, const DataContainer<Record>& container, std::string& buffer,
                       size_t pieceSize, const PiecePut& put);

// `readable` bytes from json.data() may be read (their contents do not matter). With 64 bytes
// of room past the text nothing is copied.
template <typename Record> ReadResult<Record> Read(std::string_view json, size_t readable);

// Whole or nothing: the container only when the text reads with nothing left out or changed;
// otherwise `error` says what is wrong. For text the app wrote itself.
template <typename Record>
std::optional<DataContainer<Record>> Parse(std::string_view json, std::string& error);

// Whether a list of these records can be read a piece at a time (PieceReader): the long list,
// the sessions.
template <typename Record> constexpr bool ReadsInPieces = std::is_same_v<Record, Session>;

// Reads a long list's text handed over a piece at a time (the first line of its file, without
// its line end), so that the text need never be held whole. Only the written form reads this
// way, as Read would read it; when Take returns false or Finish gives nothing, read the text
// whole with Read, which reads anything else and says what is wrong with it.
template <typename Record> struct PieceState;
template <typename Record> class PieceReader {
  public:
    explicit PieceReader(size_t expectedTextSize);
    ~PieceReader();
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;
    // `lineEnds` with the last piece.
    bool Take(std::string_view piece, bool lineEnds);
    std::optional<ReadResult<Record>> Finish();

  private:
    std::unique_ptr<PieceState<Record>> state_;
};

// The first line of a file's text: a UTF-8 byte-order mark is skipped, and the line ends at
// LF, CR or CRLF.
std::string_view FirstLine(std::string_view text);

} // namespace DataFileFormat
