/*
 * Holds int, float and string preferences in one in-memory map and mirrors it to disk as a single
 * line of JSON. The constructor loads the file once; from then on getters read only the map, while
 * a set or delete that changes it rewrites the whole file straight away. Entries are grouped into
 * one JSON section per type, and the section decides the type when they are read back. If loading
 * leaves something in the file that the map does not hold, keepOldFile_ makes the next save move
 * that file aside first. Read, parse and write failures end in the debug log.
 */
#include "platform/FilePreferenceStore.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <simdjson.h>

#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/WallClock.h"

namespace od = simdjson::ondemand;

namespace {

// Bytes from 0x80 up pass through unchanged, so the text must already be valid UTF-8; Serialize
// runs keys and string values through ValidUtf8 first.
void WriteString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : text) {
        // Plain char may be signed: byte 0xC3 would then be negative and wrongly pass the
        // control-character test below.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20) {
            out.append("\\u00");
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
}

// Keys and texts come from the app itself; a byte sequence that is not UTF-8 would make the
// file unreadable, so such bytes become U+FFFD.
std::string ValidUtf8(std::string_view text) {
    if (simdjson::validate_utf8(text.data(), text.size())) return std::string(text);
    std::string repaired;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xE2 >> 4 is 0xE, so 3 bytes. A continuation
        // byte such as 0x80 matches nothing and gives 0.
        const size_t length = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xE  ? 3
                              : (c >> 3) == 0x1E ? 4
                                                 : 0;
        if (length && i + length <= text.size() && simdjson::validate_utf8(text.data() + i, length)) {
            repaired.append(text.substr(i, length));
            i += length;
        } else {
            // Steps one byte only, so good text after a bad lead byte survives: 0xC3 followed by
            // "A" becomes U+FFFD and then "A".
            repaired.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return repaired;
}

// Reads as 64 bits first, so 2147483648 is reported as out of range instead of wrapping. The
// target is written only on success.
simdjson::error_code ReadInt(od::value& value, int& target) {
    int64_t v;
    if (auto error = value.get_int64().get(v)) return error;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return simdjson::NUMBER_OUT_OF_RANGE;
    target = static_cast<int>(v);
    return simdjson::SUCCESS;
}

// The float written in shortest form, read back bit for bit; null stands for a value JSON
// cannot hold (NaN, infinity), which reads back as no value.
simdjson::error_code ReadFloat(od::value& value, std::optional<float>& target) {
    bool isNull = false;
    if (value.is_null().get(isNull) == simdjson::SUCCESS && isNull) {
        target.reset();
        return simdjson::SUCCESS;
    }
    std::string_view token = value.raw_json_token();
    // Holds the token to JSON's number grammar, which from_chars does not enforce (it takes "01").
    // The double itself serves only for the range decision below.
    double checked;
    if (auto error = value.get_double().get(checked)) return error;
    // The raw token can include whitespace up to the next token, which the end check after
    // from_chars would reject.
    while (!token.empty() &&
           (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    float parsed = 0;
    // Parsing straight to float avoids rounding twice, first to double and then to float.
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
    // from_chars reports too large and too small alike. 1e39 exceeds the largest float and fails;
    // 1e-50 is merely tiny and becomes 0.
    if (ec == std::errc::result_out_of_range) {
        if (std::fabs(checked) > static_cast<double>(std::numeric_limits<float>::max()))
            return simdjson::NUMBER_OUT_OF_RANGE;
        parsed = static_cast<float>(checked);
    } else if (ec != std::errc{} || end != token.data() + token.size()) {
        return simdjson::NUMBER_ERROR;
    }
    target = parsed;
    return simdjson::SUCCESS;
}

enum class Section { Int, Float, String };

// Entries go into the map as they are read, so a failure midway leaves the earlier ones there for
// Parse to clear. All sections share the map: a key that appears again replaces its earlier value,
// whatever its type.
simdjson::error_code ReadSection(od::value& sectionValue, Section section,
                                 std::map<std::string, FilePreferenceStore::Value>& values) {
    od::object object;
    if (auto error = sectionValue.get_object().get(object)) return error;
    for (auto member : object) {
        od::field field;
        if (auto error = std::move(member).get(field)) return error;
        std::string_view keyView;
        if (auto error = field.unescaped_key().get(keyView)) return error;
        std::string key(keyView);
        od::value value = field.value();
        switch (section) {
        case Section::Int: {
            int v;
            if (auto error = ReadInt(value, v)) return error;
            values[key] = v;
            break;
        }
        case Section::Float: {
            std::optional<float> v;
            if (auto error = ReadFloat(value, v)) return error;
            // A null adds no entry, so GetFloat later falls back to the caller's default.
            if (v) values[key] = *v;
            break;
        }
        case Section::String: {
            std::string_view v;
            if (auto error = value.get_string().get(v)) return error;
            values[key] = std::string(v);
            break;
        }
        }
    }
    return simdjson::SUCCESS;
}

} // namespace

std::string FilePreferenceStore::Serialize(const std::map<std::string, Value>& values) {
    std::string out = "{";
    // The position here is compared with the variant's index, so the names must stay in the order
    // of Value's alternatives.
    const char* const names[] = {"int", "float", "string"};
    for (size_t section = 0; section < 3; ++section) {
        if (section) out.push_back(',');
        WriteString(out, names[section]);
        out.append(":{");
        bool first = true;
        for (const auto& [key, value] : values) {
            if (value.index() != section) continue;
            if (!first) out.push_back(',');
            first = false;
            WriteString(out, ValidUtf8(key));
            out.push_back(':');
            // Large enough that to_chars cannot fail: an int takes at most 11 characters
            // (-2147483648) and a shortest-form float fewer than 20.
            char buffer[32];
            if (const int* i = std::get_if<int>(&value)) {
                out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, *i).ptr);
            } else if (const float* f = std::get_if<float>(&value)) {
                if (std::isfinite(*f)) {
                    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, *f).ptr);
                } else {
                    out.append("null");
                }
            } else {
                WriteString(out, ValidUtf8(std::get<std::string>(value)));
            }
        }
        out.push_back('}');
    }
    out.push_back('}');
    return out;
}

// All or nothing: on failure the map is empty and `error` is set. The on-demand parser meets
// errors only as the walk reaches them, possibly after entries were added, hence the second clear.
bool FilePreferenceStore::Parse(std::string_view text, std::map<std::string, Value>& values,
                                std::string& error) {
    values.clear();
    // simdjson may read a little past the end of its input, so it gets a padded copy.
    simdjson::padded_string padded(text);
    od::parser parser;
    od::document document;
    simdjson::error_code code = parser.iterate(padded).get(document);
    od::object root;
    if (!code) code = document.get_object().get(root);
    if (!code) {
        for (auto member : root) {
            od::field field;
            if ((code = std::move(member).get(field))) break;
            std::string_view key;
            if ((code = field.unescaped_key().get(key))) break;
            od::value value = field.value();
            // Unknown sections are skipped, so a later version can add kinds of values.
            if (key == "int")
                code = ReadSection(value, Section::Int, values);
            else if (key == "float")
                code = ReadSection(value, Section::Float, values);
            else if (key == "string")
                code = ReadSection(value, Section::String, values);
            if (code) break;
        }
    }
    // Once the root object is consumed, the location is out of bounds only if nothing follows it;
    // text such as {} x is refused here.
    if (!code && document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        code = simdjson::TRAILING_CONTENT;
    if (code) {
        values.clear();
        error = simdjson::error_message(code);
        return false;
    }
    return true;
}

// The file system and the log are held by reference and must outlive the store.
FilePreferenceStore::FilePreferenceStore(FileSystem& fileSystem, std::string dataFolder, DebugLog& log,
                                         const WallClock& clock)
    : fileSystem_(fileSystem), dataFolder_(std::move(dataFolder)), log_(log), clock_(clock) {
    Load();
}

void FilePreferenceStore::Load() {
    const std::string path = dataFolder_ + "/" + FileName;
    if (!fileSystem_.Exists(path)) return;
    std::string contents;
    if (IoResult read = fileSystem_.ReadFile(path, contents); !read) {
        log_.LogError("Unable to read preferences: " + read.error);
        // The contents are unknown rather than absent, so the next save must not simply overwrite
        // them.
        keepOldFile_ = true;
        return;
    }
    const std::string_view line = FirstLineOf(contents);
    // FirstLineOf returns a view into `contents`, so the pointers can be subtracted. With a
    // byte-order mark and "{}", the line starts at 3 and the rest at 5.
    const std::string_view rest =
        std::string_view(contents).substr(static_cast<size_t>(line.data() + line.size() - contents.data()));
    // Set even when the first line parses well, since a save writes back only what came from that
    // line.
    if (HoldsContent(rest)) keepOldFile_ = true;
    if (line.empty()) return;
    std::string error;
    if (!Parse(line, values_, error)) {
        log_.LogError("Unable to parse preferences " + path + ": " + error +
                      " (the file will be kept beside the next save)");
        keepOldFile_ = true;
    }
}

// The old file is moved aside before the new one is written. If the move fails, nothing is written
// and keepOldFile_ stays set, so the next save tries again; the change itself remains in memory.
void FilePreferenceStore::Save() {
    if (keepOldFile_ && fileSystem_.Exists(dataFolder_ + "/" + FileName)) {
        std::string keptPath;
        if (IoResult kept = KeepAsDamaged(fileSystem_, dataFolder_, FileName, clock_.UtcNowTicks(), keptPath);
            !kept) {
            log_.LogError("Unable to keep the damaged preferences file, so it was not replaced: " +
                          kept.error);
            return;
        }
        log_.LogWarning("Kept the damaged file as " + keptPath);
    }
    keepOldFile_ = false;
    // A failed write is only logged. The map keeps the new value, and the next change writes
    // everything again.
    if (IoResult written = WriteFileAtomically(fileSystem_, dataFolder_, FileName, Serialize(values_) + "\n");
        !written)
        log_.LogError("Unable to save preferences: " + written.error);
}

void FilePreferenceStore::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Variants are equal only when type and value both match, so replacing int 1 with float 1
    // counts as a change.
    if (it != values_.end() && it->second == value) return; // nothing changed, nothing to write
    values_[key] = std::move(value);
    Save();
}

// No conversion between types: a key stored as float 2 gives the default here, just like a missing
// key. The other getters follow the same rule.
int FilePreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    const int* value = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float FilePreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    const float* value = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string FilePreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    const std::string* value = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

// The argument's type picks the variant alternative, and with it the JSON section the value is
// saved in.
void FilePreferenceStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void FilePreferenceStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void FilePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}
// True for a value of any type, so a getter for another type can still return its default.
bool FilePreferenceStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void FilePreferenceStore::DeleteKey(const std::string& key) {
    // erase returns how many entries it removed, so deleting an unknown key does not touch the
    // disk.
    if (values_.erase(key)) Save();
}
