#pragma once

#include <string_view>

enum class LogLevel { Normal, Warning, Error };

// The developer's debug log. Nothing in it is shown to the user.
class DebugLog {
  public:
    virtual ~DebugLog() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;

    void Log(std::string_view message) { Write(LogLevel::Normal, message); }
    void LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
    void LogError(std::string_view message) { Write(LogLevel::Error, message); }
};
