/*
 * Joins prefix, message and newline into one string first, so each message goes out in a single
 * fwrite.
 */
#include "platform/posix/StderrLog.h"

#include <cstdio>
#include <string>

void StderrLog::Write(LogLevel level, std::string_view message) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::string line = prefix;
    line.append(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}
