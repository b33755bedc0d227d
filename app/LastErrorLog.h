#pragma once

// The log of a platform that is being opened: errors are held back, so that when opening fails
// the caller can name the reason in its own one-line message; everything else passes on at
// once. PassOnErrors hands the held errors on after all (the platform did open) and from then
// on passes every message straight on. The platform keeps it for its whole life.
#include <string>
#include <vector>

#include "platform/DebugLog.h"

class LastErrorLog final : public DebugLog {
  public:
    explicit LastErrorLog(DebugLog& sink) : sink_(sink) {}
    void Write(LogLevel level, std::string_view message) override {
        if (level == LogLevel::Error && holding_)
            errors_.emplace_back(message);
        else
            sink_.Write(level, message);
    }
    std::string LastError() const { return errors_.empty() ? std::string() : errors_.back(); }
    void PassOnErrors() {
        for (const std::string& error : errors_)
            sink_.Write(LogLevel::Error, error);
        errors_.clear();
        holding_ = false;
    }

  private:
    DebugLog& sink_;
    std::vector<std::string> errors_;
    bool holding_ = true;
};
