#pragma once

// The preference store of the real app: one small file in the data folder.
//  - int, float and string values by key; each key holds one value of one type, and a getter of
//    another type gives its default
//  - every change is written at once through DurableFile (atomic; a failed write is logged and
//    the value stays set in memory)
//  - a file that cannot be read or parsed is logged, starts the store empty, and is kept beside
//    the first save as <name>.damaged-<UTC stamp> instead of being overwritten
//  - a key given twice in a section takes the last value
// The file is one compact JSON line: {"int":{...},"float":{...},"string":{...}}, keys sorted.
#include <map>
#include <string>
#include <variant>

#include "data/DurableFile.h"
#include "platform/PreferenceStore.h"

class DebugLog;
class FileSystem;
class WallClock;

class FilePreferenceStore final : public PreferenceStore {
  public:
    static constexpr const char* FileName = "preferences.data";

    // Loads the file at once.
    FilePreferenceStore(FileSystem& fileSystem, std::string dataFolder, DebugLog& log,
                        const WallClock& clock);

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;

    // The file's text for these values (exposed for tests and the fuzzer).
    using Value = std::variant<int, float, std::string>;
    static std::string Serialize(const std::map<std::string, Value>& values);
    // False (with `error` set) when the text is not a preference file; `values` is then empty.
    static bool Parse(std::string_view text, std::map<std::string, Value>& values, std::string& error);

  private:
    void Load();
    void Set(const std::string& key, Value value);
    void Save();

    DurableFile file_;
    DebugLog& log_;
    std::map<std::string, Value> values_;
};
