#pragma once

// The preference store of tests and headless runs: the same rules as the file-backed store
// (each key holds one value of one type; a getter of another type gives its default), kept in
// memory only.
#include <map>
#include <variant>

#include "platform/PreferenceStore.h"

class MemoryPreferenceStore final : public PreferenceStore {
  public:
    int GetInt(const std::string& key, int defaultValue = 0) const override {
        return Get<int>(key, defaultValue);
    }
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override {
        return Get<float>(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override {
        return Get<std::string>(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override { values_[key] = value; }
    void SetFloat(const std::string& key, float value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }

  private:
    template <typename T> T Get(const std::string& key, const T& defaultValue) const {
        auto it = values_.find(key);
        const T* value = it == values_.end() ? nullptr : std::get_if<T>(&it->second);
        return value ? *value : defaultValue;
    }

    std::map<std::string, std::variant<int, float, std::string>> values_;
};
