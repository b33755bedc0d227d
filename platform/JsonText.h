#pragma once

// The compact JSON of the app's own files (the data files and the preference file), written
// and read in one way:
//  - writing: a growing buffer with a cursor, JSON string escapes, bytes that are not UTF-8
//    replaced by U+FFFD (a stored name must never make the file unreadable at the next start),
//    numbers in their shortest round-trip form
//  - reading: simdjson On-Demand over text that may lie inside a larger buffer, integers that
//    must denote a whole number in range, floats read back bit for bit
// What the documents hold (their keys and records) is up to each file's own reader.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <simdjson.h>

#include "platform/FloatChars.h"

namespace JsonText {

namespace od = simdjson::ondemand;

// Appends to a string through a cursor: a long history is tens of thousands of small pieces,
// and std::string's append checks and bookkeeping per piece cost more than the copying.
class Sink {
  public:
    explicit Sink(std::string& text) : text_(text), size_(text.size()) {}
    // Writes from `at` on; the bytes after it are room to overwrite, so a string kept between
    // uses is not zero-filled again as it grows back to its old length.
    Sink(std::string& text, size_t at) : text_(text), size_(std::min(at, text.size())) {}
    ~Sink() { text_.resize(size_); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    char* Room(size_t bytes) {
        // Grown a little at a time: the string's room still grows geometrically, and what a
        // resize zero-fills stays small.
        if (text_.size() - size_ < bytes) text_.resize(size_ + bytes + 4096);
        return text_.data() + size_;
    }
    void Advance(size_t bytes) { size_ += bytes; }
    size_t Size() const { return size_; }
    void Put(std::string_view piece) {
        std::memcpy(Room(piece.size()), piece.data(), piece.size());
        size_ += piece.size();
    }
    void Put(char c) {
        *Room(1) = c;
        ++size_;
    }

  private:
    std::string& text_;
    size_t size_;
};

// A JSON string; bytes that are not part of valid UTF-8 become U+FFFD.
void WriteString(Sink& out, std::string_view text);

// A non-finite float has no JSON form; it is written as 0 so the file stays readable.
template <typename Number> void WriteNumber(Sink& out, Number value) {
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value)) value = 0;
    }
    char* room = out.Room(32);
    char* end;
    if constexpr (std::is_floating_point_v<Number>)
        end = FloatChars::ToChars(room, room + 32, value).ptr;
    else
        end = std::to_chars(room, room + 32, value).ptr;
    out.Advance(static_cast<size_t>(end - room));
}

// A JSON number that must denote a whole number in the range of Integer, in any form (60,
// 60.0, 6e1). Anything else fails without changing `target`.
template <typename Integer>
simdjson_inline simdjson::error_code ReadInteger(od::value& value, Integer& target) {
    constexpr auto low = std::numeric_limits<Integer>::min();
    constexpr auto high = std::numeric_limits<Integer>::max();
    // The writer's plain integers take the fast path; a failed attempt consumes nothing, so
    // every other form falls through to the general number below.
    int64_t quick;
    if (value.get_int64().get(quick) == simdjson::SUCCESS) {
        if (quick < low || quick > high) return simdjson::NUMBER_OUT_OF_RANGE;
        target = static_cast<Integer>(quick);
        return simdjson::SUCCESS;
    }
    // Every other number as a double: this simdjson's get_number() reads a fraction with many
    // digits (638000000000000000.0) as 0 without an error, its get_double() reads it right.
    double v;
    if (value.get_double().get(v) == simdjson::SUCCESS) {
        // -low is a power of two and so exact as a double; every whole double below it fits.
        if (!(v == std::floor(v)) || v < static_cast<double>(low) || v >= -static_cast<double>(low) ||
            v > static_cast<double>(high))
            return simdjson::NUMBER_OUT_OF_RANGE;
        target = static_cast<Integer>(v);
        return simdjson::SUCCESS;
    }
    // Not a number at all: the general reader names the fault.
    od::number number;
    if (auto error = value.get_number().get(number)) return error;
    return simdjson::INCORRECT_TYPE;
}

// A float as the writer's shortest form denotes it, bit for bit; a number beyond float's range
// fails.
simdjson::error_code ReadFloat(od::value& value, float& target);
simdjson::error_code ReadString(od::value& value, std::string& target);

// Text to read, with the room simdjson needs behind it: `readable` bytes from json.data() may
// be read (their contents do not matter). With 64 bytes of room nothing is copied.
class Reader {
  public:
    // `document` reads `json` until the reader is destroyed or used again.
    simdjson::error_code Start(std::string_view json, size_t readable, od::document& document);
    // Whether nothing but whitespace follows the root value (a second document or NUL bytes
    // make a line damaged).
    static bool AtEnd(od::document& document) {
        return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
    }

  private:
    std::optional<simdjson::padded_string> copy_;
};

} // namespace JsonText
