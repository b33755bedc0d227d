#pragma once

// The App's debug log: every message goes on to the sink (standard error, or a test's log) and,
// in scripted runs, is also kept so the script can check what was logged.
#include <string>
#include <vector>

#include "platform/DebugLog.h"

class TranscriptLog final : public DebugLog {
  public:
    struct Entry {
        LogLevel level;
        std::string message;
    };

    explicit TranscriptLog(DebugLog& sink) : sink_(sink) {}

    void Write(LogLevel level, std::string_view message) override {
        if (keepEntries) entries.push_back({level, std::string(message)});
        sink_.Write(level, message);
    }

    bool keepEntries = false;
    std::vector<Entry> entries;

  private:
    DebugLog& sink_;
};
