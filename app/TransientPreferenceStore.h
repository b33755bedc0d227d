/*
 * Keeps a key under one value type at a time, using a map each for int, float and string. The
 * setters first remove the key from all three maps and then store it in their own, so a getter of
 * another type finds nothing and returns its default.
 */
#pragma once

// Preferences held in memory for the run. Nothing reads or writes a preference yet; the
// file-backed store replaces this one as soon as it exists.
#include <map>
#include <string>

#include "platform/PreferenceStore.h"

class TransientPreferenceStore final : public PreferenceStore {
public:
    int GetInt(const std::string& key, int defaultValue) const override { return Get(ints_, key, defaultValue); }
    float GetFloat(const std::string& key, float defaultValue) const override { return Get(floats_, key, defaultValue); }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        return Get(strings_, key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override {
        DeleteKey(key);
        ints_[key] = value;
    }
    void SetFloat(const std::string& key, float value) override {
        // After SetInt("a", 3) and SetFloat("a", 0.5f), GetFloat("a", 0) gives 0.5 and GetInt("a",
        // 7) gives 7, since the old int is gone.
        DeleteKey(key);
        floats_[key] = value;
    }
    void SetString(const std::string& key, const std::string& value) override {
        DeleteKey(key);
        strings_[key] = value;
    }
    bool HasKey(const std::string& key) const override {
        return ints_.count(key) || floats_.count(key) || strings_.count(key);
    }
    void DeleteKey(const std::string& key) override {
        ints_.erase(key);
        floats_.erase(key);
        strings_.erase(key);
    }

private:
    template <typename T> static T Get(const std::map<std::string, T>& values, const std::string& key, const T& fallback) {
        // Uses find because operator[] would insert missing keys and does not work on a const map.
        auto found = values.find(key);
        return found == values.end() ? fallback : found->second;
    }

    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::string> strings_;
};
