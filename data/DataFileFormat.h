#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/DataContainer.h"

// The JSON form of the four data files: one compact line, keys in the records' field order,
// numbers in their shortest round-trip form.
//
// Reading takes the text of the first line only (the caller cuts it) and is lenient where the
// format allows: keys in any order, unknown keys ignored, a missing key keeps the new-record
// default, any number form that denotes the field's value. A value of the wrong type or out of
// the field's range makes the whole text damaged: nothing partial is ever returned.
namespace DataFileFormat {

template <typename Record> std::string Serialize(const DataContainer<Record>& container);

// Appends to `out` (so a caller can reuse one buffer). No line feed is written.
template <typename Record> void SerializeTo(const DataContainer<Record>& container, std::string& out);

// `error` receives a description of what is wrong when the result is absent.
template <typename Record>
std::optional<DataContainer<Record>> Parse(std::string_view json, std::string& error);

// The same, for text inside a larger buffer: `readable` bytes from json.data() may be read
// (their contents do not matter). With 64 bytes of room past the text nothing is copied.
template <typename Record>
std::optional<DataContainer<Record>> Parse(std::string_view json, size_t readable, std::string& error);

// The first line of a file's text: a UTF-8 byte-order mark is skipped, and the line ends at
// LF, CR or CRLF.
std::string_view FirstLine(std::string_view text);

} // namespace DataFileFormat
