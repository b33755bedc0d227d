/*
 * Appends each message with its level to a public list in the order written, and answers questions
 * by scanning that list from the start. Clear empties it, so later counts cover only what follows.
 */
#pragma once

// A debug log that keeps every message, so tests can assert on what was logged.
#include <string>
#include <vector>

#include "platform/DebugLog.h"

class RecordingLog final : public DebugLog {
  public:
    struct Entry {
        LogLevel level;
        std::string message;
    };

    void Write(LogLevel level, std::string_view message) override {
        // Copied into a string because the view may point at text that is gone once the call
        // returns.
        entries.push_back({level, std::string(message)});
    }

    // Counts whole-message matches at any level; Contains is the one that accepts a fragment.
    int Count(std::string_view message) const {
        int n = 0;
        for (const Entry& e : entries)
            n += e.message == message;
        return n;
    }
    int CountAt(LogLevel level) const {
        int n = 0;
        for (const Entry& e : entries)
            n += e.level == level;
        return n;
    }
    bool Contains(std::string_view fragment) const {
        for (const Entry& e : entries)
            if (e.message.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const Entry& e : entries)
            out.push_back(e.message);
        return out;
    }
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;
};
