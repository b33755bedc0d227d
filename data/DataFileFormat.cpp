#include "data/DataFileFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include <simdjson.h>

#include "data/DateTime.h"
#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "platform/FileSystem.h"
#include "platform/JsonText.h"

namespace od = simdjson::ondemand;

namespace {

// ---- Field lists: the stored fields of each record, in written order ----------------------

template <typename Record, typename T> struct Field {
    std::string_view key;
    T Record::*member;
};
template <typename Record, typename T> constexpr Field<Record, T> F(std::string_view key, T Record::*member) {
    return {key, member};
}

template <typename Record> struct Fields;

template <> struct Fields<Exercise> {
    static constexpr auto list = std::make_tuple(
        F("id", &Exercise::id), F("name", &Exercise::name), F("defaultTime", &Exercise::defaultTime),
        F("defaultSetupTime", &Exercise::defaultSetupTime), F("defaultReps", &Exercise::defaultReps),
        F("defaultAmount", &Exercise::defaultAmount), F("amountSuffix", &Exercise::amountSuffix),
        F("type", &Exercise::type), F("notes", &Exercise::notes), F("tags", &Exercise::tags),
        F("metronome", &Exercise::metronome), F("metronomeTime", &Exercise::metronomeTime),
        F("reminderSound", &Exercise::reminderSound), F("reminderSoundTime", &Exercise::reminderSoundTime));
};

template <> struct Fields<SavedExerciseSet> {
    static constexpr auto list = std::make_tuple(
        F<SavedExerciseSet, int>("id", &SavedExerciseSet::id),
        F<SavedExerciseSet, std::string>("name", &SavedExerciseSet::name),
        F<SavedExerciseSet, std::vector<int>>("exerciseIds", &SavedExerciseSet::exerciseIds),
        F("defaultReps", &SavedExerciseSet::defaultReps), F("autoContinue", &SavedExerciseSet::autoContinue),
        F("breakTime", &SavedExerciseSet::breakTime),
        F<SavedExerciseSet, int64_t>("createdSerializable", &SavedExerciseSet::createdSerializable));
};

template <> struct Fields<Routine> {
    static constexpr auto list =
        std::make_tuple(F<Routine, int>("id", &Routine::id), F<Routine, std::string>("name", &Routine::name),
                        F<Routine, std::vector<int>>("exerciseIds", &Routine::exerciseIds),
                        F("lastDoneSerializable", &Routine::lastDoneSerializable),
                        F<Routine, int64_t>("createdSerializable", &Routine::createdSerializable));
};

template <> struct Fields<Session> {
    static constexpr auto list =
        std::make_tuple(F("id", &Session::id), F("exerciseId", &Session::exerciseId),
                        F("startTimeSerializable", &Session::startTimeSerializable),
                        F("endTimeSerializable", &Session::endTimeSerializable),
                        F("repetitions", &Session::repetitions), F("amount", &Session::amount));
};

template <typename Record> constexpr size_t FieldCount = std::tuple_size_v<decltype(Fields<Record>::list)>;

template <typename Record, size_t... I> constexpr auto KeysOf(std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{std::get<I>(Fields<Record>::list).key...};
}
template <typename Record>
constexpr auto Keys = KeysOf<Record>(std::make_index_sequence<FieldCount<Record>>{});
static_assert(Keys<Exercise>[0] == "id" && Keys<SavedExerciseSet>[0] == "id" && Keys<Routine>[0] == "id" &&
              Keys<Session>[0] == "id");

template <typename Record>
constexpr bool AllIntegers = [] {
    return std::apply(
        [](const auto&... field) {
            return (
                std::is_integral_v<std::remove_cvref_t<decltype(std::declval<Record&>().*(field.member))>> &&
                ...);
        },
        Fields<Record>::list);
}();

// The length of a record's text as the writer writes it, without the values: braces, keys,
// colons and commas.
template <typename Record>
constexpr size_t WrittenFrame = [] {
    size_t length = 2 + FieldCount<Record> - 1;
    for (std::string_view key : Keys<Record>)
        length += key.size() + 3;
    return length;
}();

// ---- Writing ------------------------------------------------------------------------------

using JsonText::Sink;
using JsonText::WriteNumber;
using JsonText::WriteString;

void WriteValue(Sink& out, int value) {
    WriteNumber(out, value);
}
void WriteValue(Sink& out, int64_t value) {
    WriteNumber(out, value);
}
void WriteValue(Sink& out, float value) {
    WriteNumber(out, value);
}
void WriteValue(Sink& out, bool value) {
    out.Put(value ? "true" : "false");
}
void WriteValue(Sink& out, const std::string& value) {
    WriteString(out, value);
}
void WriteValue(Sink& out, Exercise::ExerciseType value) {
    WriteNumber(out, static_cast<int>(value));
}
void WriteValue(Sink& out, const std::vector<int>& values) {
    out.Put('[');
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out.Put(',');
        WriteNumber(out, values[i]);
    }
    out.Put(']');
}
void WriteValue(Sink& out, const std::vector<std::string>& values) {
    out.Put('[');
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out.Put(',');
        WriteString(out, values[i]);
    }
    out.Put(']');
}

// The text before field I's value: `{"id":` for the first, `,"exerciseId":` after it.
template <typename Record, size_t I>
constexpr auto FieldLead = [] {
    constexpr std::string_view key = std::get<I>(Fields<Record>::list).key;
    std::array<char, key.size() + 4> lead{};
    lead[0] = I == 0 ? '{' : ',';
    lead[1] = '"';
    for (size_t i = 0; i < key.size(); ++i)
        lead[i + 2] = key[i];
    lead[key.size() + 2] = '"';
    lead[key.size() + 3] = ':';
    return lead;
}();

// The eight decimal digits of `value` (below 10^8, leading zeros included) as eight ASCII
// bytes, the first digit in the lowest byte: split into halves, quarters and digits in the
// lanes of one register, so that nothing goes through memory before the one store.
simdjson_inline uint64_t EightDigits(uint32_t value) {
    static_assert(std::endian::native == std::endian::little,
                  "the digits are stored byte by byte from the lowest");
    uint64_t lanes = (value / 10000) | (static_cast<uint64_t>(value % 10000) << 32);
    // Two 32-bit lanes below 10,000 to four 16-bit lanes below 100 (x * 5243 >> 19 is x / 100
    // there), then to eight bytes below 10 (x * 103 >> 10 is x / 10 below 179).
    uint64_t quotients = ((lanes * 5243) >> 19) & 0x000000FF000000FFULL;
    lanes = quotients | ((lanes - quotients * 100) << 16);
    quotients = ((lanes * 103) >> 10) & 0x000F000F000F000FULL;
    lanes = quotients | ((lanes - quotients * 10) << 8);
    return lanes + 0x3030303030303030ULL;
}

simdjson_inline void WriteEightDigits(char* at, uint32_t value) {
    const uint64_t digits = EightDigits(value);
    std::memcpy(at, &digits, 8);
}

// Up to eight digits of `value` (below 10^8), without leading zeros. Writes eight bytes: the
// caller's room holds the longest number.
simdjson_inline char* WriteShortDecimal(char* at, uint32_t value) {
    static constexpr uint32_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    // log10 from log2 (1233 / 4096 is just above log10(2)), then one correction; the lowest bit
    // never moves a number across a power of ten and makes 0 one digit long.
    const uint32_t odd = value | 1;
    const uint32_t guess = static_cast<uint32_t>((32 - __builtin_clz(odd)) * 1233) >> 12;
    const uint32_t length = guess + (odd >= powers[guess]);
    const uint64_t digits = EightDigits(value) >> (8 * (8 - length));
    std::memcpy(at, &digits, 8);
    return at + length;
}

// The decimal form std::to_chars gives, in eight-digit blocks: the times, 18 digits long, take
// three short chains of work instead of one long one.
template <typename Integer> simdjson_inline char* WriteDecimal(char* at, Integer value) {
    uint64_t magnitude = static_cast<uint64_t>(value);
    if constexpr (std::is_signed_v<Integer>) {
        if (value < 0) {
            *at++ = '-';
            magnitude = 0 - magnitude;
        }
    }
    constexpr uint64_t block = 100000000;
    if (magnitude < block) return WriteShortDecimal(at, static_cast<uint32_t>(magnitude));
    const uint64_t upper = magnitude / block;
    const auto lowest = static_cast<uint32_t>(magnitude % block);
    if (upper < block) {
        at = WriteShortDecimal(at, static_cast<uint32_t>(upper));
    } else {
        at = WriteShortDecimal(at, static_cast<uint32_t>(upper / block)); // at most four digits
        WriteEightDigits(at, static_cast<uint32_t>(upper % block));
        at += 8;
    }
    WriteEightDigits(at, lowest);
    return at + 8;
}

// Records of integers alone (sessions, the long list) have a longest form: room for it is made
// once, and the record is written into it with constant pieces and no further checks.
template <typename Record> void WriteIntegerRecord(Sink& out, const Record& record) {
    constexpr size_t longestNumber = 20; // "-9223372036854775808"
    char* const begin = out.Room(WrittenFrame<Record> + longestNumber * FieldCount<Record>);
    char* at = begin;
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((std::memcpy(at, FieldLead<Record, I>.data(), FieldLead<Record, I>.size()),
          at = WriteDecimal(at + FieldLead<Record, I>.size(),
                            record.*(std::get<I>(Fields<Record>::list).member))),
         ...);
    }
    (std::make_index_sequence<FieldCount<Record>>{});
    *at++ = '}';
    out.Advance(static_cast<size_t>(at - begin));
}

// The length of `value`'s decimal text.
template <typename Integer> constexpr size_t DecimalLength(Integer value) {
    uint64_t magnitude = static_cast<uint64_t>(value);
    size_t length = 1;
    if constexpr (std::is_signed_v<Integer>) {
        if (value < 0) {
            magnitude = 0 - magnitude;
            ++length;
        }
    }
    // log10 from log2, as WriteShortDecimal has it, with one correction.
    constexpr uint64_t powers[] = {1ULL,
                                   10ULL,
                                   100ULL,
                                   1000ULL,
                                   10000ULL,
                                   100000ULL,
                                   1000000ULL,
                                   10000000ULL,
                                   100000000ULL,
                                   1000000000ULL,
                                   10000000000ULL,
                                   100000000000ULL,
                                   1000000000000ULL,
                                   10000000000000ULL,
                                   100000000000000ULL,
                                   1000000000000000ULL,
                                   10000000000000000ULL,
                                   100000000000000000ULL,
                                   1000000000000000000ULL,
                                   10000000000000000000ULL};
    const uint64_t odd = magnitude | 1; // the same number of digits, and 0 one digit long
    const auto guess = static_cast<size_t>((64 - __builtin_clzll(odd)) * 1233) >> 12;
    return length - 1 + guess + (odd >= powers[guess]);
}
static_assert(DecimalLength(0) == 1 && DecimalLength(-7) == 2 && DecimalLength(int64_t{10}) == 2 &&
              DecimalLength(99) == 2 && DecimalLength(100) == 3 && DecimalLength(-1000000000) == 11 &&
              DecimalLength(std::numeric_limits<int64_t>::max()) == 19 &&
              DecimalLength(std::numeric_limits<int64_t>::min()) == 20);

// The exact length of an integer record's text, so that a long list's buffer is sized once.
template <typename Record> size_t WrittenLength(const Record& record) {
    return std::apply([&](const auto&... field) { return (DecimalLength(record.*(field.member)) + ...); },
                      Fields<Record>::list) +
           WrittenFrame<Record>;
}

template <typename Record> void WriteRecord(Sink& out, const Record& record) {
    if constexpr (AllIntegers<Record>) {
        WriteIntegerRecord(out, record);
        return;
    }
    out.Put('{');
    bool first = true;
    std::apply(
        [&](const auto&... field) {
            ((out.Put(first ? "\"" : ",\""), first = false, out.Put(field.key), out.Put("\":"),
              WriteValue(out, record.*(field.member))),
             ...);
        },
        Fields<Record>::list);
    out.Put('}');
}

template <typename Record> const Record& RecordOf(const Record& record) {
    return record;
}
template <typename Record> const Record& RecordOf(const std::shared_ptr<Record>& record) {
    return *record;
}

// The records held shared (the store's containers) or by value (a snapshot of them).
template <typename Records>
void WriteContainer(double lastSaveSinceEpoch, const Records& records, std::string& text) {
    using Record = std::remove_cvref_t<decltype(RecordOf(records[0]))>;
    // One growth up front instead of many on the way. A long list (sessions, all integers) is
    // measured first: a guess that falls short doubles the buffer once more, which at a million
    // sessions is hundreds of megabytes. The other lists are short and take a rough guess.
    size_t expected = 64 + 32; // the root's keys and the stamp
    if constexpr (AllIntegers<Record>) {
        for (const auto& record : records)
            expected += WrittenLength(RecordOf(record)) + 1;
    } else {
        expected += 136 * records.size();
    }
    // The sink asks for room a little ahead of what it writes, and the caller adds a line feed.
    text.reserve(expected + 8192);
    Sink out(text, 0);
    out.Put("{\"lastSaveSinceEpoch\":");
    WriteNumber(out, lastSaveSinceEpoch);
    out.Put(",\"data\":[");
    for (size_t i = 0; i < records.size(); ++i) {
        if (i) out.Put(',');
        WriteRecord(out, RecordOf(records[i]));
    }
    out.Put("]}");
}

// As WriteContainer, with the line feed, a piece at a time: a piece is handed on once it holds
// `pieceSize` bytes, and `text` holds only one (and the last, once it returns).
template <typename Records>
bool WriteContainerInPieces(double lastSaveSinceEpoch, const Records& records, std::string& text,
                            size_t pieceSize, const DataFileFormat::PiecePut& put) {
    using Record = std::remove_cvref_t<decltype(RecordOf(records[0]))>;
    // Records are at least a few dozen bytes: a list this long fills pieces, and is not measured.
    if (records.size() * 16 >= pieceSize) {
        text.reserve(pieceSize + 8192);
    } else {
        size_t expected = 64 + 32;
        if constexpr (AllIntegers<Record>) {
            for (const auto& record : records)
                expected += WrittenLength(RecordOf(record)) + 1;
        } else {
            expected += 136 * records.size();
        }
        text.reserve(std::min(expected, pieceSize) + 8192);
    }
    std::optional<Sink> out(std::in_place, text, 0);
    out->Put("{\"lastSaveSinceEpoch\":");
    WriteNumber(*out, lastSaveSinceEpoch);
    out->Put(",\"data\":[");
    for (size_t i = 0; i < records.size(); ++i) {
        if (i) out->Put(',');
        WriteRecord(*out, RecordOf(records[i]));
        if (out->Size() < pieceSize) continue;
        out.reset(); // the text now ends where the piece does
        if (!put(text)) return false;
        out.emplace(text, 0);
    }
    out->Put("]}");
    out->Put('\n');
    out.reset();
    return put(text);
}

// ---- Reading ------------------------------------------------------------------------------

using DataFileFormat::ReadResult;

// What went wrong inside one record, for the debug log.
struct RecordFailure {
    simdjson::error_code code = simdjson::SUCCESS;
    std::string_view key;    // the field whose value was wrong; empty for the record itself
    std::string_view reason; // set where simdjson has no code for it (a key given twice, no id)
};

// Errors that concern one value only: simdjson's iterator stays usable and skips the rest of
// the record. Anything else breaks the text.
bool ConcernsOneValue(simdjson::error_code code) {
    return code == simdjson::INCORRECT_TYPE || code == simdjson::NUMBER_OUT_OF_RANGE ||
           code == simdjson::NUMBER_ERROR;
}

simdjson_inline simdjson::error_code ReadValue(od::value& value, int& target) {
    return JsonText::ReadInteger(value, target);
}
simdjson_inline simdjson::error_code ReadValue(od::value& value, int64_t& target) {
    return JsonText::ReadInteger(value, target);
}
simdjson::error_code ReadValue(od::value& value, double& target) {
    return value.get_double().get(target);
}
simdjson::error_code ReadValue(od::value& value, float& target) {
    return JsonText::ReadFloat(value, target);
}
simdjson::error_code ReadValue(od::value& value, bool& target) {
    return value.get_bool().get(target);
}
simdjson::error_code ReadValue(od::value& value, std::string& target) {
    return JsonText::ReadString(value, target);
}
simdjson::error_code ReadValue(od::value& value, Exercise::ExerciseType& target) {
    // Any int is kept: an exercise of an unknown kind simply has no capabilities, which is
    // better than losing the exercise over one number.
    int number;
    if (auto error = JsonText::ReadInteger(value, number)) return error;
    target = static_cast<Exercise::ExerciseType>(number);
    return simdjson::SUCCESS;
}
simdjson::error_code ReadValue(od::value& value, std::vector<int>& target) {
    od::array array;
    if (auto error = value.get_array().get(array)) return error;
    target.clear();
    for (auto item : array) {
        od::value element;
        // NOLINTNEXTLINE(performance-move-const-arg): simdjson takes the result as an rvalue
        if (auto error = std::move(item).get(element)) return error;
        int parsed = 0;
        if (auto error = ReadValue(element, parsed)) return error;
        target.push_back(parsed);
    }
    return simdjson::SUCCESS;
}
// Tags: a null or empty entry names no tag and is dropped.
simdjson::error_code ReadValue(od::value& value, std::vector<std::string>& target) {
    od::array array;
    if (auto error = value.get_array().get(array)) return error;
    target.clear();
    for (auto item : array) {
        od::value element;
        // NOLINTNEXTLINE(performance-move-const-arg): simdjson takes the result as an rvalue
        if (auto error = std::move(item).get(element)) return error;
        bool isNull = false;
        if (element.is_null().get(isNull) == simdjson::SUCCESS && isNull) continue;
        std::string parsed;
        if (auto error = ReadValue(element, parsed)) return error;
        if (!parsed.empty()) target.push_back(std::move(parsed));
    }
    return simdjson::SUCCESS;
}

// Reads field number `index` of the record's field list.
template <typename Record, size_t... I>
simdjson_inline simdjson::error_code ReadFieldAt(Record& record, size_t index, od::value& value,
                                                 std::index_sequence<I...>) {
    simdjson::error_code result = simdjson::SUCCESS;
    ((I == index ? (result = ReadValue(value, record.*(std::get<I>(Fields<Record>::list).member)), 0) : 0),
     ...);
    return result;
}

// The index of `key` in the record's field list, FieldCount when it names no field.
template <typename Record> size_t FieldIndex(std::string_view key) {
    for (size_t i = 0; i < FieldCount<Record>; ++i)
        if (Keys<Record>[i] == key) return i;
    return FieldCount<Record>;
}

// Whether the field's raw key is the one at `expected` in the field list. Each comparison is
// against a constant, so it compiles to a few instructions instead of a memcmp call.
template <typename Record, size_t... I>
simdjson_inline bool IsExpectedKey(od::field& field, size_t expected, std::index_sequence<I...>) {
    bool equal = false;
    ((expected == I ? (equal = field.key().unsafe_is_equal(std::get<I>(Fields<Record>::list).key), 0) : 0),
     ...);
    return equal;
}

// Keys in any order, unescaped (a key written as "\u0069d" is "id"). `read` gets a bit for
// each field found. A known key given twice makes the record unreadable: which of the two
// values the user meant cannot be told.
template <typename Record>
simdjson::error_code ReadRecordAnyOrder(od::object& object, Record& record, uint32_t& read,
                                        RecordFailure& failure) {
    static_assert(FieldCount<Record> <= 32);
    size_t expected = 0; // the writer's order makes the next key almost always the expected one
    for (auto member : object) {
        od::field field;
        if (auto error = std::move(member).get(field)) return error;
        size_t index = FieldCount<Record>;
        // Our keys need no escapes, so a raw match is exact; only a key that differs from the
        // expected one (reordered, escaped or unknown) is unescaped and looked up.
        if (expected < FieldCount<Record> &&
            IsExpectedKey<Record>(field, expected, std::make_index_sequence<FieldCount<Record>>{})) {
            index = expected;
        } else {
            std::string_view key;
            if (auto error = field.unescaped_key().get(key)) return error;
            index = FieldIndex<Record>(key);
        }
        if (index == FieldCount<Record>) continue; // unknown key: its value is skipped
        const uint32_t bit = uint32_t{1} << index;
        if (read & bit) {
            failure.key = Keys<Record>[index];
            failure.reason = "given twice";
            return simdjson::INCORRECT_TYPE;
        }
        read |= bit;
        od::value fieldValue = field.value();
        if (auto error =
                ReadFieldAt(record, index, fieldValue, std::make_index_sequence<FieldCount<Record>>{})) {
            failure.key = Keys<Record>[index];
            return error;
        }
        expected = index + 1;
    }
    if (!(read & 1u)) {
        failure.reason = "it has no \"id\"";
        return simdjson::NO_SUCH_FIELD;
    }
    return simdjson::SUCCESS;
}

// One field of the written form: the key expected at position I, found in order, with a plain
// integer that fits its member. False when the record is not in that form (the general reader
// then reads it and names any fault), or when `result` failed. `written` grows by the length of
// the value's text; `end` is left past it.
template <typename Record, size_t I>
simdjson_inline bool ReadWrittenField(od::object& object, Record& record, RecordFailure& failure,
                                      simdjson::error_code& result, size_t& written, const char*& end) {
    // A constant key, so that matching it compiles to a few compares instead of a memcmp call.
    constexpr std::string_view key = std::get<I>(Fields<Record>::list).key;
    auto& member = record.*(std::get<I>(Fields<Record>::list).member);
    using Member = std::remove_reference_t<decltype(member)>;
    od::value fieldValue;
    result = object.find_field(key).get(fieldValue);
    // Unlikely, as they are: the compiler then keeps the fields' reads together on the fast path.
    if (result) [[unlikely]] {
        if (result == simdjson::NO_SUCH_FIELD)
            result = simdjson::SUCCESS;
        else
            failure.key = key;
        return false;
    }
    // The value's text up to the next comma or brace: two loads from the parser's index.
    const std::string_view token = fieldValue.raw_json_token();
    written += token.size();
    end = token.data() + token.size();
    int64_t number = 0;
    if (fieldValue.get_int64().get(number) != simdjson::SUCCESS) [[unlikely]]
        return false;
    if (number < std::numeric_limits<Member>::min() || number > std::numeric_limits<Member>::max())
        [[unlikely]]
        return false;
    member = static_cast<Member>(number);
    return true;
}

// Sessions, the long list, first try the written form: the record's keys found in order, each
// with a plain integer, and the record's text exactly as long as its keys and values take when
// written compactly. Then no key can be unknown or repeated: it would take room. Any other
// record (another writer, an older version, a hand edit), and every record of the short lists,
// is read by the reader above.
template <typename Record>
simdjson_inline simdjson::error_code ReadRecord(od::value& value, Record& record, uint32_t& read,
                                                RecordFailure& failure) {
    od::object object;
    if constexpr (AllIntegers<Record>) {
        const char* start = value.raw_json_token().data();
        if (auto error = value.get_object().get(object)) return error;
        simdjson::error_code result = simdjson::SUCCESS;
        size_t written = WrittenFrame<Record>;
        const char* end = nullptr;
        // Each field is inlined into the record loop: a call per field would cost about as much
        // as reading it.
        const bool found = [&]<size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
            return (ReadWrittenField<Record, I>(object, record, failure, result, written, end) && ...);
        }
        (std::make_index_sequence<FieldCount<Record>>{});
        if (result) return result;
        if (found && *end == '}' && static_cast<size_t>(end + 1 - start) == written) {
            read = (uint32_t{1} << FieldCount<Record>)-1;
            return simdjson::SUCCESS;
        }
        if (auto error = object.reset().error()) return error;
        record = Record{};
    } else {
        if (auto error = value.get_object().get(object)) return error;
    }
    return ReadRecordAnyOrder(object, record, read, failure);
}

// The FILETIME fields of a record (its only 64-bit integers), clamped to the years 1601 to
// 9999. Returns how many were changed, noting each.
template <typename Record, typename Note>
simdjson_inline size_t ClampTimes(Record& record, const Note& note) {
    size_t changed = 0;
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    if constexpr (std::is_same_v<std::remove_reference_t<decltype(record.*(field.member))>,
                                                 int64_t>) {
                        int64_t& time = record.*(field.member);
                        if (time < 0 || time > DateTime::MaxFileTime) {
                            note(field.key, time);
                            time = std::clamp<int64_t>(time, 0, DateTime::MaxFileTime);
                            ++changed;
                        }
                    }
                }(),
                ...);
        },
        Fields<Record>::list);
    return changed;
}

std::string RecordName(size_t index, const uint32_t read, int id) {
    std::string name = "record " + std::to_string(index);
    if (read & 1u) name += " (id " + std::to_string(id) + ")";
    return name;
}

// A first guess at the number of records in a text, to spare the record block most of its
// regrowth: sessions are written at about 130 bytes each. Other kinds are few.
template <typename Record> size_t ExpectedRecords(size_t textSize) {
    if constexpr (std::is_same_v<Record, Session>) return textSize / 128;
    return 0;
}

// Out of the record loop: only a record that cannot be read needs it.
[[gnu::noinline]] std::string FailureNote(size_t index, uint32_t read, int id, const RecordFailure& failure,
                                          simdjson::error_code error) {
    std::string note = RecordName(index, read, id);
    note.append(": ");
    if (!failure.key.empty()) note.append("\"").append(failure.key).append("\" ");
    note.append(failure.reason.data() ? std::string_view(failure.reason)
                                      : std::string_view(simdjson::error_message(error)));
    return note;
}

template <typename Record> void AddNote(ReadResult<Record>& result, std::string note) {
    if (result.notes.size() < ReadResult<Record>::MaxNotes) result.notes.push_back(std::move(note));
}

// Hot: GCC otherwise judges the later fields of the record loop cold and compares their keys
// with calls to memcmp, which cost about a tenth of a long history's load. `index` counts the
// records read so far, for the notes.
template <typename Record>
[[gnu::hot]] simdjson::error_code ReadRecordsInto(od::value& value, std::vector<Record>& records,
                                                  ReadResult<Record>& result, size_t& index) {
    od::array array;
    if (auto error = value.get_array().get(array)) return error;
    for (auto item : array) {
        od::value element;
        // NOLINTNEXTLINE(performance-move-const-arg): simdjson takes the result as an rvalue
        if (auto error = std::move(item).get(element)) return error;
        Record& record = records.emplace_back();
        uint32_t read = 0;
        RecordFailure failure;
        if (simdjson::error_code error = ReadRecord(element, record, read, failure)) {
            if (!failure.reason.data() && !ConcernsOneValue(error)) return error;
            AddNote(result, FailureNote(index, read, record.id, failure, error));
            ++result.skippedRecords;
            if (read & 1u) result.skippedIds.push_back(record.id);
            records.pop_back();
        } else {
            result.adjustedValues += ClampTimes(record, [&](std::string_view key, int64_t was) {
                AddNote(result, RecordName(index, read, record.id) + ": \"" + std::string(key) + "\" " +
                                    std::to_string(was) +
                                    " lies outside the years 1601 to 9999 and reads as the nearer end");
            });
        }
        ++index;
    }
    return simdjson::SUCCESS;
}

// One block holds every record; each shared_ptr aliases its element, so the records cost one
// allocation instead of one each, and any record stays valid while anyone holds it.
template <typename Record> void HandOut(std::vector<Record>&& records, DataContainer<Record>& container) {
    auto block = std::make_shared<std::vector<Record>>(std::move(records));
    container.data.clear();
    if constexpr (DataFileFormat::ReadsInPieces<Record>) {
        // Room for the day's new sessions: the first one saved then moves no list of a million
        // handles while the old one is still held.
        container.data.reserve(WithRoomToGrow(block->size()));
        // The long list: handles that share nothing, kept valid by the container's storage.
        for (Record& record : *block)
            container.data.emplace_back(std::shared_ptr<Record>(), &record);
        container.storage.push_back(std::move(block));
    } else {
        container.data.reserve(block->size());
        for (Record& record : *block)
            container.data.emplace_back(block, &record);
    }
}

template <typename Record>
simdjson::error_code ReadRecords(od::value& value, DataContainer<Record>& container,
                                 ReadResult<Record>& result, size_t textSize) {
    std::vector<Record> records;
    records.reserve(ExpectedRecords<Record>(textSize));
    size_t index = 0;
    if (auto error = ReadRecordsInto(value, records, result, index)) return error;
    HandOut(std::move(records), container);
    return simdjson::SUCCESS;
}

// Why the text is damaged, for the debug log: simdjson's description, or our own.
struct TextFailure {
    simdjson::error_code code = simdjson::SUCCESS;
    std::string_view where;       // "in \"data\"", or empty
    std::string_view description; // replaces simdjson's when set
};

template <typename Record>
TextFailure ReadContainer(od::document& document, DataContainer<Record>& container,
                          ReadResult<Record>& result, size_t textSize) {
    od::object root;
    if (auto error = document.get_object().get(root)) return {error, "", ""};
    bool stampRead = false, dataRead = false;
    for (auto member : root) {
        od::field field;
        if (auto error = std::move(member).get(field)) return {error, "", ""};
        std::string_view key;
        if (auto error = field.unescaped_key().get(key)) return {error, "", ""};
        od::value value = field.value();
        // A second stamp or list could only come from another writer, and which one holds the
        // user's records cannot be told: the text is damaged rather than half read.
        if (key == "lastSaveSinceEpoch") {
            if (stampRead) return {simdjson::TAPE_ERROR, "", "\"lastSaveSinceEpoch\" is given twice"};
            stampRead = true;
            if (auto error = ReadValue(value, container.lastSaveSinceEpoch)) {
                if (!ConcernsOneValue(error)) return {error, "in \"lastSaveSinceEpoch\"", ""};
                container.lastSaveSinceEpoch = 0;
                ++result.adjustedValues;
                AddNote(result, std::string("\"lastSaveSinceEpoch\" ") + simdjson::error_message(error) +
                                    "; it reads as 0");
            }
        } else if (key == "data") {
            if (dataRead) return {simdjson::TAPE_ERROR, "", "\"data\" is given twice"};
            dataRead = true;
            if (auto error = ReadRecords(value, container, result, textSize))
                return {error, "in \"data\"", ""};
        }
    }
    if (!JsonText::Reader::AtEnd(document)) return {simdjson::TRAILING_CONTENT, "", ""};
    return {};
}

// A long list is parsed a piece at a time. Parsed whole, the parser's index of the text takes
// about four bytes for each byte of it (hundreds of megabytes at a million sessions), and the
// parser keeps that room for the next file. Only the written form is read this way: the stamp
// first, the list last, nothing but a comma between two records. A piece is cut after a
// record's closing brace that is followed by ",{": were that inside a string or a nested value,
// the piece before it would not be a whole list and would fail to parse. Whatever does not read
// in pieces is read whole, which reads it the same way or says what is wrong with it.
constexpr size_t PieceSize = 512u << 10;
constexpr size_t PiecedTextSize = 16u << 20;
// A record longer than this is not of the written form.
constexpr size_t LongestPiece = 64u << 20;

} // namespace

namespace DataFileFormat {

template <typename Record> struct PieceState {
    std::string pending; // the text so far, then '[' and the records not read yet
    bool inList = false;
    bool failed = false;
    size_t expectedTextSize = 0;
    ReadResult<Record> result;
    DataContainer<Record> container;
    std::vector<Record> records;
    size_t index = 0;
    JsonText::Reader reader;

    // The records of pending's first `length` bytes, a whole list.
    bool ReadList(size_t length) {
        if (pending.capacity() < length + simdjson::SIMDJSON_PADDING)
            pending.reserve(length + simdjson::SIMDJSON_PADDING);
        od::document document;
        od::value list;
        return !reader.Start(std::string_view(pending.data(), length), pending.capacity(), document) &&
               !document.get_value().get(list) && !ReadRecordsInto(list, records, result, index) &&
               JsonText::Reader::AtEnd(document);
    }

    // Reads the stamp once the text reaches the list; false when it is not of the written form.
    bool ReadRoot() {
        constexpr std::string_view stampKey = "{\"lastSaveSinceEpoch\":";
        constexpr std::string_view listKey = ",\"data\":[";
        const size_t listAt = std::string_view(pending).substr(0, 128).find(listKey);
        if (listAt == std::string_view::npos) return pending.size() < 128;
        if (!pending.starts_with(stampKey)) return false;
        const size_t bodyAt = listAt + listKey.size();
        // The root with an empty list: the stamp, read as the whole text would read it.
        const std::string root = pending.substr(0, bodyAt) + "]}";
        JsonText::Reader rootReader;
        od::document document;
        if (rootReader.Start(root, root.size(), document) ||
            ReadContainer(document, container, result, 0).code)
            return false;
        pending.erase(0, bodyAt - 1); // keeps the list's opening bracket
        inList = true;
        records.reserve(ExpectedRecords<Record>(expectedTextSize));
        return true;
    }

    // Reads the whole records in pending, keeping the last one (which may go on in the next piece).
    bool ReadWholeRecords() {
        const size_t cut = pending.rfind("},{");
        if (cut == std::string::npos) return pending.size() <= LongestPiece;
        pending[cut + 1] = ']';
        if (!ReadList(cut + 2)) return false;
        pending.erase(1, cut + 1);
        return true;
    }

    bool Take(std::string_view piece, bool lineEnds) {
        if (failed) return false;
        pending.append(piece);
        if (!inList && !ReadRoot()) return !(failed = true);
        if (inList && pending.size() >= PieceSize && !ReadWholeRecords()) return !(failed = true);
        if (lineEnds) {
            // What is left: the last records and the end of the list and the root.
            if (!inList || !pending.ends_with("]}")) return !(failed = true);
            pending.pop_back();
            if (!ReadList(pending.size())) return !(failed = true);
            HandOut(std::move(records), container);
            result.container = std::move(container);
        }
        return true;
    }
};

template <typename Record>
PieceReader<Record>::PieceReader(size_t expectedTextSize) : state_(std::make_unique<PieceState<Record>>()) {
    state_->expectedTextSize = expectedTextSize;
}
template <typename Record> PieceReader<Record>::~PieceReader() = default;

template <typename Record> bool PieceReader<Record>::Take(std::string_view piece, bool lineEnds) {
    return state_->Take(piece, lineEnds);
}

template <typename Record> std::optional<ReadResult<Record>> PieceReader<Record>::Finish() {
    if (state_->failed || !state_->result.container) return std::nullopt;
    return std::move(state_->result);
}

} // namespace DataFileFormat

namespace {

template <typename Record> std::optional<ReadResult<Record>> ReadInPieces(std::string_view json) {
    DataFileFormat::PieceReader<Record> reader(json.size());
    for (size_t at = 0; at < json.size(); at += PieceSize) {
        const std::string_view piece = json.substr(at, PieceSize);
        if (!reader.Take(piece, at + piece.size() == json.size())) return std::nullopt;
    }
    return reader.Finish();
}

} // namespace

namespace DataFileFormat {

template <typename Record> void SerializeTo(const DataContainer<Record>& container, std::string& text) {
    WriteContainer(container.lastSaveSinceEpoch, container.data, text);
}

template <typename Record>
void SerializeTo(double lastSaveSinceEpoch, const std::vector<Record>& records, std::string& text) {
    WriteContainer(lastSaveSinceEpoch, records, text);
}

template <typename Record>
void SerializeTo(double lastSaveSinceEpoch, const DataContainer<Record>& container, std::string& text) {
    WriteContainer(lastSaveSinceEpoch, container.data, text);
}

template <typename Record>
bool WriteLineInPieces(double lastSaveSinceEpoch, const std::vector<Record>& records, std::string& buffer,
                       size_t pieceSize, const PiecePut& put) {
    return WriteContainerInPieces(lastSaveSinceEpoch, records, buffer, pieceSize, put);
}

template <typename Record>
bool WriteLineInPieces(double lastSaveSinceEpoch, const DataContainer<Record>& container, std::string& buffer,
                       size_t pieceSize, const PiecePut& put) {
    return WriteContainerInPieces(lastSaveSinceEpoch, container.data, buffer, pieceSize, put);
}

template <typename Record> std::string Serialize(const DataContainer<Record>& container) {
    std::string out;
    SerializeTo(container, out);
    return out;
}

template <typename Record> ReadResult<Record> Read(std::string_view json, size_t readable) {
    if constexpr (AllIntegers<Record>) {
        if (json.size() > PiecedTextSize)
            if (auto read = ReadInPieces<Record>(json)) return std::move(*read);
    }
    ReadResult<Record> result;
    JsonText::Reader reader;
    od::document document;
    DataContainer<Record> container;
    TextFailure failure{reader.Start(json, readable, document), "", ""};
    if (!failure.code) failure = ReadContainer(document, container, result, json.size());
    if (failure.code) {
        result.error = failure.description.empty() ? simdjson::error_message(failure.code)
                                                   : std::string(failure.description);
        if (!failure.where.empty()) result.error += " (" + std::string(failure.where) + ")";
        result.skippedRecords = 0;
        result.adjustedValues = 0;
        result.skippedIds.clear();
        result.notes.clear();
        return result;
    }
    result.container = std::move(container);
    return result;
}

template <typename Record>
std::optional<DataContainer<Record>> Parse(std::string_view json, std::string& error) {
    ReadResult<Record> result = Read<Record>(json, json.size());
    if (result.IsWhole()) return std::move(result.container);
    error = result.container ? result.notes.front() : result.error;
    return std::nullopt;
}

std::string_view FirstLine(std::string_view text) {
    return FirstLineOf(text);
}

#define BL_DATA_FILE_FORMAT_FOR(Record)                                                                      \
    template std::string Serialize(const DataContainer<Record>&);                                            \
    template void SerializeTo(const DataContainer<Record>&, std::string&);                                   \
    template void SerializeTo(double, const std::vector<Record>&, std::string&);                             \
    template void SerializeTo(double, const DataContainer<Record>&, std::string&);                           \
    template bool WriteLineInPieces(double, const std::vector<Record>&, std::string&, size_t,                \
                                    const PiecePut&);                                                        \
    template bool WriteLineInPieces(double, const DataContainer<Record>&, std::string&, size_t,              \
                                    const PiecePut&);                                                        \
    template ReadResult<Record> Read(std::string_view, size_t);                                              \
    template std::optional<DataContainer<Record>> Parse(std::string_view, std::string&);
BL_DATA_FILE_FORMAT_FOR(Exercise)
BL_DATA_FILE_FORMAT_FOR(SavedExerciseSet)
BL_DATA_FILE_FORMAT_FOR(Routine)
BL_DATA_FILE_FORMAT_FOR(Session)
#undef BL_DATA_FILE_FORMAT_FOR
template class PieceReader<Session>;

} // namespace DataFileFormat
