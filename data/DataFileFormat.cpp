#include "data/DataFileFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include <simdjson.h>

#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "platform/FileSystem.h"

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
        F("breakTime", &SavedExerciseSet::breakTime));
};

template <> struct Fields<Routine> {
    static constexpr auto list =
        std::make_tuple(F<Routine, int>("id", &Routine::id), F<Routine, std::string>("name", &Routine::name),
                        F<Routine, std::vector<int>>("exerciseIds", &Routine::exerciseIds),
                        F("lastDoneSerializable", &Routine::lastDoneSerializable));
};

template <> struct Fields<Session> {
    static constexpr auto list =
        std::make_tuple(F("id", &Session::id), F("exerciseId", &Session::exerciseId),
                        F("startTimeSerializable", &Session::startTimeSerializable),
                        F("endTimeSerializable", &Session::endTimeSerializable),
                        F("repetitions", &Session::repetitions), F("amount", &Session::amount));
};

// ---- Writing ------------------------------------------------------------------------------

// Appends to a string through a cursor: a long history is tens of thousands of small pieces,
// and std::string's append checks and bookkeeping per piece cost more than the copying.
class Sink {
  public:
    explicit Sink(std::string& text) : text_(text), size_(text.size()) {}
    ~Sink() { text_.resize(size_); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    char* Room(size_t bytes) {
        if (text_.size() - size_ < bytes) text_.resize(std::max(text_.size() * 2, size_ + bytes + 4096));
        return text_.data() + size_;
    }
    void Advance(size_t bytes) { size_ += bytes; }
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

void WriteEscaped(Sink& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.Put('"');
    size_t plainStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.Put(text.substr(plainStart, i - plainStart));
        plainStart = i + 1;
        switch (c) {
        case '"':
            out.Put("\\\"");
            break;
        case '\\':
            out.Put("\\\\");
            break;
        case '\n':
            out.Put("\\n");
            break;
        case '\r':
            out.Put("\\r");
            break;
        case '\t':
            out.Put("\\t");
            break;
        default:
            out.Put("\\u00");
            out.Put(hex[c >> 4]);
            out.Put(hex[c & 0xF]);
        }
    }
    out.Put(text.substr(plainStart));
    out.Put('"');
}

// Replaces every byte that is not part of a valid UTF-8 sequence by U+FFFD. A stored name must
// never make the file unreadable at the next start.
std::string RepairUtf8(std::string_view text) {
    std::string repaired;
    repaired.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length > 1 && i + length <= text.size() && simdjson::validate_utf8(text.data() + i, length)) {
            repaired.append(text.substr(i, length));
            i += length;
        } else if (length == 1) {
            repaired.push_back(static_cast<char>(c));
            ++i;
        } else {
            repaired.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return repaired;
}

void WriteString(Sink& out, std::string_view text) {
    if (simdjson::validate_utf8(text.data(), text.size())) {
        WriteEscaped(out, text);
    } else {
        WriteEscaped(out, RepairUtf8(text));
    }
}

template <typename Number> void WriteNumber(Sink& out, Number value) {
    if constexpr (std::is_floating_point_v<Number>) {
        // JSON has no form for these; 0 keeps the file readable.
        if (!std::isfinite(value)) value = 0;
    }
    char* room = out.Room(32);
    out.Advance(static_cast<size_t>(std::to_chars(room, room + 32, value).ptr - room));
}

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

template <typename Record> void WriteRecord(Sink& out, const Record& record) {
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

// ---- Reading ------------------------------------------------------------------------------

// Where a value went wrong, for the debug log.
struct ReadFailure {
    simdjson::error_code code = simdjson::SUCCESS;
    std::string_view key; // the field whose value was wrong; empty outside a record
    size_t record = 0;    // index of the record in `data`
    bool inRecord = false;
};

// A JSON number that must denote a whole number in [low, high].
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
    od::number number;
    if (auto error = value.get_number().get(number)) return error;
    switch (number.get_number_type()) {
    case od::number_type::signed_integer: {
        const int64_t v = number.get_int64();
        if (v < low || v > high) return simdjson::NUMBER_OUT_OF_RANGE;
        target = static_cast<Integer>(v);
        return simdjson::SUCCESS;
    }
    case od::number_type::unsigned_integer: {
        const uint64_t v = number.get_uint64();
        if (v > static_cast<uint64_t>(high)) return simdjson::NUMBER_OUT_OF_RANGE;
        target = static_cast<Integer>(v);
        return simdjson::SUCCESS;
    }
    case od::number_type::floating_point_number: {
        const double v = number.get_double();
        // -low is a power of two and so exact as a double; every whole double below it fits.
        if (!(v == std::floor(v)) || v < static_cast<double>(low) || v >= -static_cast<double>(low) ||
            v > static_cast<double>(high))
            return simdjson::NUMBER_OUT_OF_RANGE;
        target = static_cast<Integer>(v);
        return simdjson::SUCCESS;
    }
    }
    return simdjson::INCORRECT_TYPE;
}

simdjson_inline simdjson::error_code ReadValue(od::value& value, int& target) {
    return ReadInteger(value, target);
}
simdjson_inline simdjson::error_code ReadValue(od::value& value, int64_t& target) {
    return ReadInteger(value, target);
}
simdjson::error_code ReadValue(od::value& value, double& target) {
    return value.get_double().get(target);
}
simdjson::error_code ReadValue(od::value& value, float& target) {
    // Rounding the decimal text to a double and then to a float can, rarely, land on a
    // different float than rounding it once; the shortest form the writer produces must come
    // back bit for bit, so the text itself is rounded to float.
    std::string_view token = value.raw_json_token();
    double checked;
    if (auto error = value.get_double().get(checked)) return error; // also checks the JSON form
    while (!token.empty() &&
           (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    float parsed = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
    if (ec == std::errc::result_out_of_range) {
        if (std::fabs(checked) > static_cast<double>(std::numeric_limits<float>::max()))
            return simdjson::NUMBER_OUT_OF_RANGE;
        parsed = static_cast<float>(checked); // below float's smallest: flushes towards 0
    } else if (ec != std::errc{} || end != token.data() + token.size()) {
        return simdjson::NUMBER_ERROR;
    }
    target = parsed;
    return simdjson::SUCCESS;
}
simdjson::error_code ReadValue(od::value& value, bool& target) {
    return value.get_bool().get(target);
}
simdjson::error_code ReadValue(od::value& value, std::string& target) {
    std::string_view text;
    if (auto error = value.get_string().get(text)) return error;
    target.assign(text);
    return simdjson::SUCCESS;
}
simdjson::error_code ReadValue(od::value& value, Exercise::ExerciseType& target) {
    // Any int is kept: an exercise of an unknown kind simply has no capabilities, which is
    // better than losing the whole exercises file over one number.
    int number;
    if (auto error = ReadInteger(value, number)) return error;
    target = static_cast<Exercise::ExerciseType>(number);
    return simdjson::SUCCESS;
}
template <typename Element> simdjson::error_code ReadValue(od::value& value, std::vector<Element>& target) {
    od::array array;
    if (auto error = value.get_array().get(array)) return error;
    target.clear();
    for (auto item : array) {
        od::value element;
        if (auto error = std::move(item).get(element)) return error;
        Element parsed{};
        if (auto error = ReadValue(element, parsed)) return error;
        target.push_back(std::move(parsed));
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

template <typename Record> constexpr size_t FieldCount = std::tuple_size_v<decltype(Fields<Record>::list)>;

template <typename Record, size_t... I> constexpr auto KeysOf(std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{std::get<I>(Fields<Record>::list).key...};
}
template <typename Record>
constexpr auto Keys = KeysOf<Record>(std::make_index_sequence<FieldCount<Record>>{});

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

// Any order, keys unescaped (a key written as "\u0069d" is "id"), duplicates: the last wins.
template <typename Record>
simdjson::error_code ReadRecordAnyOrder(od::object& object, Record& record, ReadFailure& failure) {
    size_t expected = 0; // the writer's order makes the next key almost always the expected one
    for (auto member : object) {
        od::field field;
        if (auto error = std::move(member).get(field)) return error;
        size_t index = FieldCount<Record>;
        // Our keys need no escapes, so a raw match is exact; only a key that differs from the
        // expected one (reordered, escaped or unknown) is unescaped and looked up.
        if (IsExpectedKey<Record>(field, expected, std::make_index_sequence<FieldCount<Record>>{})) {
            index = expected;
        } else {
            std::string_view key;
            if (auto error = field.unescaped_key().get(key)) return error;
            index = FieldIndex<Record>(key);
        }
        if (index == FieldCount<Record>) continue; // unknown key: its value is skipped
        od::value fieldValue = field.value();
        if (auto error =
                ReadFieldAt(record, index, fieldValue, std::make_index_sequence<FieldCount<Record>>{})) {
            failure.key = Keys<Record>[index];
            return error;
        }
        expected = index + 1;
    }
    return simdjson::SUCCESS;
}

// The first pass expects the written order, where each key is found at the iterator's
// position. A record with a key missing or out of order (another writer, an older version, a
// hand edit) is read again from its start by the lenient reader above.
template <typename Record>
simdjson_inline simdjson::error_code ReadRecord(od::value& value, Record& record, ReadFailure& failure) {
    od::object object;
    if (auto error = value.get_object().get(object)) return error;
    simdjson::error_code result = simdjson::SUCCESS;
    bool missing = false;
    auto readField = [&]<size_t I>(std::integral_constant<size_t, I>) {
        if (result || missing) return;
        // A constant key, so that matching it compiles to a few compares instead of a memcmp call.
        constexpr std::string_view key = std::get<I>(Fields<Record>::list).key;
        od::value fieldValue;
        simdjson::error_code found = object.find_field(key).get(fieldValue);
        if (found == simdjson::NO_SUCH_FIELD) {
            missing = true;
            return;
        }
        if (!found) found = ReadValue(fieldValue, record.*(std::get<I>(Fields<Record>::list).member));
        if (found) {
            failure.key = key;
            result = found;
        }
    };
    [&]<size_t... I>(std::index_sequence<I...>) {
        (readField(std::integral_constant<size_t, I>{}), ...);
    }
    (std::make_index_sequence<FieldCount<Record>>{});
    if (!result && missing) {
        if (auto error = object.reset().error()) return error;
        record = Record{};
        return ReadRecordAnyOrder(object, record, failure);
    }
    return result;
}

// A first guess at the number of records in a text, to spare the record block most of its
// regrowth: sessions are written at about 130 bytes each. Other kinds are few.
template <typename Record> size_t ExpectedRecords(size_t textSize) {
    if constexpr (std::is_same_v<Record, Session>) return textSize / 128;
    return 0;
}

template <typename Record>
simdjson::error_code ReadRecords(od::value& value, DataContainer<Record>& container, ReadFailure& failure,
                                 size_t textSize) {
    od::array array;
    if (auto error = value.get_array().get(array)) return error;
    // One block holds every record; each shared_ptr aliases its element, so the records cost
    // one allocation instead of one each, and any record stays valid while anyone holds it.
    std::vector<Record> records;
    records.reserve(ExpectedRecords<Record>(textSize));
    for (auto item : array) {
        od::value element;
        if (auto error = std::move(item).get(element)) return error;
        failure.inRecord = true;
        failure.record = records.size();
        Record& record = records.emplace_back();
        if (auto error = ReadRecord(element, record, failure)) return error;
        failure.inRecord = false;
    }
    auto block = std::make_shared<std::vector<Record>>(std::move(records));
    container.data.clear();
    container.data.reserve(block->size());
    for (Record& record : *block)
        container.data.emplace_back(block, &record);
    return simdjson::SUCCESS;
}

template <typename Record>
simdjson::error_code ReadContainer(od::document& document, DataContainer<Record>& container,
                                   ReadFailure& failure, size_t textSize) {
    od::object root;
    if (auto error = document.get_object().get(root)) return error;
    for (auto member : root) {
        od::field field;
        if (auto error = std::move(member).get(field)) return error;
        std::string_view key;
        if (auto error = field.unescaped_key().get(key)) return error;
        od::value value = field.value();
        if (key == "lastSaveSinceEpoch") {
            if (auto error = ReadValue(value, container.lastSaveSinceEpoch)) {
                failure.key = "lastSaveSinceEpoch";
                return error;
            }
        } else if (key == "data") {
            if (auto error = ReadRecords(value, container, failure, textSize)) return error;
        }
    }
    // Anything after the root object (a second document, NUL bytes) makes the line damaged.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) return simdjson::TRAILING_CONTENT;
    return simdjson::SUCCESS;
}

std::string Describe(const ReadFailure& failure) {
    std::string text = simdjson::error_message(failure.code);
    if (failure.inRecord) text += " (record " + std::to_string(failure.record) + ")";
    if (!failure.key.empty()) text += " in \"" + std::string(failure.key) + "\"";
    return text;
}

// The parser keeps its buffers between files, so reloading a long history does not pay for
// fresh memory each time.
od::parser& ThreadParser() {
    thread_local od::parser parser;
    return parser;
}

template <typename Record>
std::optional<DataContainer<Record>> ParseWithRoom(std::string_view json, size_t readable,
                                                   std::string& error) {
    static_assert(FileSystem::ReadSlack >= simdjson::SIMDJSON_PADDING);
    std::optional<simdjson::padded_string> copy;
    if (readable < json.size() + simdjson::SIMDJSON_PADDING) {
        copy.emplace(json);
        json = *copy;
        readable = copy->size() + simdjson::SIMDJSON_PADDING;
    }
    od::document document;
    DataContainer<Record> container;
    ReadFailure failure;
    failure.code = ThreadParser().iterate(json, readable).get(document);
    if (!failure.code) failure.code = ReadContainer(document, container, failure, json.size());
    if (failure.code) {
        error = Describe(failure);
        return std::nullopt;
    }
    return container;
}

} // namespace

namespace DataFileFormat {

template <typename Record> void SerializeTo(const DataContainer<Record>& container, std::string& text) {
    // Sessions take about 130 bytes each; one growth up front instead of many on the way.
    text.reserve(text.size() + 136 * container.data.size() + 64);
    Sink out(text);
    out.Put("{\"lastSaveSinceEpoch\":");
    WriteNumber(out, container.lastSaveSinceEpoch);
    out.Put(",\"data\":[");
    for (size_t i = 0; i < container.data.size(); ++i) {
        if (i) out.Put(',');
        WriteRecord(out, *container.data[i]);
    }
    out.Put("]}");
}

template <typename Record> std::string Serialize(const DataContainer<Record>& container) {
    std::string out;
    SerializeTo(container, out);
    return out;
}

template <typename Record>
std::optional<DataContainer<Record>> Parse(std::string_view json, std::string& error) {
    return ParseWithRoom<Record>(json, json.size(), error);
}

template <typename Record>
std::optional<DataContainer<Record>> Parse(std::string_view json, size_t readable, std::string& error) {
    return ParseWithRoom<Record>(json, readable, error);
}

std::string_view FirstLine(std::string_view text) {
    return FirstLineOf(text);
}

template std::string Serialize(const DataContainer<Exercise>&);
template std::string Serialize(const DataContainer<SavedExerciseSet>&);
template std::string Serialize(const DataContainer<Routine>&);
template std::string Serialize(const DataContainer<Session>&);
template void SerializeTo(const DataContainer<Exercise>&, std::string&);
template void SerializeTo(const DataContainer<SavedExerciseSet>&, std::string&);
template void SerializeTo(const DataContainer<Routine>&, std::string&);
template void SerializeTo(const DataContainer<Session>&, std::string&);
template std::optional<DataContainer<Exercise>> Parse(std::string_view, std::string&);
template std::optional<DataContainer<SavedExerciseSet>> Parse(std::string_view, std::string&);
template std::optional<DataContainer<Routine>> Parse(std::string_view, std::string&);
template std::optional<DataContainer<Session>> Parse(std::string_view, std::string&);
template std::optional<DataContainer<Exercise>> Parse(std::string_view, size_t, std::string&);
template std::optional<DataContainer<SavedExerciseSet>> Parse(std::string_view, size_t, std::string&);
template std::optional<DataContainer<Routine>> Parse(std::string_view, size_t, std::string&);
template std::optional<DataContainer<Session>> Parse(std::string_view, size_t, std::string&);

} // namespace DataFileFormat
