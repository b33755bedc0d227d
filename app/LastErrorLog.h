#pragma once

// Passes every message on and keeps the last error, so a caller can name the reason a
// platform could not start in one line of its own.
#include <string>

#include "platform/DebugLog.h"

class LastErrorLog final : public DebugLog {
public:
    explicit LastErrorLog(DebugLog& sink) : sink_(sink) {}
    void Write(LogLevel level, std::string_view message) override {
        if (level == LogLevel::Error) lastError = message;
        sink_.Write(level, message);
    }
    std::string lastError;

private:
    DebugLog& sink_;
};
