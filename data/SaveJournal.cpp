/*
 * Builds the journal's lines and takes them apart again; nothing is kept between calls except a
 * constant CRC table. The Append functions compose a payload and pass it to AppendEntry, which
 * frames it with kind and checksum. Parse undoes the framing and sorts lines into entries, damaged
 * ones and a torn tail, leaving payloads as views into the caller's text. ParseRemoved and
 * SupersededBy then read those payloads, so each has to agree with the function that writes its
 * kind.
 */
#include "data/SaveJournal.h"

#include <array>
#include <charconv>
#include <type_traits>

#include "platform/FloatChars.h"

namespace SaveJournal {

namespace {

constexpr std::string_view magic = "brisklantern-journal 1 ";

// Runs each byte value through eight shift steps, so that Crc32 needs one lookup per byte. For
// 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> crcTable = MakeCrcTable();

void AppendNumber(std::string& out, auto value) {
    char digits[48];
    const auto written = [&] {
        if constexpr (std::is_floating_point_v<decltype(value)>)
            return FloatChars::ToChars(digits, digits + sizeof digits, value);
        else
            return std::to_chars(digits, digits + sizeof digits, value);
    }();
    out.append(digits, written.ptr);
}

// The payload must hold no line feed, because Parse ends an entry at the first one.
void AppendEntry(std::string& out, char kind, std::string_view payload) {
    static constexpr char hex[] = "0123456789abcdef";
    const uint32_t crc = Crc32(payload);
    out.push_back(kind);
    out.push_back(' ');
    // Writes leading zeros too, so the checksum fills exactly eight columns, as Parse expects:
    // 0x1A becomes 0000001a.
    for (int shift = 28; shift >= 0; shift -= 4)
        out.push_back(hex[(crc >> shift) & 0xF]);
    out.push_back(' ');
    out.append(payload);
    out.push_back('\n');
}

// Takes a number off the front and leaves the rest to the caller: "12 7" gives 12 and leaves " 7".
// On failure text is not moved.
template <typename Number> bool ReadNumber(std::string_view& text, Number& value) {
    const auto read = [&] {
        if constexpr (std::is_floating_point_v<Number>)
            return FloatChars::FromChars(text.data(), text.data() + text.size(), value);
        else
            return std::from_chars(text.data(), text.data() + text.size(), value);
    }();
    if (read.ec != std::errc()) return false;
    text.remove_prefix(static_cast<size_t>(read.ptr - text.data()));
    return true;
}

bool ReadHex(std::string_view text, uint32_t& value) {
    if (text.size() != 8) return false;
    const auto read = std::from_chars(text.data(), text.data() + 8, value, 16);
    return read.ec == std::errc() && read.ptr == text.data() + 8;
}

// May fill recordBytes and still fail on the stamp, so the two values count only when it returns
// true.
bool ParseHeader(std::string_view line, Parsed& parsed) {
    if (line.substr(0, magic.size()) != magic) return false;
    line.remove_prefix(magic.size());
    if (!ReadNumber(line, parsed.recordBytes) || line.empty() || line.front() != ' ') return false;
    line.remove_prefix(1);
    return ReadNumber(line, parsed.recordStamp) && line.empty();
}

} // namespace

// Starts from all ones and inverts at the end; empty input gives 0.
uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
        c = crcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string NameFor(std::string_view fileName) {
    return std::string(fileName) + ".journal";
}

std::string Header(size_t recordBytes, double recordStamp) {
    std::string header(magic);
    AppendNumber(header, recordBytes);
    header.push_back(' ');
    AppendNumber(header, recordStamp);
    header.push_back('\n');
    return header;
}

void AppendPut(std::string& out, std::string_view containerJson) {
    AppendEntry(out, 'P', containerJson);
}

void AppendRemoved(std::string& out, double stamp, const std::vector<int>& ids) {
    std::string payload;
    AppendNumber(payload, stamp);
    for (int id : ids) {
        payload.push_back(' ');
        AppendNumber(payload, id);
    }
    AppendEntry(out, 'R', payload);
}

void AppendSuperseded(std::string& out, size_t recordBytes, double recordStamp) {
    std::string payload;
    AppendNumber(payload, recordBytes);
    payload.push_back(' ');
    AppendNumber(payload, recordStamp);
    AppendEntry(out, 'S', payload);
}

// One matching entry is enough, wherever it stands; a malformed one is passed over. Stamps are
// compared exactly, so a stamp has to survive being written as text and read back.
bool SupersededBy(const Parsed& parsed, size_t recordBytes, double recordStamp) {
    for (const Entry& entry : parsed.entries) {
        if (entry.kind != 'S') continue;
        std::string_view payload = entry.payload;
        size_t bytes = 0;
        double stamp = 0;
        if (ReadNumber(payload, bytes) && !payload.empty() && payload.front() == ' ') {
            payload.remove_prefix(1);
            if (ReadNumber(payload, stamp) && payload.empty() && bytes == recordBytes && stamp == recordStamp)
                return true;
        }
    }
    return false;
}

Parsed Parse(std::string_view text) {
    Parsed parsed;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            // Only an append cut short ends without its line feed.
            parsed.tornTail = true;
            break;
        }
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            first = false;
            parsed.hasHeader = ParseHeader(line, parsed);
            if (!parsed.hasHeader) return parsed; // not a journal of ours: nothing in it is read
            continue;
        }
        uint32_t crc = 0;
        // Eleven is the kind letter, a space, eight digits and a space, so the payload starts at
        // column 11 and may be empty. The length is tested first to keep the indexing in range.
        const bool wellFormed = line.size() >= 11 && (line[0] == 'P' || line[0] == 'R' || line[0] == 'S') &&
                                line[1] == ' ' && line[10] == ' ' && ReadHex(line.substr(2, 8), crc);
        if (wellFormed && Crc32(line.substr(11)) == crc) {
            parsed.entries.push_back({line[0], line.substr(11)});
        } else if (at >= text.size()) {
            // A cut may leave the tail's length on disk before its bytes: zeros up to a line
            // feed of a later page, or a line of the right length with the wrong contents.
            parsed.tornTail = true;
        } else {
            // More text follows, so this is not a cut-off tail; the line is counted and reading
            // goes on.
            ++parsed.damagedEntries;
        }
    }
    return parsed;
}

// Expects the stamp, then exactly one space before each id; a stamp alone is valid and gives no
// ids. After a failure ids may hold those read so far.
bool ParseRemoved(std::string_view payload, double& stamp, std::vector<int>& ids) {
    ids.clear();
    if (!ReadNumber(payload, stamp)) return false;
    while (!payload.empty()) {
        if (payload.front() != ' ') return false;
        payload.remove_prefix(1);
        int id = 0;
        if (!ReadNumber(payload, id)) return false;
        ids.push_back(id);
    }
    return true;
}

} // namespace SaveJournal
