/*
 * Keeps typed preferences in a sorted map in memory and mirrors them to one JSON line on disk. The
 * constructor loads that line through DurableFile and Parse; from then on getters answer from the
 * map alone, and a setter or delete that changes the map writes the whole of it again through
 * Serialize. Parse hands each known section to ReadSection, which fills the one map shared by all
 * sections. A line that fails to parse leaves the map empty and marks the file to be kept aside
 * before the next save replaces it.
 */
#include "data/FilePreferenceStore.h"

#include <cmath>
#include <optional>

#include <simdjson.h>

#include "platform/DebugLog.h"
#include "platform/JsonText.h"

namespace od = simdjson::ondemand;

namespace {

// null stands for a value JSON cannot hold (NaN, infinity), which reads back as no value.
simdjson::error_code ReadFloat(od::value& value, std::optional<float>& target) {
    bool isNull = false;
    // An error from the null test is not returned here: the value goes on to the number read
    // below, which reports what is wrong with it.
    if (value.is_null().get(isNull) == simdjson::SUCCESS && isNull) {
        target.reset();
        return simdjson::SUCCESS;
    }
    float parsed;
    if (auto error = JsonText::ReadFloat(value, parsed)) return error;
    target = parsed;
    return simdjson::SUCCESS;
}

enum class Section { Int, Float, String };

// Stops at the first member of the wrong type, leaving the members before it in the map; Parse
// clears them. The map is shared by the sections, so a key found in two of them ends with the
// value and type read last.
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
            if (auto error = JsonText::ReadInteger(value, v)) return error;
            values[key] = v;
            break;
        }
        case Section::Float: {
            std::optional<float> v;
            if (auto error = ReadFloat(value, v)) return error;
            // A null leaves the map untouched instead of storing a zero, so a getter can still
            // give its caller's default.
            if (v) values[key] = *v;
            break;
        }
        case Section::String: {
            std::string v;
            if (auto error = JsonText::ReadString(value, v)) return error;
            values[key] = std::move(v);
            break;
        }
        }
    }
    return simdjson::SUCCESS;
}

} // namespace

std::string FilePreferenceStore::Serialize(const std::map<std::string, Value>& values) {
    std::string text;
    {
        // The inner block ends the sink's life before the text is returned.
        JsonText::Sink out(text);
        out.Put('{');
        const char* const names[] = {"int", "float", "string"};
        // One pass over the map per section. The names must stand in the order of the variant's
        // alternatives, because the section number is compared with the value's index. With a = 1
        // and b = "x" the result is {"int":{"a":1},"float":{},"string":{"b":"x"}}.
        for (size_t section = 0; section < 3; ++section) {
            if (section) out.Put(',');
            JsonText::WriteString(out, names[section]);
            out.Put(":{");
            bool first = true;
            for (const auto& [key, value] : values) {
                if (value.index() != section) continue;
                if (!first) out.Put(',');
                first = false;
                JsonText::WriteString(out, key);
                out.Put(':');
                if (const int* i = std::get_if<int>(&value)) {
                    JsonText::WriteNumber(out, *i);
                } else if (const float* f = std::get_if<float>(&value)) {
                    // A non-finite float keeps its key in the file, but loading makes no entry
                    // from the null, so HasKey is true until the next load and false after it.
                    if (std::isfinite(*f)) {
                        JsonText::WriteNumber(out, *f);
                    } else {
                        out.Put("null");
                    }
                } else {
                    JsonText::WriteString(out, std::get<std::string>(value));
                }
            }
            out.Put('}');
        }
        out.Put('}');
    }
    return text;
}

bool FilePreferenceStore::Parse(std::string_view text, std::map<std::string, Value>& values,
                                std::string& error) {
    values.clear();
    JsonText::Reader reader;
    od::document document;
    simdjson::error_code code = reader.Start(text, text.size(), document);
    od::object root;
    // Success is zero in simdjson, so each step runs only while no earlier one has failed, and the
    // first error is the one reported.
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
    // The loop ends at the root's closing brace, so text after it, as in {"int":{}} 5, has to be
    // looked for separately.
    if (!code && !JsonText::Reader::AtEnd(document)) code = simdjson::TRAILING_CONTENT;
    if (code) {
        // Sections read before the error have already stored their values; dropping them makes the
        // result all or nothing.
        values.clear();
        error = simdjson::error_message(code);
        return false;
    }
    return true;
}

FilePreferenceStore::FilePreferenceStore(FileSystem& fileSystem, std::string dataFolder, DebugLog& log,
                                         const WallClock& clock)
    : file_(fileSystem, std::move(dataFolder), FileName, log, clock), log_(log) {
    // Runs in the body, once the file, log and map members are all constructed.
    Load();
}

void FilePreferenceStore::Load() {
    std::string contents;
    std::string_view line;
    // An absent file or an empty first line starts the store empty without a log entry here; an
    // unreadable one has already been logged and noted by Read. The line points into the contents
    // buffer, which must therefore outlive Parse.
    if (file_.Read(contents, line) != DurableFile::ReadOutcome::Read || line.empty()) return;
    std::string error;
    if (!Parse(line, values_, error)) {
        log_.LogError("Unable to parse preferences " + file_.Path() + ": " + error +
                      " (the file will be kept beside the next save)");
        // Must come after Read, which resets this mark.
        file_.KeepBesideNextSave();
    }
}

void FilePreferenceStore::Save() {
    // The result is not needed: DurableFile logs a failure, and the next change writes the whole
    // map again.
    file_.Save(Serialize(values_) + "\n");
}

void FilePreferenceStore::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Variants compare by type first, so replacing the int 1 with the float 1 counts as a change.
    // NaN differs from itself and is written each time it is set.
    if (it != values_.end() && it->second == value) return; // nothing changed, nothing to write
    values_[key] = std::move(value);
    Save();
}

int FilePreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    // A missing key and a value of another type both end as a null pointer, hence the default; an
    // int is not converted to a float or the reverse.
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

void FilePreferenceStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void FilePreferenceStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void FilePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}
bool FilePreferenceStore::HasKey(const std::string& key) const {
    // True for a value of any type, so a getter of another type may still give its default.
    return values_.count(key) != 0;
}

void FilePreferenceStore::DeleteKey(const std::string& key) {
    // Erasing an absent key returns 0, which spares a needless write.
    if (values_.erase(key)) Save();
}
