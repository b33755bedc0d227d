#pragma once

// The App's debug log: every message goes on to the sink (standard error, or a test's log) and,
// in scripted runs, is also kept so the script can check what was logged. Messages carry names
// from the files, paths and an archive's text, so their controls are escaped here, on the one
// way every message of the app takes.
#include <string>
#include <vector>

#include "platform/ControlCharacters.h"
#include "platform/DebugLog.h"

class TranscriptLog final : public DebugLog {
  public:
    struct Entry {
        LogLevel level;
        std::string message;
    };

    explicit TranscriptLog(DebugLog& sink) : sink_(sink) {}

    void Write(LogLevel level, std::string_view message) override {
        std::string line = EscapeControls(message);
        sink_.Write(level, line);
        if (keepEntries) entries.push_back({level, std::move(line)});
    }

    bool keepEntries = false;
    std::vector<Entry> entries;

  private:
    DebugLog& sink_;
};
